// The web edition's offline copy: every file of one build in one cache named by the build's
// version. A new build's worker fills its own cache completely, then waits; the page lets it
// take over only before it starts loading the game, and the old cache goes in that step, so
// a page never gets files of two builds. The build fills in the version and the file list.
'use strict';
const VERSION = '@ZX_VERSION@';
const CACHE = 'zephalox-' + VERSION;
const FILES = [@ZX_FILES@];

self.addEventListener('install', (event) => {
  // Straight from the server: an older copy in the HTTP cache must not enter this version.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })))));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') event.waitUntil(self.skipWaiting());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('zephalox-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The page checks the version of what it gets, so it notices files of another build.
function withVersion(response) {
  const headers = new Headers(response.headers);
  headers.set('X-Zephalox-Version', VERSION);
  headers.delete('Content-Encoding');
  headers.delete('Content-Length');
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length) || './';
  if (!FILES.includes(name)) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(name, { ignoreSearch: true }))
    .then((cached) => (cached ? withVersion(cached) : fetch(request))));
});
