// What a browser test file needs around its tests: the web edition served from 127.0.0.1,
// headless Chromium through puppeteer-core, and a fresh game page.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { serveSite, launchBrowser, waitStarted, openGame } = require('./lib');

const webDir = path.resolve(process.env.ZX_WEB_DIR || 'build-web');
const siteDir = path.join(webDir, 'site');

// Starts the page server and the browser; resolves to { browser, baseUrl, stop }.
async function startBrowser() {
  for (const f of ['index.html', 'zephalox.js', 'zephalox.wasm', 'zephalox.data'])
    assert.ok(fs.existsSync(path.join(siteDir, f)), `${f} missing in ${siteDir}: build the web edition first`);
  const site = await serveSite(siteDir);
  let browser;
  try {
    browser = await launchBrowser();
  } catch (e) {
    // A live server would keep the test file running for ever: its tests fail now.
    site.stop();
    throw e;
  }
  return {
    browser,
    baseUrl: site.url,
    stop: async () => {
      await browser.close();
      site.stop();
    },
  };
}

module.exports = { puppeteer, webDir, startBrowser, openGame, waitStarted };
