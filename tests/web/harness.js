// What a browser test file needs around its tests: the web edition served from 127.0.0.1,
// headless Chromium through puppeteer-core, and a fresh game page.
'use strict';
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { noServiceWorker } = require('./lib');

const webDir = path.resolve(process.env.ZX_WEB_DIR || 'build-web');
const siteDir = path.join(webDir, 'site');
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

async function waitForServer(url) {
  for (let i = 0; i < 100; i++) {
    try {
      const r = await fetch(url);
      if (r.ok) return;
    } catch (e) { /* not up yet */ }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('the page server did not start');
}

// Starts the page server and the browser; resolves to { browser, baseUrl, stop }.
async function startBrowser() {
  for (const f of ['index.html', 'zephalox.js', 'zephalox.wasm', 'zephalox.data'])
    assert.ok(fs.existsSync(path.join(siteDir, f)), `${f} missing in ${siteDir}: build the web edition first`);
  const port = await freePort();
  const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', siteDir],
                       { stdio: 'ignore' });
  const baseUrl = `http://127.0.0.1:${port}/`;
  await waitForServer(baseUrl);
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--mute-audio'],
  });
  return {
    browser,
    baseUrl,
    stop: async () => {
      await browser.close();
      server.kill();
    },
  };
}

async function waitStarted(page) {
  await page.waitForFunction(() => window.Module && Module.zxHost && Module.zxHost.frames > 0, { timeout: 30000, polling: 100 });
}

// A fresh profile's page with the game loaded and its first frame shown; device is a
// puppeteer KnownDevices entry (a phone), or none for a desktop browser's window.
async function openGame(ctx, baseUrl, { device, beforeLoad } = {}) {
  const page = await ctx.newPage();
  if (device) await page.emulate(device);
  else await page.setViewport({ width: 1000, height: 760 });
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.bringToFront();
  await page.evaluateOnNewDocument(noServiceWorker);
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  await page.goto(baseUrl, { waitUntil: 'load' });
  await waitStarted(page);
  return page;
}

module.exports = { puppeteer, webDir, startBrowser, openGame, waitStarted };
