// The web edition as a web app, in headless Chromium through puppeteer-core: the picture's
// size on every screen, installing, playing offline, loads that fail with a reason, the
// pace, and the site folder as a static host gets it. Run by tests/web/run.sh with
// ZX_WEB_DIR (build-web).
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { serveSite, launchBrowser, waitStarted, serveScript, noServiceWorker, pageBuiltWith } = require('./lib');

const webDir = path.resolve(process.env.ZX_WEB_DIR || 'build-web');
const siteDir = path.join(webDir, 'site');

let site, browser;

before(async () => {
  assert.ok(fs.existsSync(path.join(siteDir, 'index.html')), `no site in ${siteDir}: build the web edition first`);
  site = await serveSite(siteDir);
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (site) site.stop();
});

// The page in ctx; without its service worker unless the test is about it.
async function openPage(ctx, url, { worker = false } = {}) {
  const page = await ctx.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  if (!worker) await page.evaluateOnNewDocument(noServiceWorker);
  await page.setViewport({ width: 1000, height: 760 });
  await page.goto(url || site.url, { waitUntil: 'load' });
  return page;
}

const nextFrame = (page) =>
  page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

// ---- Layout ----------------------------------------------------------------------------

// The screens of the task: maximised laptop and desktop windows, a phone held upright, 4K.
const VIEWPORTS = [
  { width: 1920, height: 950, goal: 1.9 },
  { width: 1366, height: 650, goal: 1.3 },
  { width: 1536, height: 730 },
  { width: 1280, height: 800 },
  { width: 360, height: 640 },
  { width: 3840, height: 2160 },
];
const RATIOS = [1, 1.25, 1.5, 2];

// The canvas's box in device pixels, how it is drawn, and whether the page scrolls.
function readBox(page) {
  return page.evaluate(() => {
    const c = Module.zxHost.canvas,
      r = c.getBoundingClientRect(),
      d = devicePixelRatio;
    return {
      left: r.left * d,
      top: r.top * d,
      width: r.width * d,
      height: r.height * d,
      right: r.right,
      bottom: r.bottom,
      cssWidth: r.width,
      smooth: c.classList.contains('smooth'),
      backing: c.width,
      scrollWidth: document.documentElement.scrollWidth,
      clientWidth: document.documentElement.clientWidth,
    };
  });
}

const near = (x, to) => Math.abs(x - Math.round(x)) < 0.05 && Math.abs(Math.round(x) - to) <= 1;

test('the picture is the largest that fits on every screen, sharp and even, never cut off or scrolled', async () => {
  const ctx = await browser.createBrowserContext();
  const page = await openPage(ctx);
  await waitStarted(page);
  for (const v of VIEWPORTS) {
    for (const ratio of RATIOS) {
      // Resized in place: the layout follows at once.
      await page.setViewport({ width: v.width, height: v.height, deviceScaleFactor: ratio });
      await nextFrame(page);
      const b = await readBox(page);
      const what = `${v.width}x${v.height} at ${ratio * 100} %`;
      assert.ok(
        b.left >= -0.01 && b.top >= -0.01 && b.right <= v.width + 0.01 && b.bottom <= v.height + 0.01,
        `${what}: cut off (${JSON.stringify(b)})`,
      );
      assert.ok(b.scrollWidth <= b.clientWidth, `${what}: scrolls sideways (${b.scrollWidth} > ${b.clientWidth})`);
      assert.ok(Math.abs(b.width / b.height - 4 / 3) < 0.01, `${what}: not 4:3 (${b.width}x${b.height})`);
      const fit = Math.min((v.width * ratio) / 640, (v.height * ratio) / 480);
      assert.ok(b.width / 640 >= 0.875 * fit - 0.01, `${what}: ${b.width / 640}x of a possible ${fit}x`);
      if (v.goal && ratio === 1)
        assert.ok(b.cssWidth / 640 >= v.goal, `${what}: ${b.cssWidth / 640}x, goal ${v.goal}x`);
      if (!b.smooth) {
        // Whole device pixels, starting on one.
        const k = Math.round(b.width / 640);
        assert.ok(
          near(b.width, 640 * k) && near(b.height, 480 * k) && b.backing === 640,
          `${what}: not ${k}x whole pixels`,
        );
        assert.ok(
          Math.abs(b.left - Math.round(b.left)) < 0.05 && Math.abs(b.top - Math.round(b.top)) < 0.05,
          `${what}: starts between device pixels (${b.left}, ${b.top})`,
        );
      } else {
        // Enlarged by whole pixels in the canvas, then fitted: never enlarged smoothly.
        assert.ok(b.backing >= b.width - 0.5, `${what}: a ${b.backing} px canvas stretched to ${b.width}`);
        assert.equal(b.backing % 640, 0, `${what}: canvas of ${b.backing} px`);
      }
    }
  }
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

// The screenshot (in device pixels) against the page enlarged by whole pixels: every game
// pixel must be a k x k square of its colour where the canvas's box says it is.
async function unevenPixels(page) {
  const shot = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (shot) => {
    const img = await createImageBitmap(await (await fetch('data:image/png;base64,' + shot)).blob());
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const got = g.getImageData(0, 0, img.width, img.height).data;
    const want = Module.zxHost.ctx.getImageData(0, 0, 640, 480).data;
    const r = Module.zxHost.canvas.getBoundingClientRect(),
      d = devicePixelRatio;
    const x0 = Math.round(r.left * d),
      y0 = Math.round(r.top * d),
      w = Math.round(r.width * d),
      k = w / 640;
    let bad = 0;
    for (let y = 0; y < 480 * k; y++)
      for (let x = 0; x < w; x++) {
        const i = 4 * ((y + y0) * img.width + x + x0),
          j = 4 * (Math.floor(y / k) * 640 + Math.floor(x / k));
        if (got[i] !== want[j] || got[i + 1] !== want[j + 1] || got[i + 2] !== want[j + 2]) bad++;
      }
    return { bad, k, size: `${w}x${480 * k}` };
  }, shot);
}

test('at 125 % and 150 % display scaling no game pixel comes out larger than another', async () => {
  const ctx = await browser.createBrowserContext();
  const page = await openPage(ctx);
  await waitStarted(page);
  // Both lay the picture out in whole device pixels (2x).
  for (const v of [
    { width: 1280, height: 800, deviceScaleFactor: 1.25 },
    { width: 1366, height: 650, deviceScaleFactor: 1.5 },
  ]) {
    await page.setViewport(v);
    await nextFrame(page);
    assert.equal(await page.evaluate(() => Module.zxHost.layout.whole), true);
    // The picture stands still while the shot is taken: the page is not redrawn meanwhile.
    await page.evaluate(() => {
      window.zxPut = Module.zxHost.ctx.putImageData;
      Module.zxHost.ctx.putImageData = () => {};
    });
    await nextFrame(page);
    const u = await unevenPixels(page);
    await page.evaluate(() => {
      Module.zxHost.ctx.putImageData = window.zxPut;
    });
    assert.equal(u.k, 2, `${v.deviceScaleFactor}: ${u.size}`);
    assert.equal(
      u.bad,
      0,
      `${v.width}x${v.height} at ${v.deviceScaleFactor * 100} %: ${u.bad} device pixels off (${u.size})`,
    );
  }
  await ctx.close();
});

// ---- Installing and playing offline ----------------------------------------------------

// Resolves once a service worker controls the page (the first visit's takes over at once).
async function waitControlled(page) {
  await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller !== null, {
    timeout: 20000,
    polling: 100,
  });
}

async function installabilityErrors(page) {
  const cdp = await page.target().createCDPSession();
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  await cdp.detach();
  return installabilityErrors.map((e) => e.errorId);
}

test('Chromium finds the page installable', async () => {
  // A profile of its own on disk: a browser context of the test kind is incognito, where
  // nothing installs.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zx-profile-'));
  const own = await launchBrowser(profile);
  const page = await openPage(own.defaultBrowserContext(), site.url, { worker: true });
  await waitStarted(page);
  await waitControlled(page);
  assert.deepEqual(await installabilityErrors(page), []);
  // The manifest's icons are our own, at the sizes it names.
  const icons = await page.evaluate(async () => {
    const m = await (await fetch('manifest.webmanifest')).json();
    return Promise.all(
      m.icons.map(async (i) => {
        const b = await createImageBitmap(await (await fetch(i.src)).blob());
        return `${i.sizes} ${b.width}x${b.height}`;
      }),
    );
  });
  assert.deepEqual(icons, ['192x192 192x192', '512x512 512x512']);
  await own.close();
  fs.rmSync(profile, { recursive: true, force: true });
});

const TABLE = [
  'ACE',
  'BOB',
  'CAT',
  'DOT',
  'EVE',
  'FAY',
  'GUS',
  'HAL',
  'IVY',
  'JIM',
  '90',
  '80',
  '70',
  '60',
  '50',
  '40',
  '30',
  '20',
  '10',
  '5',
]
  .map((f) => f + '\r\n')
  .join('');

function readScores(page) {
  return page.evaluate(() => {
    try {
      return new TextDecoder().decode(Module.FS.readFile('/scores/classic_score_file.dat'));
    } catch (e) {
      return null;
    }
  });
}

test('after one visit a reload with the network off plays the game, with the stored table', async () => {
  const ctx = await browser.createBrowserContext();
  const page = await openPage(ctx, site.url, { worker: true });
  await waitStarted(page);
  await waitControlled(page);
  // A table kept in the browser's storage, as a save leaves it.
  await page.evaluate(
    (table) =>
      new Promise((resolve, reject) => {
        Module.FS.writeFile('/scores/classic_score_file.dat', table);
        Module.FS.syncfs(false, (err) => (err ? reject(err) : resolve()));
      }),
    TABLE,
  );

  await page.setOfflineMode(true);
  await page.reload({ waitUntil: 'load' });
  await waitStarted(page);
  const frames = await page.evaluate(() => Module.zxHost.frames);
  await page.waitForFunction((f) => Module.zxHost.frames > f + 25, { timeout: 10000, polling: 100 }, frames);
  assert.equal(await readScores(page), TABLE);
  assert.equal(await page.evaluate(() => zxLoader.failure), '');
  assert.deepEqual(page.errors, []);
  await page.setOfflineMode(false);
  await ctx.close();
});

// A copy of the site with its version changed, as a new build would leave it.
function newBuildOf(folder, version) {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'zx-site-'));
  for (const f of fs.readdirSync(folder)) fs.copyFileSync(path.join(folder, f), path.join(out, f));
  const old = /VERSION = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(folder, 'sw.js'), 'utf8'))[1];
  return {
    folder: out,
    old,
    publish() {
      for (const f of ['index.html', 'sw.js']) {
        const file = path.join(out, f);
        fs.writeFileSync(file, fs.readFileSync(file, 'utf8').split(old).join(version));
        fs.rmSync(file + '.gz', { force: true });
        fs.rmSync(file + '.br', { force: true });
      }
    },
  };
}

test('a new build replaces the old offline copy in one step, never mixed with it', async () => {
  const next = 'feedfacefeedface';
  const build = newBuildOf(siteDir, next);
  const own = await serveSite(build.folder);
  const ctx = await browser.createBrowserContext();
  try {
    let page = await openPage(ctx, own.url, { worker: true });
    await waitStarted(page);
    await waitControlled(page);
    build.publish();
    // The next load still plays the version it has, fetches the new one whole and says so.
    await page.reload({ waitUntil: 'load' });
    await waitStarted(page);
    await page.waitForFunction(() => !document.getElementById('update-note').hidden, {
      timeout: 20000,
      polling: 100,
    });
    assert.equal(await page.evaluate(() => zxLoader.version), build.old);
    // The one after that starts with the new version alone. A busy browser may let the
    // new worker take over only later: then that load plays the old version whole, and
    // the new one is there once the tab has been closed.
    const isNext = (v) => window.zxLoader && zxLoader.version === v;
    await page.reload({ waitUntil: 'load' });
    await waitStarted(page);
    if (!(await page.evaluate(isNext, next))) {
      assert.equal(await page.evaluate(() => zxLoader.version), build.old);
      await page.close();
      page = await openPage(ctx, own.url, { worker: true });
    }
    await page.waitForFunction(isNext, { timeout: 30000, polling: 100 }, next);
    await waitStarted(page);
    assert.deepEqual(await page.evaluate(() => caches.keys()), [`zephalox-${next}`]);
    assert.equal(await page.evaluate(() => zxLoader.failure), '');
    assert.deepEqual(page.errors, []);
  } finally {
    await ctx.close();
    own.stop();
    fs.rmSync(build.folder, { recursive: true });
  }
});

// ---- Loading that finishes or says why -------------------------------------------------

// Each file the loader fetches, missing (404) or cut off (a network error), and a module
// that does not compile: the page names the file or the fault, within 5 s.
const FAILURES = [];
for (const file of ['zephalox.js', 'zephalox.wasm', 'zephalox.data']) {
  FAILURES.push({
    what: `${file} missing`,
    file,
    answer: (r) => r.respond({ status: 404, body: 'no' }),
    reason: new RegExp(`${file.replace('.', '\\.')} is missing on the server \\(404`),
  });
  FAILURES.push({
    what: `${file} cut off`,
    file,
    answer: (r) => r.abort('failed'),
    reason: new RegExp(`${file.replace('.', '\\.')} could not be downloaded`),
  });
}
// Built so (its size and hash are the page's): a damaged download is said before it is compiled.
FAILURES.push({
  what: 'a module that does not compile',
  file: 'zephalox.wasm',
  built: Buffer.from('not a module'),
  answer: (r) => r.respond({ status: 200, contentType: 'application/wasm', body: Buffer.from('not a module') }),
  reason: /module \(zephalox\.wasm\) does not start/,
});
FAILURES.push({
  what: 'the server failing',
  file: 'zephalox.data',
  answer: (r) => r.respond({ status: 500, body: 'oops' }),
  reason: /zephalox\.data could not be loaded \(the server answered 500/,
});

async function reasonShown(page) {
  await page.waitForFunction(
    () => {
      const t = document.getElementById('status-text');
      return t && t.className === 'fatal' && !document.getElementById('status').hidden;
    },
    { timeout: 5000, polling: 50 },
  );
  return page.$eval('#status-text', (e) => e.textContent);
}

test('every failed load ends in its reason on the page within 5 s', async () => {
  for (const f of FAILURES) {
    const ctx = await browser.createBrowserContext();
    const page = await ctx.newPage();
    await page.evaluateOnNewDocument(noServiceWorker);
    await page.setRequestInterception(true);
    const builtPage = f.built ? pageBuiltWith(siteDir, f.file, f.built) : null;
    const answer = (r) => {
      // Requests still arriving as the page closes find it gone.
      const where = new URL(r.url()).pathname;
      const done =
        where === `/${f.file}`
          ? f.answer(r)
          : builtPage && where === '/'
            ? r.respond({ status: 200, contentType: 'text/html', body: builtPage })
            : r.continue();
      Promise.resolve(done).catch(() => {});
    };
    page.on('request', answer);
    await page.goto(site.url, { waitUntil: 'domcontentloaded' });
    const reason = await reasonShown(page);
    page.off('request', answer);
    await page.close();
    await ctx.close();
    assert.match(reason, f.reason, f.what);
  }
});

test('the page opened from the disk says that it needs a web server', async () => {
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.goto('file://' + path.join(siteDir, 'index.html'), { waitUntil: 'load' });
  assert.match(await reasonShown(page), /has to come from a web server.*scripts\/web\.sh/);
  await ctx.close();
});

test('one progress bar counts every byte of the script, the module and the data', async () => {
  const ctx = await browser.createBrowserContext();
  const page = await openPage(ctx);
  await waitStarted(page);
  const bytes = ['zephalox.js', 'zephalox.wasm', 'zephalox.data'].reduce(
    (n, f) => n + fs.statSync(path.join(siteDir, f)).size,
    0,
  );
  assert.deepEqual(await page.$eval('#progress', (p) => [p.max, p.value]), [bytes, bytes]);
  await ctx.close();
});

// ---- Pace ------------------------------------------------------------------------------

// The pace itself, frames a second, is measured by bench/measure_web.js.
test('the game runs its frames and presents nothing while the tab is hidden', async () => {
  const ctx = await browser.createBrowserContext();
  const page = await openPage(ctx);
  await waitStarted(page);
  const p0 = await page.evaluate(() => Module.zxHost.pumps);
  await page.waitForFunction((p0) => Module.zxHost.pumps > p0 + 10, { timeout: 5000, polling: 100 }, p0);

  const hide = (hidden) =>
    page.evaluate((hidden) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
      Object.defineProperty(document, 'visibilityState', {
        configurable: true,
        get: () => (hidden ? 'hidden' : 'visible'),
      });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
  await hide(true);
  // Ten frames begun while hidden (the loop goes on), none of them presented.
  const before = await page.evaluate(() => ({ frames: Module.zxHost.frames, pumps: Module.zxHost.pumps }));
  await page.waitForFunction((p) => Module.zxHost.pumps > p + 10, { timeout: 5000, polling: 100 }, before.pumps);
  assert.equal(await page.evaluate(() => Module.zxHost.frames), before.frames, 'frames presented while hidden');
  await hide(false);
  const f = await page.evaluate(() => Module.zxHost.frames);
  await page.waitForFunction((f) => Module.zxHost.frames > f + 10, { timeout: 5000, polling: 100 }, f);
  await ctx.close();
});

// ---- The site folder -------------------------------------------------------------------

// What a static host gets: these files, each compressible one with a .gz beside it (and a
// .br when the build machine has brotli).
const SITE_FILES = [
  'index.html',
  'sw.js',
  'manifest.webmanifest',
  'zephalox.js',
  'zephalox.wasm',
  'zephalox.data',
  'favicon.png',
  'icon-192.png',
  'icon-512.png',
];
const PACKED = new Set([
  'index.html',
  'sw.js',
  'manifest.webmanifest',
  'zephalox.js',
  'zephalox.wasm',
  'zephalox.data',
]);
const TYPES = {
  'index.html': /^text\/html/,
  'sw.js': /^text\/javascript/,
  'zephalox.js': /^text\/javascript/,
  'manifest.webmanifest': /^application\/manifest\+json/,
  'zephalox.wasm': /^application\/wasm$/,
  'zephalox.data': /^application\/octet-stream$/,
  'favicon.png': /^image\/png$/,
  'icon-192.png': /^image\/png$/,
  'icon-512.png': /^image\/png$/,
};

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http
      .get(url, { headers }, (res) => {
        const parts = [];
        res.on('data', (d) => parts.push(d));
        res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
      })
      .on('error', reject);
  });
}

test('the site folder holds exactly the listed files and is served compressed, typed and alone', async () => {
  const brotli = fs.existsSync(path.join(siteDir, 'zephalox.wasm.br'));
  const want = [...SITE_FILES];
  for (const f of PACKED) want.push(f + '.gz', ...(brotli ? [f + '.br'] : []));
  assert.deepEqual(fs.readdirSync(siteDir).sort(), want.sort());

  for (const f of SITE_FILES) {
    const r = await get(site.url + f, { 'Accept-Encoding': 'gzip, deflate' });
    assert.equal(r.status, 200, f);
    assert.match(r.headers['content-type'], TYPES[f], f);
    if (PACKED.has(f)) {
      assert.equal(r.headers['content-encoding'], 'gzip', f);
      assert.deepEqual(require('node:zlib').gunzipSync(r.body), fs.readFileSync(path.join(siteDir, f)), f);
    }
    // A browser that takes no encoding gets the file as it is.
    const plain = await get(site.url + f);
    assert.equal(plain.headers['content-encoding'], undefined, f);
    assert.equal(plain.body.length, fs.statSync(path.join(siteDir, f)).size, f);
  }
  assert.equal((await get(site.url)).body.toString(), fs.readFileSync(path.join(siteDir, 'index.html'), 'utf8'));
  // Nothing of the build folder around it, and no listings.
  for (const p of [
    'CMakeCache.txt',
    '../CMakeCache.txt',
    '%2e%2e/CMakeCache.txt',
    'graphics/graphics.bmp',
    'mp3/',
    'make_sheet_host',
    '.hidden.html',
  ])
    assert.equal((await get(site.url + p)).status, 404, p);
});

test('a taken port ends the server with one line saying so', async () => {
  const child = spawn('python3', [serveScript, siteDir], { env: { ...process.env, PORT: String(site.port) } });
  let err = '';
  child.stderr.on('data', (d) => {
    err += d;
  });
  const status = await new Promise((resolve) => child.on('exit', resolve));
  assert.equal(status, 1);
  assert.match(err, new RegExp(`^ZEPHALOX: port ${site.port} is taken.*\\n$`));
});
