// The player's own keys in the web edition, in headless Chromium: a key bound from the ?
// panel is kept in the browser's storage over a reload, shown there again, and stands in
// for the game's key, frame for frame as the desktop renderer's page with the default key;
// the arrow it replaced is heard no more. Run by tests/web/run.sh beside test_web.js.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const lib = require('./lib');
const { serveSite, launchBrowser, desktopPage, waitStarted } = lib;

const webDir = path.resolve(process.env.ZX_WEB_DIR || 'build-web');
const siteDir = path.join(webDir, 'site');
const K = { Enter: 28, Left: 75, Down: 80 };

let server, browser, baseUrl;

before(async () => {
  for (const f of ['index.html', 'zephalox.js', 'zephalox.wasm', 'zephalox.data'])
    assert.ok(fs.existsSync(path.join(siteDir, f)), `${f} missing in ${siteDir}: build the web edition first`);
  server = await serveSite(siteDir);
  baseUrl = server.url;
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

// The ? panel's row for an action: its keys as shown.
const rowKeys = (page, action) =>
  page.evaluate((a) => {
    const row = document.querySelector(`#bindings tr[data-name="${a}"]`);
    return row ? row.cells[1].textContent : null;
  }, action);

// Key events fired as the host begins exact frames; resolves, as frame captureAt begins,
// to the frames presented and the canvas's pixels.
async function scriptedRun(page, events, captureAt) {
  await page.evaluate(
    (events, captureAt) => {
      const zx = Module.zxHost;
      window.zxCaptured = null;
      zx.beforePump = (n) => {
        for (const [at, code, key, down] of events)
          if (at === n) window.dispatchEvent(new KeyboardEvent(down ? 'keydown' : 'keyup', { code, key }));
        if (n === captureAt) {
          const d = zx.ctx.getImageData(0, 0, 640, 480).data;
          let bin = '';
          for (let i = 0; i < d.length; i += 0x8000)
            bin += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
          window.zxCaptured = { presented: zx.frames, pixels: btoa(bin) };
          zx.beforePump = null;
        }
      };
    },
    events,
    captureAt,
  );
  await page.waitForFunction(() => window.zxCaptured !== null, { timeout: 60000, polling: 100 });
  const c = await page.evaluate(() => window.zxCaptured);
  return {
    presented: c.presented,
    rgba: Buffer.from(c.pixels, 'base64'),
    firstNow: await page.evaluate(() => Module.zxHost.firstNow),
  };
}

function differing(a, b) {
  let n = 0;
  for (let i = 0; i < 640 * 480; i++) if (a.readUInt32LE(4 * i) !== b.readUInt32LE(4 * i)) n++;
  return n;
}

test('a key bound from the ? panel is kept over a reload and moves the piece as Left did', async () => {
  const ctx = await browser.createBrowserContext();
  const page = await lib.openGame(ctx, baseUrl);
  assert.equal(await rowKeys(page, 'left'), 'Left', 'the panel shows the default first');
  await page.click('#help-button');
  await page.click('#bindings tr[data-name="left"] button');
  await page.keyboard.press('KeyJ');
  await page.waitForFunction(
    () => {
      const row = document.querySelector('#bindings tr[data-name="left"]');
      return row && row.cells[1].textContent === 'J';
    },
    { timeout: 10000, polling: 50 },
  );
  const kept = await page.evaluate(() => localStorage.getItem('zephalox-controls'));
  assert.match(kept, /^left = J$/m);
  assert.match(kept, /^right = Right$/m);

  await page.reload({ waitUntil: 'load' });
  await waitStarted(page);
  assert.equal(await rowKeys(page, 'left'), 'J', 'the panel shows the kept key after the reload');
  assert.match(await page.evaluate(() => Module.zxHost.controls), /^left = J$/m);

  // Into a classic game with the keys; then J once and the arrow once.
  const p = Math.max(80, (await page.evaluate(() => Module.zxHost.pumps)) + 10);
  const key = (at, code, label) => [
    [at, code, label, true],
    [at + 1, code, label, false],
  ];
  const events = [
    ...key(p, 'ArrowDown', 'ArrowDown'),
    ...key(p + 12, 'Enter', 'Enter'),
    ...key(p + 80, 'KeyJ', 'j'),
    ...key(p + 90, 'ArrowLeft', 'ArrowLeft'),
  ];
  const run = await scriptedRun(page, events, p + 110);
  const menu = [`${K.Down}@${p}`, `${K.Enter}@${p + 12}`];
  assert.equal(
    differing(run.rgba, desktopPage(run.firstNow, run.presented, [...menu, `${K.Left}@${p + 80}`])),
    0,
    'J was not heard as Left, or the arrow still was',
  );
  assert.notEqual(differing(run.rgba, desktopPage(run.firstNow, run.presented, menu)), 0, 'the piece did not move');
  assert.notEqual(
    differing(
      run.rgba,
      desktopPage(run.firstNow, run.presented, [...menu, `${K.Left}@${p + 80}`, `${K.Left}@${p + 90}`]),
    ),
    0,
    'the test cannot tell one move from two',
  );
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test("the panel's WASD and reset all set the whole keyboard, kept for the site", async () => {
  const ctx = await browser.createBrowserContext();
  const page = await lib.openGame(ctx, baseUrl);
  await page.click('#help-button');
  await page.click('#own-keys button[data-preset="1"]');
  await page.waitForFunction(() => /^turn = W$/m.test(localStorage.getItem('zephalox-controls') || ''), {
    timeout: 10000,
    polling: 50,
  });
  assert.equal(await rowKeys(page, 'left'), 'A');
  assert.equal(await rowKeys(page, 'drop'), 'S');
  await page.click('#own-keys button[data-preset="2"]');
  await page.waitForFunction(() => /^turn = Up$/m.test(localStorage.getItem('zephalox-controls') || ''), {
    timeout: 10000,
    polling: 50,
  });
  assert.equal(await rowKeys(page, 'left'), 'Left');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});
