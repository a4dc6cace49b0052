// The web edition with a pad and with a German keyboard, in headless Chromium: a fake
// standard-mapping pad stands in for navigator.getGamepads, and each frame's pixels are
// compared with the desktop renderer's page for the keys the pad means. Run by
// tests/web/run.sh beside test_web.js.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const lib = require('./lib');
const { serveSite, launchBrowser, desktopPage, readScores, waitFrames, waitContext } = lib;

const webDir = path.resolve(process.env.ZX_WEB_DIR || 'build-web');
const siteDir = path.join(webDir, 'site');

// Set-1 codes, and the standard mapping's button numbers.
const K = { Esc: 1, Y: 21, Enter: 28, N: 49, Z: 44, Up: 72, Left: 75, Right: 77, Down: 80, Pause: 0xc5 };
const PAD = { A: 0, B: 1, Start: 9, Up: 12, Down: 13, Left: 14, Right: 15 };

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

// Before the page loads: one standard pad whose buttons the test sets (window.zxPad).
function fakePad() {
  const pad = {
    id: 'test pad (standard)',
    index: 0,
    connected: true,
    mapping: 'standard',
    timestamp: 0,
    axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  };
  window.zxPad = {
    pad,
    set(button, down) {
      pad.buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
      pad.timestamp++;
    },
  };
  navigator.getGamepads = () => [pad, null, null, null];
  window.addEventListener('load', () => {
    const e = new Event('gamepadconnected');
    e.gamepad = pad;
    window.dispatchEvent(e);
  });
}

// A fresh profile with the fake pad, the game loaded and its first frame shown.
const openGame = (ctx) => lib.openGame(ctx, baseUrl, { beforeLoad: fakePad });

// Runs a script of events at exact frames, fired as the host begins that frame: ['pad',
// button, down] sets a pad button, ['key', code, key, down] dispatches a KeyboardEvent.
// Resolves, as frame captureAt begins, to the frames presented and the canvas's pixels.
async function scriptedRun(page, events, captureAt) {
  await page.evaluate(
    (events, captureAt) => {
      const zx = Module.zxHost;
      window.zxCaptured = null;
      zx.beforePump = (n) => {
        for (const [at, kind, a, b, c] of events) {
          if (at !== n) continue;
          if (kind === 'pad') window.zxPad.set(a, b);
          else window.dispatchEvent(new KeyboardEvent(c ? 'keydown' : 'keyup', { code: a, key: b }));
        }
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

// A pad button held in frames from..to.
function padHold(button, from, to) {
  return [
    [from, 'pad', button, true],
    [to + 1, 'pad', button, false],
  ];
}

test('a pad chooses the classic game, moves and turns its piece, as the keys it means do', async () => {
  const ctx = await browser.createBrowserContext();
  const page = await openGame(ctx);
  const p = Math.max(80, (await page.evaluate(() => Module.zxHost.pumps)) + 10); // the menu has slid in
  const events = [
    ...padHold(PAD.Down, p, p + 2), // the menu's cursor onto the classic game
    ...padHold(PAD.A, p + 12, p + 14), // A chooses
    ...padHold(PAD.Left, p + 80, p + 80), // the piece left, twice
    ...padHold(PAD.Left, p + 90, p + 90),
    ...padHold(PAD.A, p + 100, p + 101), // A turns it
    ...padHold(PAD.Right, p + 110, p + 110), // and back right
    ...padHold(PAD.Start, p + 114, p + 115), // Start is Pause in play (and again goes on)
    ...padHold(PAD.Start, p + 120, p + 121),
  ];
  const run = await scriptedRun(page, events, p + 130);
  const keys = [`${K.Down}@${p}-${p + 2}`, `${K.Enter}@${p + 12}-${p + 14}`];
  const play = [
    `${K.Left}@${p + 80}`,
    `${K.Left}@${p + 90}`,
    `${K.Up}@${p + 100}-${p + 101}`,
    `${K.Enter}@${p + 100}-${p + 101}`,
    `${K.Right}@${p + 110}`,
    `${K.Pause}@${p + 114}-${p + 115}`,
    `${K.Pause}@${p + 120}-${p + 121}`,
  ];
  assert.equal(
    differing(run.rgba, desktopPage(run.firstNow, run.presented, [...keys, ...play])),
    0,
    "the page differs from the desktop's with the same keys",
  );
  assert.notEqual(differing(run.rgba, desktopPage(run.firstNow, run.presented, keys)), 0, 'the piece did not move');
  assert.notEqual(differing(run.rgba, desktopPage(run.firstNow, run.presented, [])), 0, 'the game did not start');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

// A German keyboard: the key labelled Z sits where a US keyboard has Y, and the other way
// round. At the quit question the labelled Z must not quit; the labelled Y must.
test('at the quit question the key labelled Y answers, wherever the layout puts it', async () => {
  const ctx = await browser.createBrowserContext();
  const page = await openGame(ctx);
  const p = Math.max(80, (await page.evaluate(() => Module.zxHost.pumps)) + 10);
  const key = (at, code, label) => [
    [at, 'key', code, label, true],
    [at, 'key', code, label, false],
  ];
  const events = [
    ...key(p, 'ArrowDown', 'ArrowDown'),
    ...key(p + 12, 'Enter', 'Enter'), // the classic game
    ...key(p + 80, 'Escape', 'Escape'), // QUIT(Y/N)?
    ...key(p + 90, 'KeyY', 'z'), // labelled Z: nothing
    ...key(p + 100, 'KeyZ', 'y'), // labelled Y: quit
  ];
  const run = await scriptedRun(page, events, p + 120);
  const menu = [`${K.Down}@${p}`, `${K.Enter}@${p + 12}`, `${K.Esc}@${p + 80}`];
  assert.equal(
    differing(
      run.rgba,
      desktopPage(run.firstNow, run.presented, [...menu, `${K.Z}@${p + 90}`, `${K.Y}@${p + 100}`]),
    ),
    0,
    'the labels were not heard as Z, then Y',
  );
  // By place the labelled Z would have quit ten frames sooner: another picture.
  assert.notEqual(
    differing(run.rgba, desktopPage(run.firstNow, run.presented, [...menu, `${K.Y}@${p + 90}`])),
    0,
    'the test cannot tell the two apart',
  );
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

// The game's own frames from here: the pad's buttons held for a few frames each, as a
// player would, and let go for as many.
async function padPress(page, button, frames = 6) {
  await page.evaluate((b) => window.zxPad.set(b, true), button);
  await waitFrames(page, frames);
  await page.evaluate((b) => window.zxPad.set(b, false), button);
  await waitFrames(page, 6);
}

test("a lost classic game takes a name typed with the pad's letter picker", async () => {
  const ctx = await browser.createBrowserContext();
  const page = await openGame(ctx);
  // A table every lost game beats.
  const names = ['AAA', 'BBB', 'CCC', 'DDD', 'EEE', 'FFF', 'GGG', 'HHH', 'III', 'JJJ'];
  const scores = names.map((_, i) => String(-10 * (i + 1)));
  await page.evaluate(
    (t) => Module.FS.writeFile('/scores/classic_score_file.dat', t),
    [...names, ...scores].map((f) => f + '\r\n').join(''),
  );
  await page.waitForFunction(() => Module.zxHost.pumps > 80, { polling: 100 });
  await padPress(page, PAD.Down);
  await padPress(page, PAD.A);
  await waitContext(page, 'Play'); // the menu has slid out
  await page.evaluate((b) => window.zxPad.set(b, true), PAD.Down); // dropped until the stack tops out
  await page.waitForFunction(() => Module.zxHost.typedReads > 0, { timeout: 90000, polling: 100 });
  await page.evaluate((b) => window.zxPad.set(b, false), PAD.Down);
  await waitContext(page, 'NameEntry');
  await waitFrames(page, 6); // Down seen let go
  // Up twice: C, accepted; Down: B, accepted by Right; Up and A: C, taken back by B; Start.
  for (const b of [PAD.Up, PAD.Up, PAD.A, PAD.Down, PAD.Right, PAD.Up, PAD.A, PAD.B]) await padPress(page, b);
  await padPress(page, PAD.Start);
  await page.waitForFunction(() => Module.zxStorage.writesDone >= 1, { timeout: 20000, polling: 100 });
  const saved = await readScores(page);
  assert.equal(saved.split('\r\n')[0], 'CB');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});
