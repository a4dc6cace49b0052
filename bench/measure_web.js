// Measures the web edition in headless Chromium: the site folder's bytes as served (gzip),
// the first frame after the page starts loading, the main-thread time of a game frame plus
// presenting it (Performance API), and the pace: frames a second over 30 s of classic play.
//   NODE_PATH=tests/web/node_modules node bench/measure_web.js build-web [SECONDS]
'use strict';
const fs = require('node:fs');
const net = require('node:net');
const path = require('node:path');
const { spawn } = require('node:child_process');
const puppeteer = require('puppeteer-core');

const webDir = path.resolve(process.argv[2] || 'build-web');
const siteDir = path.join(webDir, 'site');
const paceSeconds = Number(process.argv[3] || 30);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};

async function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

(async () => {
  const rows = [];
  let total = 0;
  // What one load transfers: the page and the three files it fetches, as the site's .gz.
  for (const f of ['zephalox.wasm', 'zephalox.js', 'zephalox.data', 'index.html']) {
    const raw = fs.readFileSync(path.join(siteDir, f));
    const gz = fs.statSync(path.join(siteDir, f + '.gz')).size;
    total += gz;
    rows.push(`| ${f} | ${(raw.length / 1024).toFixed(1)} KB | ${(gz / 1024).toFixed(1)} KB |`);
  }
  console.log(
    '| file | size | gzip |\n|---|---|---|\n' + rows.join('\n') + `\n| all | | ${(total / 1024).toFixed(1)} KB |\n`,
  );

  const port = await freePort();
  const server = spawn('python3', [path.join(__dirname, '..', 'scripts', 'web_serve.py'), siteDir], {
    stdio: 'ignore',
    env: { ...process.env, PORT: String(port) },
  });
  await sleep(1500);
  const url = `http://127.0.0.1:${port}/`;
  // Chromium's sandbox stays on but for root, for whom it will not start with it.
  const sandbox = process.getuid?.() === 0 ? ['--no-sandbox'] : [];
  const browser = await puppeteer.launch({
    executablePath: process.env.ZX_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: [...sandbox, '--disable-gpu', '--mute-audio'],
  });
  try {
    // First frame, each load in a fresh profile (nothing cached).
    const firsts = [];
    for (let i = 0; i < 7; i++) {
      const ctx = await browser.createBrowserContext();
      const page = await ctx.newPage();
      await page.goto(url, { waitUntil: 'load' });
      await page.waitForFunction(() => window.Module && Module.zxHost && Module.zxHost.frames > 0, { polling: 20 });
      firsts.push(await page.evaluate(() => performance.getEntriesByName('zephalox-first-frame')[0].startTime));
      await ctx.close();
    }
    console.log(
      `first frame after navigation start: median ${quantile(firsts, 0.5).toFixed(0)} ms, ` +
        `max ${Math.max(...firsts).toFixed(0)} ms (${firsts.map((x) => x.toFixed(0)).join(', ')})`,
    );

    // A classic game played with Down held: the frames of play only.
    const ctx = await browser.createBrowserContext();
    const page = await ctx.newPage();
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => Module.zxHost && Module.zxHost.pumps > 80, { polling: 50 });
    const menuMs = await page.evaluate(() => Module.zxHost.frameMs.slice(10));
    await page.keyboard.press('ArrowDown', { delay: 60 });
    await page.keyboard.press('Enter', { delay: 60 });
    await sleep(1500);
    const from = await page.evaluate(() => Module.zxHost.frameMs.length);
    await page.keyboard.down('ArrowDown');
    await sleep(6000);
    await page.keyboard.up('ArrowDown');
    const play = await page.evaluate((from) => Module.zxHost.frameMs.slice(from), from);
    const put = await page.evaluate(() => {
      const zx = Module.zxHost;
      const t0 = performance.now();
      for (let i = 0; i < 300; i++) zx.ctx.putImageData(zx.image, 0, 0);
      return (performance.now() - t0) / 300;
    });
    const fmt = (xs) =>
      `median ${quantile(xs, 0.5).toFixed(2)} ms, p95 ${quantile(xs, 0.95).toFixed(2)} ms, max ${Math.max(...xs).toFixed(2)} ms (${xs.length} frames)`;
    console.log(`menu frame + present: ${fmt(menuMs)}`);
    console.log(`classic play frame + present: ${fmt(play)}`);
    console.log(`putImageData alone: ${put.toFixed(3)} ms`);
    const gl = await page.evaluate(() => {
      const c = document.createElement('canvas');
      c.width = 640;
      c.height = 480;
      const g = c.getContext('webgl');
      if (!g) return null;
      const t = g.createTexture();
      g.bindTexture(g.TEXTURE_2D, t);
      const px = new Uint8Array(640 * 480 * 4);
      g.texImage2D(g.TEXTURE_2D, 0, g.RGBA, 640, 480, 0, g.RGBA, g.UNSIGNED_BYTE, px);
      const t0 = performance.now();
      for (let i = 0; i < 300; i++) {
        g.texSubImage2D(g.TEXTURE_2D, 0, 0, 0, 640, 480, g.RGBA, g.UNSIGNED_BYTE, px);
        g.flush();
      }
      g.finish();
      return (performance.now() - t0) / 300;
    });
    console.log(`WebGL texture upload alone: ${gl === null ? 'no WebGL here' : gl.toFixed(3) + ' ms'}`);
    await ctx.close();

    // The pace: a classic game left to play itself (pieces fall and land, the game may
    // end and ask for a name), every frame's start time-stamped.
    const pace = await browser.createBrowserContext();
    const p2 = await pace.newPage();
    await p2.setViewport({ width: 1366, height: 650 });
    await p2.goto(url, { waitUntil: 'load' });
    await p2.waitForFunction(() => Module.zxHost && Module.zxHost.pumps > 80, { polling: 50 });
    await p2.keyboard.press('ArrowDown', { delay: 60 });
    await p2.keyboard.press('Enter', { delay: 60 });
    await sleep(1500);
    await p2.evaluate(() => {
      const zx = Module.zxHost;
      window.zxBegins = [];
      window.zxPresented0 = zx.frames;
      zx.beforePump = () => window.zxBegins.push(performance.now());
    });
    await sleep(paceSeconds * 1000);
    const run = await p2.evaluate(() => ({
      begins: window.zxBegins,
      presented: Module.zxHost.frames - window.zxPresented0,
    }));
    const b = run.begins;
    const gaps = b.slice(1).map((t, i) => t - b[i]);
    const fps = (b.length - 1) / ((b[b.length - 1] - b[0]) / 1000);
    console.log(
      `pace over ${((b[b.length - 1] - b[0]) / 1000).toFixed(1)} s of classic play: ${fps.toFixed(2)} frames a second ` +
        `(${b.length} frames begun, ${run.presented} presented); frame interval median ${quantile(gaps, 0.5).toFixed(2)} ms, ` +
        `p95 ${quantile(gaps, 0.95).toFixed(2)} ms, max ${Math.max(...gaps).toFixed(2)} ms`,
    );
    await pace.close();
  } finally {
    await browser.close();
    server.kill();
  }
})();
