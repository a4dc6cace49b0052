// Measures the web edition in headless Chromium: transferred size with gzip, the first
// frame after the page starts loading, and the main-thread time of a game frame plus
// presenting it (Performance API). Prints a Markdown table.
//   NODE_PATH=tests/web/node_modules node bench/measure_web.js build-web
'use strict';
const fs = require('node:fs');
const net = require('node:net');
const path = require('node:path');
const zlib = require('node:zlib');
const { spawn } = require('node:child_process');
const puppeteer = require('puppeteer-core');

const webDir = path.resolve(process.argv[2] || 'build-web');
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
  for (const f of ['zephalox.wasm', 'zephalox.js', 'zephalox.data', 'index.html']) {
    const raw = fs.readFileSync(path.join(webDir, f));
    const gz = zlib.gzipSync(raw, { level: 9 }).length;
    total += gz;
    rows.push(`| ${f} | ${(raw.length / 1024).toFixed(1)} KB | ${(gz / 1024).toFixed(1)} KB |`);
  }
  console.log('| file | size | gzip |\n|---|---|---|\n' + rows.join('\n') + `\n| all | | ${(total / 1024).toFixed(1)} KB |\n`);

  const port = await freePort();
  const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', webDir],
                       { stdio: 'ignore' });
  await sleep(700);
  const url = `http://127.0.0.1:${port}/`;
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
                                           args: ['--no-sandbox', '--disable-gpu', '--mute-audio'] });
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
    console.log(`first frame after navigation start: median ${quantile(firsts, 0.5).toFixed(0)} ms, ` +
                `max ${Math.max(...firsts).toFixed(0)} ms (${firsts.map((x) => x.toFixed(0)).join(', ')})`);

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
    const fmt = (xs) => `median ${quantile(xs, 0.5).toFixed(2)} ms, p95 ${quantile(xs, 0.95).toFixed(2)} ms, max ${Math.max(...xs).toFixed(2)} ms (${xs.length} frames)`;
    console.log(`menu frame + present: ${fmt(menuMs)}`);
    console.log(`classic play frame + present: ${fmt(play)}`);
    console.log(`putImageData alone: ${put.toFixed(3)} ms`);
    const gl = await page.evaluate(() => {
      const c = document.createElement('canvas');
      c.width = 640; c.height = 480;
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
  } finally {
    await browser.close();
    server.kill();
  }
})();
