// The page side of the web host (platform/web/web_host.js) on its own, without a browser:
// the library is loaded into a bare context whose window, document, pads, clock and Web
// Locks the test plays, and the game's calls (pump, pads, typed keys, the save lock) are
// made as the module would make them. Needs no build; tests/web/run.sh runs it with the rest.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const source = fs.readFileSync(path.join(__dirname, '..', '..', 'platform', 'web', 'web_host.js'), 'utf8');
// The page's key table, as the build writes it from the rows both hosts share.
const keyRows = fs.readFileSync(path.join(__dirname, '..', '..', 'platform', 'key_codes.inc'), 'utf8');
const setOne = {};
for (const m of keyRows.matchAll(/^ZX_KEY\(\w+, (\w+), (0x[0-9A-Fa-f]+|\d+)\)$/gm)) setOne[m[1]] = Number(m[2]);

// Set-1 codes.
const K = { Esc: 1, A: 30, Y: 21, Enter: 28, Up: 72, Left: 75, Right: 77, Down: 80 };

// Web Locks shared by the tabs of one browser: one holder at a time, the others queued.
function lockManager() {
  let holder = null;
  const queue = [];
  const grantNext = () => {
    if (holder || queue.length === 0) return;
    holder = queue.shift();
    Promise.resolve(holder.callback()).then(() => {
      holder = null;
      grantNext();
    });
  };
  return {
    request(name, callback) {
      return new Promise((resolve) => {
        queue.push({ callback: () => Promise.resolve(callback()).then(resolve) });
        grantNext();
      });
    },
  };
}

// One tab: the page's library loaded, its host installed, a virtual clock for its timers.
function openTab(locks = lockManager()) {
  const listeners = { window: {}, document: {} };
  const eventTarget = (name, extra) =>
    Object.assign(
      {
        addEventListener(type, fn) {
          (listeners[name][type] = listeners[name][type] || []).push(fn);
        },
      },
      extra,
    );
  const canvas = () => ({
    width: 0,
    height: 0,
    style: {},
    classList: { toggle() {} },
    getContext: () => ({ drawImage() {}, putImageData() {}, imageSmoothingEnabled: false }),
    parentElement: { getBoundingClientRect: () => ({ left: 0, top: 0, width: 640, height: 480 }) },
  });
  const tab = { pads: [], now: 0, timers: [], woken: [] };
  const library = {};
  const context = {
    mergeInto: (lib, entries) => Object.assign(lib, entries),
    LibraryManager: { library },
    window: eventTarget('window', { devicePixelRatio: 1 }),
    document: eventTarget('document', {
      hidden: false,
      fullscreenElement: null,
      getElementById: () => null,
      createElement: canvas,
    }),
    navigator: { getGamepads: () => tab.pads, locks },
    performance: { now: () => tab.now, mark() {} },
    setTimeout: (fn, ms) => tab.timers.push({ at: tab.now + ms, fn }),
    Asyncify: { handleSleep: (start) => start((value) => tab.woken.push(value)) },
    HEAPU8: new Uint8Array(512),
    zxSetOne: setOne,
    Module: { canvas: canvas() },
    zxTouch: {
      install(zx) {
        zx.touch = { on: false, releaseAll() {}, addKeys() {}, textInput() {} };
      },
      hints: { padUsed() {} },
    },
  };
  vm.createContext(context);
  vm.runInContext(source, context);
  context.zxHostState = library.$zxHostState;
  library.zxHostOpen(0);
  tab.lib = library;
  tab.host = context.Module.zxHost;
  tab.context = context;
  const fire = (name, type, e) => (listeners[name][type] || []).forEach((fn) => fn(e));
  tab.key = (type, code, key, more = {}) =>
    fire(
      'window',
      type,
      Object.assign(
        {
          code,
          key,
          repeat: false,
          ctrlKey: false,
          metaKey: false,
          altKey: false,
          shiftKey: false,
          keyCode: 0,
          preventDefault() {},
        },
        more,
      ),
    );
  tab.blur = () => fire('window', 'blur', {});
  tab.hide = (hidden) => {
    context.document.hidden = hidden;
    fire('document', 'visibilitychange', {});
  };
  // One frame's pump, as the game makes it: the keys held and the flags.
  tab.pump = () => {
    const flags = library.zxHostPump(0);
    return { flags, held: (code) => context.HEAPU8[code] === 1 };
  };
  tab.typed = () => {
    const out = [];
    for (let c = library.zxHostTakeTyped(); c >= 0; c = library.zxHostTakeTyped()) out.push(c);
    return out;
  };
  tab.advance = (ms) => {
    tab.now += ms;
    const due = tab.timers.filter((t) => t.at <= tab.now);
    tab.timers = tab.timers.filter((t) => t.at > tab.now);
    due.forEach((t) => t.fn());
  };
  return tab;
}

const settle = () => new Promise((resolve) => setImmediate(resolve));

test('keys held when the page loses focus or is hidden are released, and stay released on return', () => {
  const ways = [
    { what: 'the window loses focus', away: (t) => t.blur(), back: () => {} },
    { what: 'the tab is hidden', away: (t) => t.hide(true), back: (t) => t.hide(false) },
  ];
  for (const way of ways) {
    const tab = openTab();
    tab.key('keydown', 'ArrowLeft', 'ArrowLeft');
    tab.key('keydown', 'KeyA', 'a');
    assert.ok(tab.pump().held(K.Left), way.what);
    way.away(tab);
    const away = tab.pump();
    assert.equal(away.held(K.Left), false, `${way.what}: Left released`);
    assert.equal(away.held(K.A), false, `${way.what}: A released`);
    assert.ok(away.flags & 2, `${way.what}: the game hears it, as a lost focus`);
    way.back(tab);
    // The key-up happened elsewhere and is never seen: nothing is held on return.
    for (let frame = 0; frame < 3; frame++) assert.equal(tab.pump().held(K.Left), false, `${way.what}: back`);
  }
});

test("the browser's own key repeats are no new presses; a tap between two frames counts once", () => {
  // down, rep (a browser repeat), up, and | for a frame's pump; frames: Down held in each.
  const cases = [
    {
      what: 'held, repeating, released before the next frame',
      script: 'down | rep rep up |',
      frames: [true, false],
    },
    { what: 'repeats alone, then released', script: 'rep rep up |', frames: [false] },
    { what: 'a tap shorter than a frame', script: 'down up | |', frames: [true, false] },
    { what: 'held across frames, repeating', script: 'down | rep | rep |', frames: [true, true, true] },
  ];
  for (const c of cases) {
    const tab = openTab();
    tab.pump();
    const frames = [];
    for (const step of c.script.split(' ')) {
      if (step === '|') frames.push(tab.pump().held(K.Down));
      else tab.key(step === 'up' ? 'keyup' : 'keydown', 'ArrowDown', 'ArrowDown', { repeat: step === 'rep' });
    }
    assert.deepEqual(frames, c.frames, c.what);
  }
});

test('Ctrl or Cmd with a letter types nothing into a name; the letter alone or with Shift does', () => {
  const cases = [
    { what: 'a', key: 'a', more: {}, typed: [97] },
    { what: 'Shift+A', key: 'A', more: { shiftKey: true }, typed: [65] },
    { what: 'Ctrl+A', key: 'a', more: { ctrlKey: true }, typed: [] },
    { what: 'Cmd+A', key: 'a', more: { metaKey: true }, typed: [] },
    { what: 'Ctrl+Shift+A', key: 'A', more: { ctrlKey: true, shiftKey: true }, typed: [] },
    { what: 'Cmd+V', key: 'v', more: { metaKey: true }, typed: [] },
  ];
  for (const c of cases) {
    const tab = openTab();
    tab.key('keydown', 'Key' + c.key.toUpperCase(), c.key, c.more);
    tab.pump();
    assert.deepEqual(tab.typed(), c.typed, c.what);
  }
});

test("any key on the keyboard tells the game the keyboard was used last (name entry hides the pad's picker)", () => {
  const keys = [
    ['KeyA', 'a', {}],
    ['ArrowUp', 'ArrowUp', {}],
    ['Enter', 'Enter', {}],
    ['KeyC', 'c', { ctrlKey: true }],
  ];
  for (const [code, key, more] of keys) {
    const tab = openTab();
    assert.equal(tab.pump().flags & 4, 0, 'nothing pressed yet');
    tab.key('keydown', code, key, more);
    assert.ok(tab.pump().flags & 4, code);
    assert.equal(tab.pump().flags & 4, 0, `${code}: told once`);
  }
  // A lost focus is no key.
  const tab = openTab();
  tab.blur();
  assert.equal(tab.pump().flags & 4, 0);
});

// Pad bits: Up 1, Down 2, Left 4, Right 8.
test('the stick counts from exactly half its travel, the same every way, and down is never also Up', () => {
  const ways = [
    ['up', 0, -1, 1],
    ['down', 0, 1, 2],
    ['left', -1, 0, 4],
    ['right', 1, 0, 8],
  ];
  const leans = [
    [0, false],
    [0.45, false],
    [0.4999, false],
    [0.5, true],
    [0.5001, true],
    [1, true],
  ];
  for (const [what, dx, dy, bit] of ways)
    for (const [lean, counts] of leans) {
      const tab = openTab();
      tab.pads = [{ connected: true, axes: [dx * lean, dy * lean], buttons: [] }];
      assert.equal(tab.lib.zxHostPadButtons(), counts ? bit : 0, `${what} at ${lean}`);
    }
  const cases = [
    [0, 0.5, 2],
    [0, 1, 2],
    [0.5, 0.5, 2 | 8],
    [-0.5, 0.5, 2 | 4],
    [1, 1, 2 | 8],
    [-1, 1, 2 | 4],
    [0.3, 1, 2],
    [-0.3, 1, 2],
    [0.7, -0.7, 1 | 8],
    [-0.7, -0.7, 1 | 4],
  ];
  for (const [x, y, bits] of cases) {
    const tab = openTab();
    tab.pads = [{ connected: true, axes: [x, y], buttons: [] }];
    assert.equal(tab.lib.zxHostPadButtons(), bits, `stick at ${x}, ${y}`);
  }
});

test("a save waits for another tab's lock as long as that tab saves, and gives up only on a stuck one", async () => {
  const cases = [
    { what: 'released after 1 s', releaseAt: 1000, wokenAt: 1000, held: 1 },
    { what: 'released after 4.5 s', releaseAt: 4500, wokenAt: 4500, held: 1 },
    { what: 'never released', releaseAt: -1, wokenAt: 5000, held: 0 },
  ];
  for (const c of cases) {
    const locks = lockManager();
    const first = openTab(locks),
      second = openTab(locks);
    first.lib.zxStorageLock();
    await settle();
    assert.deepEqual(first.woken, [1], `${c.what}: the first tab holds the lock`);
    second.lib.zxStorageLock();
    await settle();
    let wokenAt = -1;
    for (let t = 250; t <= 8000 && wokenAt < 0; t += 250) {
      if (t === c.releaseAt) first.lib.zxStorageUnlock();
      second.advance(250);
      await settle();
      if (second.woken.length) wokenAt = t;
    }
    assert.equal(wokenAt, c.wokenAt, c.what);
    assert.deepEqual(second.woken, [c.held], c.what);
    second.lib.zxStorageUnlock();
    first.lib.zxStorageUnlock();
  }
});

// ---- The score folder and the browser's storage -----------------------------------------

// The browser's storage shared by the tabs (path -> record), and a tab's own copy of the
// score folder (path -> bytes), through the library's calls the host makes.
function storageTab(stored) {
  const tab = openTab();
  const copy = {};
  const store = {};
  const c = tab.context;
  c.UTF8ToString = (s) => s;
  c.PATH_FS = { resolve: (p) => (p.startsWith('/') ? p : '/scores/' + p) };
  c.FS = { isFile: (mode) => mode === 0o100644 };
  c.IDBFS = {
    DB_STORE_NAME: 'FILE_DATA',
    getDB: (mount, done) =>
      done(null, {
        transaction: () => {
          const tx = { objectStore: () => store };
          Promise.resolve()
            .then(() => Promise.resolve())
            .then(() => tx.oncomplete());
          return tx;
        },
      }),
    loadRemoteEntry: (s, p, done) => (p in stored ? done(null, stored[p]) : done(new Error('no record'))),
    storeRemoteEntry: (s, p, entry, done) => {
      stored[p] = entry;
      done(null);
    },
    loadLocalEntry: (p, done) =>
      p in copy ? done(null, { contents: copy[p], mode: 0o100644 }) : done(new Error('no file')),
    storeLocalEntry: (p, entry, done) => {
      copy[p] = entry.contents;
      done(null);
    },
  };
  const s = c.zxHostState.storage;
  s.mountPoint = '/scores';
  s.kept = true;
  tab.copy = copy;
  tab.call = async (name, arg) => {
    const before = tab.woken.length;
    tab.lib[name](arg);
    for (let i = 0; i < 20 && tab.woken.length === before; i++) await settle();
    assert.equal(tab.woken.length, before + 1, `${name} wakes the game once`);
  };
  return tab;
}

const CLASSIC = '/scores/classic_score_file.dat',
  INVASION = '/scores/invasion_score_file.dat';

test('before it reads a table a tab takes the stored one; with none stored its own copy stands', async () => {
  const cases = [
    {
      what: 'another tab stored a newer table',
      stored: { [CLASSIC]: { contents: 'NEW', mode: 0o100644 } },
      want: 'NEW',
    },
    { what: 'nothing stored yet', stored: {}, want: 'MINE' },
    {
      what: 'a folder stored under the name',
      stored: { [CLASSIC]: { contents: 'X', mode: 0o40755 } },
      want: 'MINE',
    },
  ];
  for (const c of cases) {
    const tab = storageTab(c.stored);
    tab.copy[CLASSIC] = 'MINE';
    await tab.call('zxStorageRefresh', 'classic_score_file.dat');
    assert.equal(tab.copy[CLASSIC], c.want, c.what);
  }
});

test('a save writes back the file it saved alone: the other table as another tab stored it stays', async () => {
  const stored = {
    [INVASION]: { contents: 'THEIRS', mode: 0o100644 },
    [CLASSIC]: { contents: 'OLD', mode: 0o100644 },
  };
  const tab = storageTab(stored);
  tab.copy[INVASION] = 'STALE';
  tab.copy[CLASSIC] = 'SAVED';
  await tab.call('zxStorageWriteBack', 'classic_score_file.dat');
  assert.equal(stored[CLASSIC].contents, 'SAVED');
  assert.equal(stored[INVASION].contents, 'THEIRS');
  // Files outside the score folder never go to storage.
  tab.copy['/app/graphics/graphics.bmp'] = 'SHEET';
  await tab.call('zxStorageWriteBack', '/app/graphics/graphics.bmp');
  assert.equal('/app/graphics/graphics.bmp' in stored, false);
});
