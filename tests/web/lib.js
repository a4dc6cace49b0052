// What the browser tests share: the site folder served by scripts/web_serve.py on a free
// port of 127.0.0.1, and headless Chromium.
'use strict';
const { spawn } = require('node:child_process');
const net = require('node:net');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const serveScript = path.join(__dirname, '..', '..', 'scripts', 'web_serve.py');
const chromium = process.env.ZX_CHROMIUM || '/usr/bin/chromium';

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
    s.on('error', reject);
  });
}

// Serves folder; resolves to { url, port, process, stop() } once it answers.
async function serveSite(folder, port) {
  port = port || await freePort();
  const child = spawn('python3', [serveScript, folder], { stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, PORT: String(port) } });
  child.stderrText = '';
  child.stderr.on('data', (d) => { child.stderrText += d; });
  const url = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 100; i++) {
    try {
      if ((await fetch(url)).ok) return { url, port, process: child, stop: () => child.kill() };
    } catch (e) { /* not up yet */ }
    if (child.exitCode !== null) throw new Error(`the site server ended: ${child.stderrText}`);
    await new Promise((r) => setTimeout(r, 100));
  }
  child.kill();
  throw new Error('the site server did not start');
}

// Headless Chromium, with its profile in userDataDir when given and extra flags. Its
// sandbox stays on, but for root, for whom Chromium will not start with it.
function launchBrowser(userDataDir, extraArgs = []) {
  const asRoot = process.getuid?.() === 0;
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir,
    args: [...(asRoot ? ['--no-sandbox'] : []), '--disable-gpu', '--disable-dev-shm-usage', '--mute-audio',
           ...extraArgs],
  });
}

async function waitStarted(page, timeout = 30000) {
  await page.waitForFunction(() => window.Module && Module.zxHost && Module.zxHost.frames > 0, { timeout, polling: 100 });
}

// For page.evaluateOnNewDocument: the page runs without a service worker. Tests that are
// not about the offline copy use it, since a context closed while its worker installs can
// leave the browser unusable (puppeteer issue 11627).
function noServiceWorker() {
  Object.defineProperty(Navigator.prototype, 'serviceWorker', { configurable: true, get: () => undefined });
}

module.exports = { freePort, serveSite, launchBrowser, waitStarted, serveScript, noServiceWorker };
