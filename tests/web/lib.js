// What the browser tests share: the site folder served by scripts/web_serve.py on a free
// port of 127.0.0.1, and headless Chromium.
'use strict';
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const serveScript = path.join(__dirname, '..', '..', 'scripts', 'web_serve.py');
const chromium = process.env.ZX_CHROMIUM || '/usr/bin/chromium';
const desktopDir = path.resolve(process.env.ZX_DESKTOP_DIR || 'build');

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
  port = port || (await freePort());
  const child = spawn('python3', [serveScript, folder], {
    stdio: ['ignore', 'ignore', 'pipe'],
    env: { ...process.env, PORT: String(port) },
  });
  child.stderrText = '';
  child.stderr.on('data', (d) => {
    child.stderrText += d;
  });
  const url = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 100; i++) {
    try {
      if ((await fetch(url)).ok) return { url, port, process: child, stop: () => child.kill() };
    } catch (e) {
      /* not up yet */
    }
    if (child.exitCode !== null) throw new Error(`the site server ended: ${child.stderrText}`);
    await new Promise((r) => setTimeout(r, 100));
  }
  child.kill();
  throw new Error('the site server did not start');
}

// Headless Chromium, with its profile in userDataDir when given and extra flags. Its
// sandbox stays on, but for root, for whom Chromium will not start with it.
// A browser that cannot start (no usable sandbox, say) rejects with Chromium's own reason.
async function launchBrowser(userDataDir, extraArgs = []) {
  const asRoot = process.getuid?.() === 0;
  try {
    return await puppeteer.launch({
      executablePath: chromium,
      headless: true,
      userDataDir,
      args: [
        ...(asRoot ? ['--no-sandbox'] : []),
        '--disable-gpu',
        '--disable-dev-shm-usage',
        '--mute-audio',
        ...extraArgs,
      ],
    });
  } catch (e) {
    const reason = String(e.message)
      .split('\n')
      .map((l) => l.trim())
      .filter((l) => l && !/^Failed to launch|^TROUBLESHOOTING/.test(l))
      .join(' ');
    throw new Error(`Chromium (${chromium}) could not start: ${reason || e.message}`);
  }
}

async function waitStarted(page, timeout = 30000) {
  await page.waitForFunction(() => window.Module && Module.zxHost && Module.zxHost.frames > 0, {
    timeout,
    polling: 100,
  });
}

// The InputContext of gfx/host.h, as Module.zxHost.context holds the frame being played.
const CONTEXT = { Menu: 0, Play: 1, Question: 2, Paused: 3, NameEntry: 4 };

// Resolves once the game has begun n frames more than when called: whatever was pressed or
// let go before has been read by a frame.
async function waitFrames(page, n, timeout = 20000) {
  const from = await page.evaluate(() => Module.zxHost.pumps);
  await page.waitForFunction((until) => Module.zxHost.pumps >= until, { timeout, polling: 50 }, from + n);
}

// Resolves once the frame being played is of context (a CONTEXT name): 'Play' once a game
// has begun, say.
async function waitContext(page, context, timeout = 30000) {
  await page.waitForFunction((c) => Module.zxHost.context === c, { timeout, polling: 50 }, CONTEXT[context]);
}

// A key as a player presses it: held until a frame has read it down, let go until one has
// read it up (a tap between two frames is read as well, but the next key could then fall
// in the same frame).
async function pressKey(page, key) {
  await page.keyboard.down(key);
  await waitFrames(page, 1);
  await page.keyboard.up(key);
  await waitFrames(page, 1);
}

// Types text one key at a time, each read by a frame before the next.
async function typeKeys(page, text) {
  for (const c of text) await pressKey(page, c);
}

// For page.evaluateOnNewDocument: the page runs without a service worker. Tests that are
// not about the offline copy use it, since a context closed while its worker installs can
// leave the browser unusable (puppeteer issue 11627).
function noServiceWorker() {
  Object.defineProperty(Navigator.prototype, 'serviceWorker', { configurable: true, get: () => undefined });
}

// The desktop renderer's page of the same frame, run on the scripted host (the build's
// dump_page) with the same seed and keys held (CODE@FROM-TO), widened to RGBA as the
// hosts show it.
function desktopPage(firstNow, presented, holds) {
  const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'zx-page-')), 'page.raw');
  execFileSync(path.join(desktopDir, 'dump_page'), [String(firstNow), String(presented), out, ...holds], {
    cwd: desktopDir,
  });
  const raw = fs.readFileSync(out);
  fs.rmSync(path.dirname(out), { recursive: true });
  const rgba = Buffer.alloc(640 * 480 * 4);
  for (let i = 0; i < 640 * 480; i++) {
    const p = raw.readUInt16LE(2 * i);
    const r = (p >> 11) & 31,
      g = (p >> 5) & 63,
      b = p & 31;
    rgba[4 * i] = (r << 3) | (r >> 2);
    rgba[4 * i + 1] = (g << 2) | (g >> 4);
    rgba[4 * i + 2] = (b << 3) | (b >> 2);
    rgba[4 * i + 3] = 255;
  }
  return rgba;
}

// A fresh profile's page at url with the game loaded and its first frame shown, without a
// service worker; device is a puppeteer KnownDevices entry (a phone), or none for a desktop
// browser's window; beforeLoad runs in the page before its scripts.
async function openGame(ctx, url, { device, beforeLoad } = {}) {
  const page = await ctx.newPage();
  if (device) await page.emulate(device);
  else await page.setViewport({ width: 1000, height: 760 });
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.bringToFront();
  await page.evaluateOnNewDocument(noServiceWorker);
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  await page.goto(url, { waitUntil: 'load' });
  await waitStarted(page);
  return page;
}

// The classic table as the game's storage folder holds it, or null.
async function readScores(page) {
  return page.evaluate(() => {
    try {
      return new TextDecoder().decode(Module.FS.readFile('/scores/classic_score_file.dat'));
    } catch (e) {
      return null;
    }
  });
}

// The site's page as a build would write it had file been built as bytes: the size and
// hash the loader checks it against are those of bytes (a build that packed a bad file,
// which the loader then takes as it is).
function pageBuiltWith(siteDir, file, bytes) {
  const page = fs.readFileSync(path.join(siteDir, 'index.html'), 'utf8');
  const hash = require('node:crypto').createHash('sha256').update(bytes).digest('hex');
  const entry = new RegExp(`(name: '${file.replace('.', '\\.')}', size: )\\d+(, sha256: ')[0-9a-f]+'`);
  if (!entry.test(page)) throw new Error(`${file} is not in the page's file list`);
  return page.replace(entry, `$1${bytes.length}$2${hash}'`);
}

module.exports = {
  CONTEXT,
  waitFrames,
  waitContext,
  pressKey,
  typeKeys,
  pageBuiltWith,
  freePort,
  serveSite,
  launchBrowser,
  waitStarted,
  serveScript,
  noServiceWorker,
  desktopPage,
  openGame,
  readScores,
};
