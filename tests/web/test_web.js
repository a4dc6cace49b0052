// The web edition in a real browser: headless Chromium driven by puppeteer-core, the page
// served from 127.0.0.1. Run by tests/web/run.sh:
//   node --test tests/web/test_web.js   with ZX_WEB_DIR (build-web) and ZX_DESKTOP_DIR (build)
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const lib = require('./lib');
const { serveSite, launchBrowser, waitStarted, noServiceWorker, desktopPage, readScores } = lib;
const { waitFrames, waitContext, pressKey, typeKeys } = lib;

const webDir = path.resolve(process.env.ZX_WEB_DIR || 'build-web');
const siteDir = path.join(webDir, 'site');
const desktopDir = path.resolve(process.env.ZX_DESKTOP_DIR || 'build');

// Set-1 codes of the keys the scripted runs press, by KeyboardEvent.code.
const KEY = { Enter: 28, ArrowDown: 80, ArrowLeft: 75, ArrowUp: 72, KeyP: 25, Pause: 197 };

let server, browser, baseUrl;

// A fresh profile (its own storage), the game loaded and its first frame shown.
const openGame = (ctx, beforeLoad) => lib.openGame(ctx, baseUrl, { beforeLoad });

before(async () => {
  for (const f of ['index.html', 'zephalox.js', 'zephalox.wasm', 'zephalox.data'])
    assert.ok(fs.existsSync(path.join(siteDir, f)), `${f} missing in ${siteDir}: build the web edition first`);
  assert.ok(fs.existsSync(path.join(desktopDir, 'dump_page')), `dump_page missing in ${desktopDir}`);
  // The site folder, served as scripts/web.sh serves it.
  server = await serveSite(siteDir);
  baseUrl = server.url;
  // A desktop browser's rule: no sound before the player touched the page.
  browser = await launchBrowser(undefined, ['--autoplay-policy=user-gesture-required']);
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

async function pumps(page) {
  return page.evaluate(() => Module.zxHost.pumps);
}

// Presses keys at exact frames: events is a list of [frame, 'down' | 'up', code], fired as
// the host begins that frame, before it reads the keys ([frame, 'hide'] hides the tab for a
// moment). The canvas is read as frame captureAt begins, that is the page presented just
// before. Resolves to the frames presented by then and the canvas's RGBA pixels; given a
// list of frames, to a list of those.
async function scriptedRun(page, events, captureAt) {
  const at = Array.isArray(captureAt) ? captureAt : [captureAt];
  await page.evaluate(
    (events, at) => {
      const zx = Module.zxHost;
      window.zxCaptured = [];
      const hideTab = () => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
        document.dispatchEvent(new Event('visibilitychange'));
        delete document.hidden; // visible again
      };
      zx.beforePump = (n) => {
        for (const [when, kind, code] of events) {
          if (when !== n) continue;
          if (kind === 'hide') hideTab();
          else window.dispatchEvent(new KeyboardEvent(kind === 'down' ? 'keydown' : 'keyup', { code, key: code }));
        }
        if (at.includes(n)) {
          const d = zx.ctx.getImageData(0, 0, 640, 480).data;
          let bin = '';
          for (let i = 0; i < d.length; i += 0x8000)
            bin += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
          window.zxCaptured.push({ presented: zx.frames, pixels: btoa(bin) });
          if (window.zxCaptured.length === at.length) zx.beforePump = null;
        }
      };
    },
    events,
    at,
  );
  await page.waitForFunction(
    (count) => window.zxCaptured.length === count,
    { timeout: 60000, polling: 100 },
    at.length,
  );
  const shots = (await page.evaluate(() => window.zxCaptured)).map((c) => ({
    presented: c.presented,
    rgba: Buffer.from(c.pixels, 'base64'),
  }));
  return Array.isArray(captureAt) ? shots : shots[0];
}

function differingPixels(a, b) {
  const where = [];
  for (let i = 0; i < 640 * 480; i++) {
    if (a.readUInt32LE(4 * i) !== b.readUInt32LE(4 * i)) where.push(`(${i % 640},${Math.floor(i / 640)})`);
  }
  return where;
}

function assertSamePage(web, desktop, what) {
  const diff = differingPixels(web, desktop);
  assert.equal(diff.length, 0, `${what}: ${diff.length} pixels differ, first at ${diff.slice(0, 5).join(' ')}`);
}

// Script entries: a tap is down and up before the same frame, shorter than a frame.
function tap(frame, code) {
  return [
    [frame, 'down', code],
    [frame, 'up', code],
  ];
}
function holdsOf(events) {
  // The same keys as dump_page arguments: CODE@FROM-TO in the host's frames.
  const downs = {},
    out = [];
  for (const [at, kind, code] of events) {
    if (kind === 'hide') continue;
    if (kind === 'down') downs[code] = at;
    else out.push(at === downs[code] ? `${KEY[code]}@${at}` : `${KEY[code]}@${downs[code]}-${at - 1}`);
  }
  return out;
}

test("the menu page equals the desktop renderer's page of the same frame", async () => {
  const ctx = await browser.createBrowserContext();
  const page = await openGame(ctx);
  const at = Math.max(70, (await pumps(page)) + 5); // the menu has slid in by then
  const { presented, rgba } = await scriptedRun(page, [], at);
  const firstNow = await page.evaluate(() => Module.zxHost.firstNow);
  assertSamePage(rgba, desktopPage(firstNow, presented, []), `menu, frame ${presented}`);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('taps shorter than a frame choose the classic game and move its piece, as on the desktop', async () => {
  const ctx = await browser.createBrowserContext();
  const page = await openGame(ctx);
  const p = Math.max(80, (await pumps(page)) + 10); // keys wait until the menu has slid in
  // Down and Enter on the menu, then Left twice in play: every one a tap that is down
  // and up again before the game looks at the keys.
  const menuKeys = [...tap(p, 'ArrowDown'), ...tap(p + 12, 'Enter')];
  const playKeys = [...tap(p + 80, 'ArrowLeft'), ...tap(p + 90, 'ArrowLeft'), ...tap(p + 100, 'ArrowUp')];
  const { presented, rgba } = await scriptedRun(page, [...menuKeys, ...playKeys], p + 130);
  const firstNow = await page.evaluate(() => Module.zxHost.firstNow);

  assertSamePage(
    rgba,
    desktopPage(firstNow, presented, holdsOf([...menuKeys, ...playKeys])),
    `classic game, frame ${presented}`,
  );
  // The taps did something: without them the desktop shows another picture.
  assert.notEqual(
    differingPixels(rgba, desktopPage(firstNow, presented, holdsOf(menuKeys))).length,
    0,
    'the piece did not move',
  );
  assert.notEqual(differingPixels(rgba, desktopPage(firstNow, presented, [])).length, 0, 'the game did not start');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

// A hidden tab pauses as P does on the desktop: one picture until Enter. Then Pause
// pauses and P goes on; every page is the desktop renderer's of the same frame and keys.
test('a hidden tab pauses the game on one picture until Enter; Pause and P pause and go on as on the desktop', async () => {
  const ctx = await browser.createBrowserContext();
  const page = await openGame(ctx);
  const p = Math.max(80, (await pumps(page)) + 10); // keys wait until the menu has slid in
  const hideAt = p + 81;
  const keys = [
    ...tap(p, 'ArrowDown'),
    ...tap(p + 12, 'Enter'),
    ...tap(p + 80, 'ArrowLeft'),
    [hideAt, 'hide'],
    ...tap(p + 110, 'Enter'),
    ...tap(p + 130, 'Pause'),
    ...tap(p + 150, 'KeyP'),
  ];
  const shots = await scriptedRun(page, keys, [p + 90, p + 100, p + 110, p + 140, p + 170]);
  const firstNow = await page.evaluate(() => Module.zxHost.firstNow);
  const desktopKeys = [...holdsOf(keys), `${KEY.KeyP}@${hideAt}`];
  for (const [i, what] of ['hidden', 'hidden', 'hidden', 'paused by Pause', 'gone on after P'].entries())
    assertSamePage(
      shots[i].rgba,
      desktopPage(firstNow, shots[i].presented, desktopKeys),
      `${what}, frame ${shots[i].presented}`,
    );
  assertSamePage(shots[1].rgba, shots[0].rgba, 'the hidden game moved');
  assertSamePage(shots[2].rgba, shots[0].rgba, 'the hidden game moved');
  assert.notEqual(
    differingPixels(shots[0].rgba, desktopPage(firstNow, shots[0].presented, holdsOf(keys))).length,
    0,
    'the hidden tab did not pause the game',
  );
  assert.notEqual(differingPixels(shots[4].rgba, shots[3].rgba).length, 0, 'P did not go on');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

// A classic table whose every score a lost game with no lines beats.
const NAMES = ['AAA', 'BBB', 'CCC', 'DDD', 'EEE', 'FFF', 'GGG', 'HHH', 'III', 'JJJ'];
const SCORES = NAMES.map((_, i) => String(-10 * (i + 1)));
const TABLE = [...NAMES, ...SCORES].map((f) => f + '\r\n').join('');
const TABLE_WITH_ACE = ['ACE', ...NAMES.slice(0, 9), '0', ...SCORES.slice(0, 9)].map((f) => f + '\r\n').join('');

// After Enter on OPTIONS the menu slides out for 34 frames, then the options screen slides
// in for 32, and Enter is not heard until it is in.
function optionsSlidIn(page) {
  return waitFrames(page, 70);
}

// Real key presses: into the classic game, Down held until the game is lost and asks
// for a name, then the name typed.
async function loseClassicAndType(page, name) {
  await page.evaluate((table) => Module.FS.writeFile('/scores/classic_score_file.dat', table), TABLE);
  await page.waitForFunction(() => Module.zxHost.pumps > 80, { polling: 100 }); // the menu has slid in
  await pressKey(page, 'ArrowDown');
  await pressKey(page, 'Enter');
  await waitContext(page, 'Play');
  await page.keyboard.down('ArrowDown');
  await page.waitForFunction(() => Module.zxHost.typedReads > 0, { timeout: 90000, polling: 100 });
  await page.keyboard.up('ArrowDown');
  await waitFrames(page, 2); // Down seen let go
  await typeKeys(page, name);
  await pressKey(page, 'Enter');
}

test('a lost classic game with a new best score takes a typed name, and the table survives a reload', async () => {
  const ctx = await browser.createBrowserContext();
  const page = await openGame(ctx);
  await loseClassicAndType(page, 'ace');
  await page.waitForFunction(() => Module.zxStorage.writesDone >= 1, { timeout: 20000, polling: 100 });
  // Typed in lower case: name entry keeps what it was given, as on the desktop.
  const saved = await readScores(page);
  assert.equal(saved.toUpperCase(), TABLE_WITH_ACE);

  await page.reload({ waitUntil: 'load' });
  await waitStarted(page);
  assert.equal(await readScores(page), saved, 'the table after a reload');
  assert.equal(await page.$eval('#storage-note', (e) => e.hidden), true);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

// Ways a browser refuses storage.
const REFUSALS = {
  'no IndexedDB': () => Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true }),
  'IndexedDB that throws': () =>
    Object.defineProperty(window, 'indexedDB', {
      configurable: true,
      get() {
        throw new DOMException('The user denied permission to access the database.', 'SecurityError');
      },
    }),
  'a database that will not open': () => {
    IDBFactory.prototype.open = function () {
      const req = { result: null, error: new DOMException('denied', 'UnknownError') };
      setTimeout(() => req.onerror && req.onerror({ target: req, preventDefault() {} }), 0);
      return req;
    };
  },
  'a database that never answers': () => {
    IDBFactory.prototype.open = function () {
      return { result: null };
    };
  },
};

for (const [how, refuse] of Object.entries(REFUSALS)) {
  test(`with ${how} the game plays and says once that scores will not be kept`, async () => {
    const ctx = await browser.createBrowserContext();
    const page = await openGame(ctx, refuse);
    const note = () => page.$eval('#storage-note', (e) => (e.hidden ? '' : e.textContent));
    assert.match(await note(), /scores will not be kept/);
    const frames = await page.evaluate(() => Module.zxHost.frames);
    await page.waitForFunction((f) => Module.zxHost.frames > f + 20, { polling: 100 }, frames);
    if (how === 'no IndexedDB') {
      // A save still works for the visit, and the note stays the one it was.
      await loseClassicAndType(page, 'ACE');
      await page.waitForFunction(
        () =>
          Module.FS.readFile('/scores/classic_score_file.dat').length > 0 &&
          new TextDecoder().decode(Module.FS.readFile('/scores/classic_score_file.dat')).startsWith('ACE'),
        { timeout: 20000, polling: 100 },
      );
      // Said once (the note itself goes after a while, or at a key, and stays gone).
      const text = await page.evaluate(() => document.getElementById('notes').textContent);
      assert.equal(text.split('scores will not be kept').length - 1, 1);
      assert.equal(await note(), '', 'the note still covers the game');
    }
    assert.deepEqual(page.errors, []);
    await ctx.close();
  });
}

// Records what the page asks of Web Audio: which file each started buffer was decoded
// from (by its size) and every gain set, named chN by creation order.
function audioSpy() {
  window.zxAudioLog = [];
  // Held until the player does something, as desktop browsers hold sound (headless
  // Chromium would let it run at once).
  const Context = window.AudioContext;
  window.AudioContext = class extends Context {
    constructor(...args) {
      super(...args);
      this.suspend();
    }
  };
  const fromBytes = new WeakMap();
  const names = new WeakMap();
  let gains = 0;
  const decode = BaseAudioContext.prototype.decodeAudioData;
  BaseAudioContext.prototype.decodeAudioData = function (data, ...rest) {
    const bytes = data.byteLength;
    return decode.call(this, data, ...rest).then((b) => {
      fromBytes.set(b, bytes);
      return b;
    });
  };
  const createGain = BaseAudioContext.prototype.createGain;
  BaseAudioContext.prototype.createGain = function () {
    const g = createGain.call(this);
    names.set(g.gain, `ch${gains}`);
    gains++;
    return g;
  };
  const value = Object.getOwnPropertyDescriptor(AudioParam.prototype, 'value');
  Object.defineProperty(AudioParam.prototype, 'value', {
    get() {
      return value.get.call(this);
    },
    set(v) {
      if (names.has(this)) window.zxAudioLog.push(['gain', names.get(this), v]);
      value.set.call(this, v);
    },
  });
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    window.zxAudioLog.push(['start', fromBytes.get(this.buffer)]);
    return start.apply(this, args);
  };
}

test('sound starts with the first key and plays each effect, then sets its volume', async () => {
  const effectOfBytes = {};
  for (const e of [0, 2, 4, 8]) effectOfBytes[fs.statSync(path.join(webDir, 'mp3', `${e}.mp3`)).size] = e;
  assert.equal(Object.keys(effectOfBytes).length, 4, 'the four effects differ in size');

  const ctx = await browser.createBrowserContext();
  const page = await openGame(ctx, audioSpy);
  await page.waitForFunction(() => Module.zxAudio && Module.zxAudio.buffers.every((b) => b !== null), {
    timeout: 10000,
    polling: 100,
  });
  assert.equal(await page.evaluate(() => Module.zxAudio.ctx.state), 'suspended', 'no sound before a key');
  await page.waitForFunction(() => Module.zxHost.pumps > 80, { polling: 100 }); // the menu has slid in

  await pressKey(page, 'ArrowDown');
  await page.waitForFunction(() => Module.zxAudio.ctx.state === 'running', { timeout: 10000, polling: 100 });
  await pressKey(page, 'Enter');
  await waitContext(page, 'Play');
  await page.keyboard.down('ArrowDown');
  // The first piece lands: effect 4, then the volume of "SFX VOLUME" level 3 (190 of
  // 255, the mixer's step 95 of 128) as the master volume, on every channel that has no
  // volume of its own (all 16 yet), then as channel 1's own volume.
  await page.waitForFunction(() => window.zxAudioLog.length >= 18, { timeout: 30000, polling: 100 });
  await page.keyboard.up('ArrowDown');
  const log = (await page.evaluate(() => window.zxAudioLog))
    .slice(0, 18)
    .map(([kind, a, b]) => (kind === 'start' ? ['start', effectOfBytes[a]] : [kind, a, b]));
  const v = 95 / 128;
  const master = Array.from({ length: 16 }, (_, c) => ['gain', `ch${c}`, v]);
  assert.deepEqual(log, [['start', 4], ...master, ['gain', 'ch1', v]]);
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('FULL SCREEN on the options screen puts the game in full screen through the browser and back', async () => {
  const ctx = await browser.createBrowserContext();
  const page = await openGame(ctx);
  await page.waitForFunction(() => Module.zxHost.pumps > 80, { polling: 100 }); // the menu has slid in
  const press = (key) => pressKey(page, key);
  await press('ArrowDown');
  await press('ArrowDown');
  await press('Enter'); // OPTIONS
  await optionsSlidIn(page);
  await press('ArrowDown');
  await press('ArrowDown');
  await press('Enter'); // FULL SCREEN: YES
  await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 10000, polling: 100 });
  // The picture fills the screen along one side (within the 1/8 kept for whole pixels).
  await page.waitForFunction(
    () => {
      const r = Module.zxHost.canvas.getBoundingClientRect();
      return Math.max(r.width / innerWidth, r.height / innerHeight) >= 0.875;
    },
    { timeout: 5000, polling: 100 },
  );
  const full = await page.evaluate(() => {
    const r = Module.zxHost.canvas.getBoundingClientRect();
    return {
      id: document.fullscreenElement.id,
      inside: r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight,
    };
  });
  assert.deepEqual(full, { id: 'screen', inside: true });
  await press('Enter'); // FULL SCREEN: NO
  await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 10000, polling: 100 });
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('a damaged sprite sheet is said on the page, and no game starts blank', async () => {
  // The packed files as built, the sheet's first bytes spoilt (the page carries their size
  // and hash, so the loader takes the package).
  const js = fs.readFileSync(path.join(siteDir, 'zephalox.js'), 'utf8');
  const m = js.match(/"filename":"\/app\/graphics\/graphics\.bmp","start":(\d+)/);
  assert.ok(m, 'the sheet is not in the package list');
  const data = Buffer.from(fs.readFileSync(path.join(siteDir, 'zephalox.data')));
  data.write('XX', Number(m[1]), 'latin1');
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.evaluateOnNewDocument(noServiceWorker);
  await page.setRequestInterception(true);
  const builtPage = lib.pageBuiltWith(siteDir, 'zephalox.data', data);
  page.on('request', (r) => {
    // The loader asks for each file of one build by its version (?v=...).
    if (new URL(r.url()).pathname.endsWith('/zephalox.data'))
      r.respond({ status: 200, contentType: 'application/octet-stream', body: data });
    else if (new URL(r.url()).pathname === '/')
      r.respond({ status: 200, contentType: 'text/html', body: builtPage });
    else r.continue();
  });
  await page.goto(baseUrl, { waitUntil: 'load' });
  await page.waitForFunction(() => /sprite sheet/.test(document.getElementById('status').innerText), {
    timeout: 30000,
    polling: 100,
  });
  const status = await page.$eval('#status', (e) => (e.hidden ? '' : e.innerText));
  assert.equal(status.trim(), 'zephalox: cannot read the sprite sheet /app/graphics/graphics.bmp');
  const frames = await page.evaluate(() => (Module.zxHost ? Module.zxHost.frames : 0));
  assert.equal(frames, 0, 'a frame was presented');
  await ctx.close();
});

test('a browser without WebAssembly gets a clear message instead of a game', async () => {
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.evaluateOnNewDocument(() => {
    delete window.WebAssembly;
  });
  await page.goto(baseUrl, { waitUntil: 'load' });
  const status = await page.$eval('#status', (e) => (e.hidden ? '' : e.innerText));
  assert.match(status, /cannot run WebAssembly/);
  assert.equal(await page.evaluate(() => typeof Module), 'undefined', 'the module was not loaded');
  await ctx.close();
});

// ---- Several pages of one profile: every row and every table stays ---------------------
// A campaign table whose every score a lost game with no lines beats.
const CAMPAIGN_NAMES = ['KKK', 'LLL', 'MMM', 'NNN'];
const CAMPAIGN_TABLE = [...CAMPAIGN_NAMES, '-10', '-20', '-30', '-40'].map((f) => f + '\r\n').join('');
const TABLE_FILE = { classic: '/scores/classic_score_file.dat', campaign: '/scores/hi_score_file.dat' };

// A page of the shared profile, in name entry after a lost game of `mode` played with real
// keys. The table it starts from is the one above unless the profile has stored one.
async function pageInNameEntry(ctx, mode) {
  const page = await openGame(ctx);
  await page.evaluate(
    (file, table) => {
      try {
        Module.FS.stat(file);
      } catch (e) {
        Module.FS.writeFile(file, table);
      }
    },
    TABLE_FILE[mode],
    mode === 'classic' ? TABLE : CAMPAIGN_TABLE,
  );
  await page.waitForFunction(() => Module.zxHost.pumps > 80, { polling: 100 });
  if (mode === 'classic') await pressKey(page, 'ArrowDown');
  await pressKey(page, 'Enter');
  await waitContext(page, 'Play');
  if (mode === 'campaign') await pressKey(page, 'Enter'); // the opening dialogue, skipped
  await page.keyboard.down('ArrowDown');
  await page.waitForFunction(() => Module.zxHost.typedReads > 0, { timeout: 90000, polling: 100 });
  await page.keyboard.up('ArrowDown');
  await waitFrames(page, 2); // Down seen let go
  page.mode = mode;
  return page;
}

// Types the name in a page in name entry and waits until its table is stored.
async function saveName(page, name) {
  await page.bringToFront();
  const before = await page.evaluate(() => Module.zxStorage.writesDone);
  await typeKeys(page, name);
  await pressKey(page, 'Enter');
  await page.waitForFunction((n) => Module.zxStorage.writesDone > n, { timeout: 20000, polling: 100 }, before);
}

// The tables a fresh page of the profile finds.
async function storedTables(ctx) {
  const page = await openGame(ctx);
  const tables = await page.evaluate((files) => {
    const out = {};
    for (const [mode, file] of Object.entries(files)) {
      try {
        out[mode] = new TextDecoder().decode(Module.FS.readFile(file));
      } catch (e) {
        out[mode] = null;
      }
    }
    return out;
  }, TABLE_FILE);
  assert.deepEqual(page.errors, []);
  return tables;
}

// The table after the names, in the order saved, each took a row with 0 points.
function tableAfter(mode, savedNames) {
  const names = mode === 'classic' ? NAMES : CAMPAIGN_NAMES;
  const scores = mode === 'classic' ? SCORES : ['-10', '-20', '-30', '-40'];
  const n = names.length,
    k = savedNames.length;
  return [...savedNames, ...names.slice(0, n - k), ...savedNames.map(() => '0'), ...scores.slice(0, n - k)]
    .map((f) => f + '\r\n')
    .join('');
}

// Every page reaches name entry first; then they save in the order given. A row saved
// meanwhile by another page stays, equal scores below the one saved first, and a page
// saving one table never removes the other.
const PAGE_RUNS = [
  { what: 'two pages, classic, the later one saving first', modes: ['classic', 'classic'], order: [1, 0] },
  { what: 'two pages, classic, the first one saving first', modes: ['classic', 'classic'], order: [0, 1] },
  { what: 'two pages, campaign then classic', modes: ['campaign', 'classic'], order: [0, 1] },
  { what: 'two pages, classic then campaign', modes: ['campaign', 'classic'], order: [1, 0] },
  {
    what: 'three pages, campaign and classic between the classic ones',
    modes: ['classic', 'campaign', 'classic'],
    order: [2, 1, 0],
  },
];
for (const run of PAGE_RUNS) {
  test(`${run.what}: every row and both tables stay`, async () => {
    const ctx = await browser.createBrowserContext();
    const pages = [];
    for (const mode of run.modes) pages.push(await pageInNameEntry(ctx, mode));
    const saved = { classic: [], campaign: [] };
    for (const i of run.order) {
      const name = 'PAGE' + 'ABC'[i];
      await saveName(pages[i], name);
      saved[pages[i].mode].push(name);
    }
    for (const page of pages) assert.deepEqual(page.errors, []);
    const tables = await storedTables(ctx);
    for (const mode of ['classic', 'campaign']) {
      if (saved[mode].length === 0) {
        assert.equal(tables[mode], null, `no ${mode} table was saved`);
      } else {
        assert.equal(tables[mode], tableAfter(mode, saved[mode]), `the ${mode} table`);
      }
    }
    await ctx.close();
  });
}
