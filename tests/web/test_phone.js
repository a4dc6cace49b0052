// The web edition as a phone player meets it (Pixel 5 and iPhone 13 profiles of headless
// Chromium): sound after the first touch, controls that act once per touch and only where
// they are drawn, a way back after QUIT, first-input hints, the key list, honest full
// screen, and damaged downloads said as such. Run by tests/web/run.sh.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { puppeteer, webDir, startBrowser, openGame } = require('./harness');
const { serveSite, noServiceWorker, waitFrames } = require('./lib');

const PHONES = [
  ['Pixel 5', puppeteer.KnownDevices['Pixel 5']],
  ['iPhone 13', puppeteer.KnownDevices['iPhone 13']],
];
const PIXEL = PHONES[0][1];
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
// InputContext numbers (gfx/host.h).
const MENU = 0,
  PLAY = 1,
  QUESTION = 2,
  PAUSED = 3;

let run;
before(async () => {
  run = await startBrowser();
});
after(async () => {
  if (run) await run.stop();
});

async function phonePage(device = PIXEL, beforeLoad) {
  const ctx = await run.browser.createBrowserContext();
  const page = await openGame(ctx, run.baseUrl, { device, beforeLoad });
  page.cdp = await page.target().createCDPSession();
  return { ctx, page };
}

// The middle of a control, or a point on one arm of the cross, in CSS pixels.
async function pointOf(page, control) {
  return page.evaluate((control) => {
    const arm = { up: [0, -1], down: [0, 1], left: [-1, 0], right: [1, 0] }[control];
    const r = document.getElementById(arm ? 'touch-cross' : `touch-${control}`).getBoundingClientRect();
    const x = (r.left + r.right) / 2,
      y = (r.top + r.bottom) / 2;
    return arm ? { x: x + (arm[0] * r.width) / 3, y: y + (arm[1] * r.width) / 3 } : { x, y };
  }, control);
}
async function tap(page, control) {
  const p = await pointOf(page, control);
  await page.touchscreen.tap(p.x, p.y);
}
async function fingerDown(page, control, id = 0) {
  const p = await pointOf(page, control);
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...p, id }] });
}
async function fingersUp(page) {
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
const contextNow = (page) => page.evaluate(() => Module.zxHost.context);
const waitContext = (page, c, timeout = 8000) =>
  page.waitForFunction((c) => Module.zxHost.context === c, { timeout, polling: 30 }, c);

// Every frame's InputContext from now on, as the host was told it (window.zxContexts).
async function recordContexts(page) {
  await page.evaluate(() => {
    const zx = Module.zxHost,
      add = zx.touch.addKeys;
    window.zxContexts = [];
    zx.touch.addKeys = (out) => {
      add(out);
      window.zxContexts.push(zx.context);
    };
  });
}
// The run of contexts recorded: [[context, frames], ...].
async function contextRuns(page) {
  const seen = await page.evaluate(() => window.zxContexts);
  const runs = [];
  for (const c of seen) {
    if (runs.length && runs[runs.length - 1][0] === c) runs[runs.length - 1][1]++;
    else runs.push([c, 1]);
  }
  return runs;
}

// Menu to a classic game by taps; resolves once play has begun.
async function startClassic(page) {
  await page.waitForFunction(() => Module.zxHost.pumps > 80, { polling: 100 }); // the menu has slid in
  await tap(page, 'down');
  await waitFrames(page, 2);
  await tap(page, 'ok');
  await waitContext(page, PLAY, 10000);
  await waitFrames(page, 90); // the field slides in
}

// ---- Sound ---------------------------------------------------------------------------

// Before the page loads: the browser's rule for sound, as a phone applies it (headless
// Chromium lets every context run): a new context is suspended, and resume() works only
// within an event the player made.
function phoneAudioRule() {
  const Real = window.AudioContext;
  window.AudioContext = class extends Real {
    constructor(...args) {
      super(...args);
      super.suspend();
    }
    resume() {
      if (!navigator.userActivation.isActive)
        return Promise.reject(new DOMException('no gesture', 'NotAllowedError'));
      return super.resume();
    }
  };
}

// Reads the page without counting as the player's gesture (puppeteer's own evaluate does).
async function quietly(cdp, expression) {
  const r = await cdp.send('Runtime.evaluate', { expression, userGesture: false, returnByValue: true });
  return r.result.value;
}
async function waitQuietly(cdp, expression, timeout = 20000) {
  const end = Date.now() + timeout;
  for (;;) {
    const v = await quietly(cdp, expression);
    if (v || Date.now() > end) return v;
    await pause(50);
  }
}

test('sound starts at the first tap on a phone, and again after the browser suspended it', async () => {
  for (const [name, device] of PHONES) {
    const ctx = await run.browser.createBrowserContext();
    const page = await ctx.newPage();
    await page.emulate(device);
    await page.evaluateOnNewDocument(noServiceWorker);
    await page.evaluateOnNewDocument(phoneAudioRule);
    await page.goto(run.baseUrl, { waitUntil: 'load' });
    const cdp = await page.target().createCDPSession();
    assert.ok(
      await waitQuietly(cdp, 'window.Module && Module.zxHost && Module.zxHost.frames > 60'),
      `${name}: the game did not start`,
    );
    const state = () => quietly(cdp, 'Module.zxAudio.ctx.state');
    assert.equal(await state(), 'suspended', `${name}: the rule is not in force (the test would prove nothing)`);
    // A finger on the picture: its start brings no right to sound, its end does.
    await page.touchscreen.tap(100, 100);
    assert.ok(
      await waitQuietly(cdp, "Module.zxAudio.ctx.state === 'running'", 3000),
      `${name}: silent after a tap: ${await state()}`,
    );
    // A call or a hidden tab: the browser suspends the sound; the next tap brings it back.
    await quietly(cdp, 'Module.zxAudio.ctx.suspend().then(() => 1)');
    assert.ok(await waitQuietly(cdp, "Module.zxAudio.ctx.state === 'suspended'", 3000));
    await pause(6000); // the last tap's activation has run out
    const p = await pointOf(page, 'down');
    await page.touchscreen.tap(p.x, p.y);
    assert.ok(
      await waitQuietly(cdp, "Module.zxAudio.ctx.state === 'running'", 3000),
      `${name}: silent after a suspend: ${await state()}`,
    );
    await ctx.close();
  }
});

// ---- Once per touch ------------------------------------------------------------------

test(
  'a held touch control stays dead in a screen that gives it a new meaning, until it is lifted',
  { timeout: 120000 },
  async () => {
    for (const [name, device] of PHONES) {
      const { ctx, page } = await phonePage(device);
      await startClassic(page);
      await recordContexts(page);
      // BACK held in play: it asks to quit once, and neither answers NO nor asks again.
      await fingerDown(page, 'back');
      await waitContext(page, QUESTION);
      await waitFrames(page, 48);
      let runs = await contextRuns(page);
      assert.deepEqual(
        runs.map(([c]) => c),
        [PLAY, QUESTION],
        `${name}: BACK held: ${JSON.stringify(runs)}`,
      );
      await fingersUp(page);
      await waitFrames(page, 6);
      assert.equal(await contextNow(page), QUESTION, `${name}: lifting BACK answered the question`);
      // Now a fresh tap is NO: back to play, and play stays.
      await tap(page, 'back');
      await waitContext(page, PLAY);
      await waitFrames(page, 30);
      assert.equal(await contextNow(page), PLAY, `${name}: one tap of BACK at the question`);
      // PAUSE, then BACK held while paused: the question, and it stays asked.
      await tap(page, 'pause');
      await waitContext(page, PAUSED);
      await page.evaluate(() => {
        window.zxContexts = [];
      });
      await fingerDown(page, 'back');
      await waitContext(page, QUESTION);
      await waitFrames(page, 48);
      runs = await contextRuns(page);
      assert.deepEqual(
        runs.map(([c]) => c),
        [PAUSED, QUESTION],
        `${name}: BACK held while paused: ${JSON.stringify(runs)}`,
      );
      await fingersUp(page);
      // OK answers YES: the game ends, back in the menu.
      await tap(page, 'ok');
      await waitContext(page, MENU);
      assert.deepEqual(page.errors, []);
      await ctx.close();
    }
  },
);

// ---- After QUIT ----------------------------------------------------------------------

test(
  "after QUIT one tap, Enter or a pad's A starts the game afresh without a reload",
  { timeout: 120000 },
  async () => {
    const { ctx, page } = await phonePage(PIXEL, () => {
      // A standard pad whose A the test presses (window.zxPadA).
      const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
      const pad = {
        id: 'test pad',
        index: 0,
        connected: true,
        mapping: 'standard',
        timestamp: 0,
        axes: [0, 0, 0, 0],
        buttons,
      };
      window.zxPadA = (down) => {
        buttons[0] = { pressed: down, touched: down, value: down ? 1 : 0 };
      };
      navigator.getGamepads = () => [pad];
    });
    await page.evaluate(() => {
      window.zxLoads = (window.zxLoads || 0) + 1;
    });
    const quit = async () => {
      await page.waitForFunction(() => Module.zxHost.pumps > 80 && Module.zxHost.context === 0, { polling: 100 });
      await waitFrames(page, 72); // the menu has slid in
      // Up from the first item is QUIT.
      await tap(page, 'up');
      await waitFrames(page, 2);
      await tap(page, 'ok');
      await page.waitForFunction(() => Module.zxHost.ended, { timeout: 15000, polling: 50 });
      const shown = await page.evaluate(() => ({
        text: document.getElementById('status').textContent,
        button: !!document.getElementById('again') && document.getElementById('again').offsetParent !== null,
        controls: ['touch-cross', 'touch-back', 'touch-pause'].filter(
          (id) => document.getElementById(id).offsetParent !== null,
        ),
        ok: document.getElementById('touch-ok').textContent,
      }));
      assert.deepEqual(shown, { text: 'The game has ended.PLAY AGAIN', button: true, controls: [], ok: 'PLAY' });
    };
    const playsAgain = async (how) => {
      const pumps = await page.evaluate(() => Module.zxHost.pumps);
      await pause(400); // no frames to wait for: the game has stopped, only the clock runs
      assert.equal(await page.evaluate(() => Module.zxHost.pumps), pumps, 'the game runs on after QUIT');
      await how();
      await page.waitForFunction(
        (p) => !Module.zxHost.ended && Module.zxHost.pumps > p + 30,
        { timeout: 10000, polling: 50 },
        pumps,
      );
      assert.equal(await page.evaluate(() => document.getElementById('status').hidden), true, how.name);
      assert.equal(await page.evaluate(() => window.zxLoads), 1, 'the page was reloaded');
    };
    await quit();
    // The touch control (OK, now PLAY), held: the new game's menu does not take it as OK.
    await playsAgain(async function touchOk() {
      await fingerDown(page, 'ok');
      await pause(1500); // held by the clock: the ended page plays no frames to count
      await fingersUp(page);
    });
    await waitFrames(page, 30);
    assert.equal(await contextNow(page), MENU, 'OK held from the ended page chose a menu item');
    await quit();
    await playsAgain(async function enter() {
      await page.keyboard.press('Enter');
    });
    await quit();
    await playsAgain(async function padA() {
      await page.evaluate(() => window.zxPadA(true));
      await pause(200); // held by the clock, as OK above
      await page.evaluate(() => window.zxPadA(false));
    });
    // The same game as at the start: taps play classic.
    await startClassic(page);
    assert.deepEqual(page.errors, []);
    await ctx.close();
  },
);

// ---- Where the controls are ----------------------------------------------------------

// Every few pixels of every drawn control, by what the page draws there (the topmost
// element, which follows the round buttons' and the arms' shapes), a finger put down and
// the control that took it read back. The hub in the middle of the cross counts as none.
async function checkDrawnAreas(page, what) {
  const points = await page.evaluate(() => {
    const out = [];
    const owner = (el) => {
      if (!el) return null;
      const b = el.closest('.zx-button');
      if (b) return b.id.slice('touch-'.length);
      if (el.classList.contains('zx-arm')) return [...document.querySelectorAll('.zx-arm')].indexOf(el);
      if (el.classList.contains('zx-arrow')) return [...document.querySelectorAll('.zx-arrow')].indexOf(el);
      return null;
    };
    const arms = ['up', 'down', 'left', 'right'];
    for (const id of ['touch-cross', 'touch-ok', 'touch-back', 'touch-pause']) {
      const r = document.getElementById(id).getBoundingClientRect();
      const step = id === 'touch-cross' ? 16 : 8;
      for (let y = r.top + 1; y < r.bottom; y += step)
        for (let x = r.left + 1; x < r.right; x += step) {
          const o = owner(document.elementFromPoint(x, y));
          if (o === null) continue;
          out.push({ x, y, drawn: typeof o === 'number' ? arms[o] : o });
        }
    }
    // What each finger took, read after the page's own handler has seen the touch.
    window.zxTook = [];
    window.zxTaking = (e) => {
      if (e.type === 'touchstart') window.zxTook.push(Object.keys(Module.zxHost.touch.pressed).join(','));
    };
    document.addEventListener('touchstart', window.zxTaking);
    return out;
  });
  for (const p of points) {
    await page.cdp.send('Input.dispatchTouchEvent', {
      type: 'touchStart',
      touchPoints: [{ x: p.x, y: p.y, id: 0 }],
    });
    await fingersUp(page);
  }
  const took = await page.evaluate(() => {
    document.removeEventListener('touchstart', window.zxTaking);
    return window.zxTook;
  });
  assert.equal(took.length, points.length);
  const wrong = points.map((p, i) => ({ ...p, took: took[i] })).filter((p) => p.took !== p.drawn);
  assert.ok(points.length > 80, `${what}: few points drawn`);
  assert.deepEqual(
    wrong.slice(0, 8),
    [],
    `${what}: ${wrong.length} of ${points.length} points act as another control`,
  );
}

// The canvas and the controls, in CSS pixels.
async function boxes(page) {
  return page.evaluate(() => {
    const out = { w: innerWidth, h: innerHeight };
    for (const id of ['canvas', 'touch-cross', 'touch-ok', 'touch-back', 'touch-pause']) {
      const r = document.getElementById(id).getBoundingClientRect();
      out[id] = { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    }
    return out;
  });
}
function checkWithin(b, inset, what) {
  for (const id of ['canvas', 'touch-cross', 'touch-ok', 'touch-back', 'touch-pause']) {
    const r = b[id];
    const inside =
      r.left >= inset.left - 0.5 &&
      r.top >= inset.top - 0.5 &&
      r.right <= b.w - inset.right + 0.5 &&
      r.bottom <= b.h - inset.bottom + 0.5 &&
      r.right > r.left &&
      r.bottom > r.top;
    assert.ok(inside, `${what}: ${id} outside the safe area ${JSON.stringify(inset)}: ${JSON.stringify(b)}`);
  }
}

test(
  'every point of a drawn control acts as that control; controls keep inside the safe area and a shrunk page',
  { timeout: 180000 },
  async () => {
    const devices = [...PHONES, ['Pixel 5 landscape', puppeteer.KnownDevices['Pixel 5 landscape']]];
    for (const [name, device] of devices) {
      const { ctx, page } = await phonePage(device);
      await checkDrawnAreas(page, name);
      await ctx.close();
    }
    // The notch and rounded corners: the insets the browser gives the page keep everything clear.
    const { ctx, page } = await phonePage(puppeteer.KnownDevices['iPhone 13']);
    const v = puppeteer.KnownDevices['iPhone 13'].viewport;
    for (const [held, width, height, inset] of [
      ['upright', v.width, v.height, { top: 47, bottom: 34, left: 0, right: 0 }],
      ['lying', v.height, v.width, { top: 0, bottom: 21, left: 47, right: 47 }],
    ]) {
      await page.setViewport({ ...v, width, height, isLandscape: held === 'lying' });
      await page.cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: inset });
      await page.evaluate(() => window.dispatchEvent(new Event('resize')));
      await pause(200);
      checkWithin(await boxes(page), inset, `iPhone 13 ${held} with insets`);
      await checkDrawnAreas(page, `iPhone 13 ${held} with insets`);
    }
    await page.cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: {} });
    // An on-screen keyboard that shrinks the page (name entry): every control stays on it.
    for (const height of [500, 420]) {
      await page.setViewport({ ...v, height });
      await pause(200);
      const b = await boxes(page);
      assert.equal(b.h, height);
      checkWithin(b, { top: 0, bottom: 0, left: 0, right: 0 }, `a page shrunk to ${height}`);
      if (height === 420) await checkDrawnAreas(page, `a page shrunk to ${height}`);
    }
    assert.deepEqual(page.errors, []);
    await ctx.close();
  },
);

// ---- Hints and the key list ----------------------------------------------------------

// The hint shown now ('' for none) and whether it lies over the picture.
async function hintNow(page) {
  return page.evaluate(() => {
    const h = document.getElementById('hint');
    if (h.hidden) return { text: '', over: false };
    const a = h.getBoundingClientRect(),
      c = document.getElementById('canvas').getBoundingClientRect();
    // The hint's lines, not its (transparent) box.
    let over = false;
    for (const p of h.children) {
      const b = p.getBoundingClientRect();
      if (b.right > c.left && b.left < c.right && b.bottom > c.top && b.top < c.bottom) over = true;
    }
    return { text: h.textContent, over, box: [a.top, a.bottom] };
  });
}

test(
  'the first touch and the first pad press say what the controls do, once, never over the game',
  { timeout: 120000 },
  async () => {
    {
      const { ctx, page } = await phonePage();
      assert.doesNotMatch((await hintNow(page)).text, /OK/, 'the touch hint came before any touch');
      await page.touchscreen.tap(100, 100);
      const h = await hintNow(page);
      for (const word of ['OK', 'BACK', 'PAUSE', 'YES', 'NO', 'DEL', 'KEYS', 'larger picture'])
        assert.ok(h.text.includes(word), `${word} in ${h.text}`);
      assert.equal(h.over, false, 'upright the hint is under the picture');
      // Through a game's start it stays off the picture; then it goes.
      await startClassic(page);
      assert.equal((await hintNow(page)).over, false);
      await page.waitForFunction(() => document.getElementById('hint').hidden, { timeout: 15000, polling: 200 });
      // Said once: the next touches bring it no more.
      await tap(page, 'pause');
      await waitFrames(page, 18);
      assert.equal((await hintNow(page)).text, '');
      assert.deepEqual(page.errors, []);
      await ctx.close();
    }
    {
      // Lying, there is no room beside the picture: the hint is over the menu only.
      const { ctx, page } = await phonePage(puppeteer.KnownDevices['Pixel 5 landscape']);
      await page.touchscreen.tap(5, 5);
      assert.match((await hintNow(page)).text, /BACK/);
      await startClassic(page);
      assert.equal((await hintNow(page)).text, '', 'the hint stayed over the game');
      await ctx.close();
    }
    {
      // A pad on a desktop browser: its first press says what A, B and Start do, over the
      // menu; the game starting takes it away; the ? key lists every key.
      const ctx = await run.browser.createBrowserContext();
      const page = await openGame(ctx, run.baseUrl, {
        beforeLoad: () => {
          const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
          window.zxPadSet = (i, down) => {
            buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 };
          };
          navigator.getGamepads = () => [
            { id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0, axes: [0, 0], buttons },
          ];
        },
      });
      await page.waitForFunction(() => Module.zxHost.pumps > 90, { polling: 100 });
      assert.equal((await hintNow(page)).text, '');
      const press = async (i) => {
        await page.evaluate((i) => window.zxPadSet(i, true), i);
        await waitFrames(page, 9);
        await page.evaluate((i) => window.zxPadSet(i, false), i);
        await waitFrames(page, 9);
      };
      await press(13); // Down: PLAY CLASSIC
      const h = await hintNow(page);
      for (const word of ['A chooses', 'B goes back', 'Start pauses', 'Up and Down pick a letter'])
        assert.ok(h.text.includes(word), `${word} in ${h.text}`);
      await press(0); // A
      await page.waitForFunction(() => Module.zxHost.context === 1, { timeout: 8000, polling: 50 });
      await waitFrames(page, 6);
      assert.equal((await hintNow(page)).text, '', 'the pad hint stayed over the game');

      // The key list: opened and closed by ?, naming every key and the pad's and touch controls.
      const helpShown = () => page.evaluate(() => !document.getElementById('help').hidden);
      assert.equal(await helpShown(), false);
      await page.keyboard.type('?');
      assert.equal(await helpShown(), true, '? opens the key list');
      const list = await page.evaluate(() => document.getElementById('keys').textContent);
      for (const key of [
        'Left',
        'Right',
        'Up',
        'Down',
        'Enter',
        'Esc',
        'Y / N',
        'P / Pause',
        'Backspace',
        'F11',
        'Alt+Enter',
        'Pad',
        'Start',
        'Touch',
        'OK',
        'BACK',
        'PAUSE',
      ])
        assert.ok(list.includes(key), `${key} is not in the key list: ${list}`);
      await page.keyboard.type('?');
      assert.equal(await helpShown(), false, '? closes it again');
      assert.deepEqual(page.errors, []);
      await ctx.close();
    }
  },
);

// ---- Full screen ---------------------------------------------------------------------

test('with no full screen in the browser, OPTIONS goes on saying NO', async () => {
  const ctx = await run.browser.createBrowserContext();
  const page = await openGame(ctx, run.baseUrl, {
    beforeLoad: () => {
      // A phone's Safari: no Fullscreen API for the page's elements.
      delete Element.prototype.requestFullscreen;
      Object.defineProperty(Document.prototype, 'fullscreenEnabled', { configurable: true, get: () => false });
    },
  });
  await page.waitForFunction(() => Module.zxHost.pumps > 90, { polling: 100 });
  const key = async (k) => {
    await page.keyboard.press(k);
    await waitFrames(page, 2);
  };
  // OPTIONS, then its FULL SCREEN row.
  await key('ArrowDown');
  await key('ArrowDown');
  await key('Enter');
  await waitFrames(page, 70); // the menu slides out, the options slide in
  await key('ArrowDown');
  await key('ArrowDown');
  await waitFrames(page, 18);
  // The row's letters (the stars behind them move).
  const row = () =>
    page.evaluate(() => {
      const d = Module.zxHost.ctx.getImageData(250, 205, 390, 14).data;
      let text = '';
      for (let i = 0; i < d.length; i += 4) text += d[i] === 206 && d[i + 1] === 219 && d[i + 2] === 247 ? '#' : '.';
      return text;
    });
  const before = await row();
  await key('Enter');
  await waitFrames(page, 18);
  assert.ok(before.includes('#'), 'no row read');
  assert.equal(await row(), before, 'the FULL SCREEN row changed though nothing happened');
  assert.equal(await page.evaluate(() => Module.zxHost.wantFull), false);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

// ---- Damaged downloads ---------------------------------------------------------------

// A copy of the site with one file changed by damage(bytes) (its compressed copies go, so
// the server sends the damaged one).
function damagedSite(file, damage) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zx-damaged-'));
  const site = path.join(webDir, 'site');
  for (const f of fs.readdirSync(site)) {
    if (f.startsWith(file + '.')) continue;
    fs.copyFileSync(path.join(site, f), path.join(dir, f));
  }
  fs.writeFileSync(path.join(dir, file), damage(fs.readFileSync(path.join(site, file))));
  return dir;
}

test('a damaged download is said plainly, with how to retry', { timeout: 120000 }, async () => {
  const cases = [
    ['zephalox.data', 'cut short', (b) => b.subarray(0, b.length - 1000)],
    ['zephalox.wasm', 'cut short', (b) => b.subarray(0, Math.floor(b.length / 2))],
    ['zephalox.js', 'cut short', (b) => b.subarray(0, b.length - 10)],
    [
      'zephalox.data',
      'one byte changed',
      (b) => {
        const c = Buffer.from(b);
        c[c.length >> 1] ^= 0x20;
        return c;
      },
    ],
  ];
  for (const [file, how, damage] of cases) {
    const dir = damagedSite(file, damage);
    const site = await serveSite(dir);
    const ctx = await run.browser.createBrowserContext();
    const page = await ctx.newPage();
    await page.emulate(PIXEL);
    await page.evaluateOnNewDocument(noServiceWorker);
    await page.goto(site.url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.zxLoader && window.zxLoader.failure, { timeout: 20000, polling: 100 });
    const said = await page.evaluate(() => ({
      failure: zxLoader.failure,
      shown: document.getElementById('status-text').textContent,
      frames: window.Module && Module.zxHost ? Module.zxHost.frames : 0,
    }));
    assert.match(
      said.failure,
      new RegExp(`^${file.replace('.', '\\.')} arrived damaged .*reload the page`),
      `${file} ${how}`,
    );
    assert.equal(said.shown, said.failure);
    assert.equal(said.frames, 0, `${file} ${how}: the game started anyway`);
    await ctx.close();
    site.stop();
    fs.rmSync(dir, { recursive: true });
  }
});
