// The web edition on a touch screen: phone profiles of headless Chromium, touched through
// puppeteer-core (page.touchscreen) and the DevTools protocol's touch points (several
// fingers at once). Run by tests/web/run.sh.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { puppeteer, startBrowser, openGame } = require('./harness');
const { waitFrames, waitContext } = require('./lib');

const PHONE = puppeteer.KnownDevices['Pixel 5'];
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

let run;
before(async () => {
  run = await startBrowser();
});
after(async () => {
  if (run) await run.stop();
});

async function phonePage(device = PHONE, beforeLoad) {
  const ctx = await run.browser.createBrowserContext();
  const page = await openGame(ctx, run.baseUrl, { device, beforeLoad });
  page.cdp = await page.target().createCDPSession();
  return { ctx, page };
}

// Where the page put the canvas and each control, in CSS pixels.
async function layoutOf(page) {
  return page.evaluate(() => {
    const box = (id) => {
      const el = document.getElementById(id);
      if (!el || el.offsetParent === null) return null;
      const r = el.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, w: r.width, h: r.height };
    };
    const c = document.getElementById('canvas'),
      d = devicePixelRatio;
    return {
      w: innerWidth,
      h: innerHeight,
      touch: document.body.classList.contains('zx-touch'),
      // The picture in device pixels, and the canvas's own width behind it.
      device: {
        left: c.getBoundingClientRect().left * d,
        top: c.getBoundingClientRect().top * d,
        width: c.getBoundingClientRect().width * d,
        backing: c.width,
        smooth: c.classList.contains('smooth'),
      },
      canvas: box('canvas'),
      cross: box('touch-cross'),
      ok: box('touch-ok'),
      back: box('touch-back'),
      pause: box('touch-pause'),
    };
  });
}

// A point on one arm of the cross, or the middle of a button.
async function pointOf(page, control) {
  const l = await layoutOf(page);
  if (['left', 'right', 'up', 'down'].includes(control)) {
    const c = l.cross,
      x = (c.left + c.right) / 2,
      y = (c.top + c.bottom) / 2,
      arm = c.w / 3;
    const d = { left: [-arm, 0], right: [arm, 0], up: [0, -arm], down: [0, arm] }[control];
    return { x: x + d[0], y: y + d[1] };
  }
  const b = l[control];
  return { x: (b.left + b.right) / 2, y: (b.top + b.bottom) / 2 };
}

async function tap(page, control) {
  const p = await pointOf(page, control);
  await page.touchscreen.tap(p.x, p.y);
}

// Fingers held on the screen through the DevTools protocol: each entry is [id, control].
async function touchPoints(page, fingers) {
  const out = [];
  for (const [id, control] of fingers) out.push({ ...(await pointOf(page, control)), id });
  return out;
}
async function fingersDown(page, fingers) {
  await page.cdp.send('Input.dispatchTouchEvent', {
    type: 'touchStart',
    touchPoints: await touchPoints(page, fingers),
  });
}
async function fingersUp(page, fingers) {
  await page.cdp.send('Input.dispatchTouchEvent', {
    type: 'touchEnd',
    touchPoints: await touchPoints(page, fingers),
  });
}

// The classic field as the canvas shows it: 20 rows of 10 cells, true where a tile is,
// and whether a full row is flashing before it goes. Empty cells have the colour the
// field had when the game began.
async function readField(page) {
  return page.evaluate(() => {
    const d = Module.zxHost.ctx.getImageData(0, 0, 640, 480).data;
    const at = (x, y) => {
      const i = 4 * (y * 640 + x);
      return (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
    };
    const centre = (c, r) => at(95 + (c - 1) * 17 + 8, 80 + r * 17 + 8);
    if (window.zxEmptyCell === undefined) window.zxEmptyCell = centre(1, 20);
    const rows = [];
    let flashing = false;
    for (let r = 1; r <= 20; r++) {
      const row = [];
      let flash = 0;
      for (let c = 1; c <= 10; c++) {
        const v = centre(c, r);
        row.push(v !== window.zxEmptyCell);
        if (v === 0xff0000 || v === 0x370000) flash++;
      }
      if (flash === 10) flashing = true;
      rows.push(row);
    }
    return { rows, flashing };
  });
}

// Cells [col, row] (from 1) filled in the field but not in settled.
function newCells(field, settled) {
  const out = [];
  for (let r = 1; r <= 20; r++)
    for (let c = 1; c <= 10; c++) if (field.rows[r - 1][c - 1] && !settled.has(`${c},${r}`)) out.push([c, r]);
  return out;
}
const leftOf = (cells) => Math.min(...cells.map(([c]) => c));
const topOf = (cells) => Math.min(...cells.map(([, r]) => r));
function shapeOf(cells) {
  const c0 = leftOf(cells),
    r0 = topOf(cells);
  return cells.map(([c, r]) => [c - c0, r - r0]).sort((a, b) => a[0] - b[0] || a[1] - b[1]);
}
const sameShape = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// Waits until see(field) gives something, reading the canvas as the game draws it.
async function watch(page, see, ms = 3000) {
  const end = Date.now() + ms;
  for (;;) {
    const field = await readField(page);
    const seen = see(field);
    if (seen || Date.now() > end) return seen;
    await pause(15);
  }
}

// Menu to classic game by taps: the cross's Down to PLAY CLASSIC, then OK; resolves once
// the field has slid in and shows its first piece.
async function startClassicByTaps(page) {
  await page.waitForFunction(() => Module.zxHost.pumps > 80, { polling: 100 }); // the menu has slid in
  await tap(page, 'down');
  await waitFrames(page, 2);
  await tap(page, 'ok');
  await waitContext(page, 'Play'); // the menu has slid out
  await page.waitForFunction(
    () => {
      const d = Module.zxHost.ctx.getImageData(95 + 8, 80 + 20 * 17 + 8, 154, 1).data;
      return d[0] + d[1] + d[2] > 0 && d[0] === d[4 * 153] && d[1] === d[4 * 153 + 1] && d[2] === d[4 * 153 + 2];
    },
    { polling: 50, timeout: 10000 },
  );
  await waitFrames(page, 2); // OK seen let go
}

// Where a shape (cells from its top-left) comes to rest when dropped at column left, and
// how good that is: lines made count most, then low, even stacks without holes.
function drop(settled, shape, left) {
  let top = 1;
  const fits = (t) =>
    shape.every(([dc, dr]) => {
      const c = left + dc,
        r = t + dr;
      return c >= 1 && c <= 10 && r <= 20 && !settled.has(`${c},${r}`);
    });
  if (!fits(top)) return null;
  while (fits(top + 1)) top++;
  const cells = shape.map(([dc, dr]) => [left + dc, top + dr]);
  const filled = new Set([...settled, ...cells.map(([c, r]) => `${c},${r}`)]);
  let lines = 0,
    holes = 0,
    height = 0,
    bumps = 0,
    last = -1;
  for (let r = 1; r <= 20; r++) {
    let n = 0;
    for (let c = 1; c <= 10; c++) if (filled.has(`${c},${r}`)) n++;
    if (n === 10) lines++;
  }
  for (let c = 1; c <= 10; c++) {
    let h = 0,
      roof = false;
    for (let r = 1; r <= 20; r++) {
      if (filled.has(`${c},${r}`)) {
        if (!roof) h = 21 - r;
        roof = true;
      } else if (roof) holes++;
    }
    height += h;
    if (last >= 0) bumps += Math.abs(h - last);
    last = h;
  }
  return { cells, lines, score: 0.76 * lines - 0.51 * height - 0.36 * holes - 0.18 * bumps };
}

// Taps control until the falling piece (cells not in settled) shows what done wants.
async function tapUntil(page, settled, control, done) {
  for (let attempt = 0; attempt < 6; attempt++) {
    await tap(page, control);
    const seen = await watch(
      page,
      (f) => {
        const p = newCells(f, settled);
        return p.length === 4 && done(p) ? p : null;
      },
      400,
    );
    if (seen) {
      await waitFrames(page, 2); // a frame with the control let go: the next tap is a new press
      return seen;
    }
  }
  throw new Error(`tapping ${control} did not get the piece there`);
}

// The controls and the picture on a touch screen held upright or lying: all on the screen,
// none over another, thumb-sized, the controls under or beside the picture, and the picture
// laid out as on any page (4:3, the largest the room left allows, sharp).
function checkTouchLayout(l, name, held) {
  const what = `${name}: ${JSON.stringify(l)}`;
  assert.equal(l.touch, true, what);
  const controls = ['cross', 'ok', 'back', 'pause'];
  const boxes = ['canvas', ...controls].map((k) => [k, l[k]]);
  for (const [k, b] of boxes) {
    assert.ok(b, `${name}: no ${k}`);
    assert.ok(
      b.left >= 0 && b.top >= 0 && b.right <= l.w + 0.5 && b.bottom <= l.h + 0.5,
      `${k} off the screen, ${what}`,
    );
  }
  for (const k of ['ok', 'back', 'pause']) assert.ok(Math.min(l[k].w, l[k].h) >= 44, `${k} too small, ${what}`);
  assert.ok(l.cross.w / 3 >= 44, `the cross's arms too small, ${what}`);
  for (let i = 0; i < boxes.length; i++)
    for (let j = i + 1; j < boxes.length; j++) {
      const [a, p] = boxes[i],
        [b, q] = boxes[j];
      const apart = p.right <= q.left || q.right <= p.left || p.bottom <= q.top || q.bottom <= p.top;
      assert.ok(apart, `${a} overlaps ${b}, ${what}`);
    }
  assert.ok(Math.abs(l.canvas.w * 3 - l.canvas.h * 4) < 4, `the picture is not 4:3, ${what}`);
  const d = l.device;
  if (d.smooth)
    assert.ok(d.backing % 640 === 0 && d.backing >= d.width - 0.5, `the picture is enlarged smoothly, ${what}`);
  else
    assert.ok(
      Math.abs(d.left - Math.round(d.left)) < 0.05 && Math.abs(d.top - Math.round(d.top)) < 0.05,
      `whole pixels that start between device pixels, ${what}`,
    );
  if (held === 'upright') {
    assert.ok(l.canvas.w >= 0.95 * l.w, `the picture does not span the screen, ${what}`);
    for (const k of controls) assert.ok(l[k].top >= l.canvas.bottom, `${k} not under the picture, ${what}`);
  } else {
    assert.ok(l.canvas.w >= 0.45 * l.w, `the picture is small, ${what}`);
    assert.ok(l.cross.right <= l.canvas.left, `the cross not left of the picture, ${what}`);
    for (const k of ['ok', 'back', 'pause']) assert.ok(l[k].left >= l.canvas.right, `${k} not right of it, ${what}`);
    // All the room between the controls, or all the height.
    const room = Math.min(l.ok.left, l.back.left, l.pause.left) - l.cross.right;
    assert.ok(l.canvas.h >= 0.95 * l.h || l.canvas.w >= 0.85 * room, `the picture does not fill its room, ${what}`);
  }
}

test('the controls show on a touch screen only, thumb-sized, under the picture upright and beside it lying', async () => {
  // A desktop browser: the page stays as it was (the picture fills the window), until a
  // first touch arrives; then the controls take their room and the picture the rest.
  {
    const { ctx, page } = await phonePage(null);
    let l = await layoutOf(page);
    assert.deepEqual([l.touch, l.cross, l.ok, l.canvas.w, l.canvas.h], [false, null, null, 1000, 750]);
    await page.cdp.send('Input.dispatchTouchEvent', {
      type: 'touchStart',
      touchPoints: [{ x: 500, y: 300, id: 0 }],
    });
    await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    l = await layoutOf(page);
    assert.equal(l.touch, true, 'a touch on a desktop page brings the controls');
    checkTouchLayout(l, 'a desktop window touched', 'lying');
    assert.deepEqual(page.errors, []);
    await ctx.close();
  }
  const phones = [
    ['Pixel 5', 'upright'],
    ['iPhone 13', 'upright'],
    ['Pixel 5 landscape', 'lying'],
    ['iPhone SE landscape', 'lying'],
  ];
  for (const [name, held] of phones) {
    const { ctx, page } = await phonePage(puppeteer.KnownDevices[name]);
    const l = await layoutOf(page);
    checkTouchLayout(l, name, held);
    // A swipe over the picture and one over the cross, then a pinch: the page neither
    // scrolls nor zooms.
    for (const from of [
      [l.canvas.left + 60, l.canvas.bottom - 10],
      [l.cross.left + 10, l.cross.bottom - 10],
    ]) {
      await page.touchscreen.touchStart(from[0], from[1]);
      for (let i = 1; i <= 8; i++) await page.touchscreen.touchMove(from[0] + 5 * i, from[1] - 25 * i);
      await page.touchscreen.touchEnd();
    }
    const cx = (l.canvas.left + l.canvas.right) / 2,
      cy = (l.canvas.top + l.canvas.bottom) / 2;
    await page.cdp.send('Input.dispatchTouchEvent', {
      type: 'touchStart',
      touchPoints: [
        { x: cx - 20, y: cy, id: 0 },
        { x: cx + 20, y: cy, id: 1 },
      ],
    });
    for (let i = 1; i <= 8; i++)
      await page.cdp.send('Input.dispatchTouchEvent', {
        type: 'touchMove',
        touchPoints: [
          { x: cx - 20 - 12 * i, y: cy, id: 0 },
          { x: cx + 20 + 12 * i, y: cy, id: 1 },
        ],
      });
    await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await pause(300);
    const still = await page.evaluate(() => ({
      x: scrollX,
      y: scrollY,
      scale: visualViewport.scale,
      selected: String(getSelection()),
      wider: document.documentElement.scrollWidth > innerWidth,
      taller: document.documentElement.scrollHeight > innerHeight,
    }));
    assert.deepEqual(still, { x: 0, y: 0, scale: 1, selected: '', wider: false, taller: false }, name);
    assert.deepEqual(page.errors, []);
    await ctx.close();
  }
  // Turned on its side and back: the picture and the controls follow at once.
  const { ctx, page } = await phonePage();
  const v = PHONE.viewport;
  for (const [width, height, held] of [
    [v.height, v.width, 'lying'],
    [v.width, v.height, 'upright'],
  ]) {
    await page.setViewport({ ...v, width, height, isLandscape: held === 'lying' });
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
    checkTouchLayout(await layoutOf(page), `Pixel 5 turned ${held}`, held);
  }
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('a classic game is played to a cleared line by taps alone', { timeout: 240000 }, async () => {
  const { ctx, page } = await phonePage();
  await startClassicByTaps(page);
  const settled = new Set();
  const turns = new Map(); // a piece's shape as it comes: its shapes turn by turn
  let cleared = false;
  for (let piece = 0; piece < 40 && !cleared; piece++) {
    let cells = await watch(page, (f) => {
      const p = newCells(f, settled);
      return p.length === 4 ? p : null;
    });
    assert.ok(cells, `piece ${piece} did not come`);
    // Learn how this piece turns (once per kind): Up until it looks as it came.
    const key = JSON.stringify(shapeOf(cells));
    if (!turns.has(key)) {
      const shapes = [shapeOf(cells)];
      for (let k = 0; k < 3; k++) {
        const before = shapeOf(cells);
        let after = null;
        try {
          cells = await tapUntil(page, settled, 'up', (p) => !sameShape(shapeOf(p), before));
          after = shapeOf(cells);
        } catch (e) {
          break;
        } // it does not turn
        if (sameShape(after, shapes[0])) break;
        shapes.push(after);
      }
      if (shapes.length > 1 && !sameShape(shapeOf(cells), shapes[0]))
        cells = await tapUntil(page, settled, 'up', (p) => sameShape(shapeOf(p), shapes[0]));
      turns.set(key, shapes);
    }
    const shapes = turns.get(key);
    let best = null;
    shapes.forEach((shape, turn) => {
      for (let left = 1; left <= 10; left++) {
        const d = drop(settled, shape, left);
        if (d && (!best || d.score > best.score)) best = { ...d, turn, left };
      }
    });
    assert.ok(best, 'no place for the piece');
    for (let k = 1; k <= best.turn; k++)
      cells = await tapUntil(page, settled, 'up', (p) => sameShape(shapeOf(p), shapes[k]));
    while (leftOf(cells) !== best.left) {
      const want = leftOf(cells) + (best.left < leftOf(cells) ? -1 : 1);
      cells = await tapUntil(page, settled, best.left < leftOf(cells) ? 'left' : 'right', (p) => leftOf(p) === want);
    }
    // Down held until the piece lies in the field and the next one came, or its row flashes.
    await fingersDown(page, [[0, 'down']]);
    const landed = await watch(
      page,
      (f) => (f.flashing ? 'flash' : newCells(f, settled).length >= 8 ? 'landed' : null),
      8000,
    );
    await fingersUp(page, [[0, 'down']]);
    assert.ok(landed, `piece ${piece} never landed`);
    if (landed === 'flash') {
      cleared = true;
      // After the flash the rows above came down: ten tiles fewer a line.
      await watch(page, (f) => !f.flashing, 4000);
      // Read once the sparks over the removed rows have died down (they cover tiles) and
      // the field holds whole lines fewer, or as it is after 5 s.
      const tilesNow = (f) => newCells(f, new Set()).length - 4; // less the next piece
      const whole = (n) => (settled.size + 4 - n) / 10 >= 1 && Number.isInteger((settled.size + 4 - n) / 10);
      const now =
        (await watch(page, (f) => (whole(tilesNow(f)) ? tilesNow(f) : null), 5000)) ??
        tilesNow(await readField(page));
      const lines = (settled.size + 4 - now) / 10;
      assert.ok(lines >= 1 && Number.isInteger(lines), `tiles before ${settled.size + 4}, after ${now}`);
    } else {
      // The four lowest new tiles are the landed piece; the rest is the next one.
      const fresh = newCells(await readField(page), settled).sort((a, b) => b[1] - a[1]);
      for (const [c, r] of best.cells) settled.add(`${c},${r}`);
      const seen = new Set(fresh.slice(0, 4).map(([c, r]) => `${c},${r}`));
      assert.deepEqual(
        [...seen].sort(),
        best.cells.map(([c, r]) => `${c},${r}`).sort(),
        `piece ${piece} landed elsewhere`,
      );
    }
  }
  assert.ok(cleared, 'no line was cleared');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

test('one finger holds the drop while another moves the piece; Back and OK answer the quit question', async () => {
  const { ctx, page } = await phonePage();
  await startClassicByTaps(page);
  // The keys each frame read, as the pump passed them to the game.
  await page.evaluate(() => {
    const zx = Module.zxHost,
      add = zx.touch.addKeys;
    window.zxKeys = [];
    zx.touch.addKeys = (out) => {
      add(out);
      window.zxKeys.push([out[80], out[75], out[0xc5]]);
    };
  });
  const start = await watch(page, (f) => {
    const p = newCells(f, new Set());
    return p.length === 4 ? p : null;
  });
  // Held and let go for some frames each, as fingers are.
  await fingersDown(page, [[0, 'down']]);
  for (let k = 0; k < 2; k++) {
    await waitFrames(page, 9);
    await fingersDown(page, [
      [0, 'down'],
      [1, 'left'],
    ]);
    await waitFrames(page, 4);
    await fingersUp(page, [[1, 'left']]);
  }
  await waitFrames(page, 9);
  const framesBeforeEnd = await page.evaluate(() => window.zxKeys.length); // read first: never more than the field shows
  const end = newCells(await readField(page), new Set());
  await fingersUp(page, [[0, 'down']]);
  await tap(page, 'pause');
  await waitFrames(page, 2);
  const keys = await page.evaluate(() => window.zxKeys);
  assert.ok(
    keys.some(([, , paused]) => paused),
    'Pause pressed',
  );

  const first = keys.findIndex(([down]) => down),
    last = keys.length - 1 - [...keys].reverse().findIndex(([down]) => down);
  const during = keys.slice(first, last + 1);
  assert.ok(
    during.every(([down]) => down),
    `Down let go while the other finger came and went: ${JSON.stringify(during)}`,
  );
  const presses = during
    .map(([, left]) => (left ? 'L' : '.'))
    .join('')
    .split(/\.+/)
    .filter((s) => s);
  assert.equal(presses.length, 2, 'two presses of Left, each while Down was held');
  assert.equal(end.length, 4);
  // A press moves once, again after 4 more frames and then every 5: a slow machine may
  // hold a 60 ms touch long enough for the repeat, so count from the frames the game saw.
  const moves = presses.reduce((sum, run) => sum + 1 + Math.floor(run.length / 5), 0);
  assert.equal(
    leftOf(start) - leftOf(end),
    moves,
    `moved left once a press (and once a repeat): ${presses.map((r) => r.length)} frames`,
  );
  // Held Down drops a row every 3 frames; gravity alone would not make two rows here.
  const heldFrames = framesBeforeEnd - first;
  assert.ok(
    topOf(end) - topOf(start) >= Math.floor(heldFrames / 3) - 2 && topOf(end) - topOf(start) >= 4,
    `fell ${topOf(end) - topOf(start)} rows in ${heldFrames} frames`,
  );

  // Back in play asks QUIT(Y/N)?, where OK is YES: the game ends.
  await tap(page, 'back');
  await page.waitForFunction(() => Module.zxHost.context === 2, { timeout: 5000, polling: 50 });
  await tap(page, 'ok');
  await page.waitForFunction(() => Module.zxHost.context !== 2, { timeout: 5000, polling: 50 });
  assert.notEqual(await page.evaluate(() => Module.zxHost.context), 1, 'the game went on');
  assert.deepEqual(page.errors, []);
  await ctx.close();
});

// A classic table whose every score a lost game with no lines beats.
const NAMES = ['AAA', 'BBB', 'CCC', 'DDD', 'EEE', 'FFF', 'GGG', 'HHH', 'III', 'JJJ'];
const TABLE = [...NAMES, ...NAMES.map((_, i) => String(-10 * (i + 1)))].map((f) => f + '\r\n').join('');

test("name entry brings up the phone's keyboard and its letters reach the name", { timeout: 120000 }, async () => {
  const { ctx, page } = await phonePage();
  await page.evaluate((table) => Module.FS.writeFile('/scores/classic_score_file.dat', table), TABLE);
  await startClassicByTaps(page);
  assert.notEqual(await page.evaluate(() => document.activeElement.id), 'touch-text', 'no keyboard in play');
  await fingersDown(page, [[0, 'down']]);
  await page.waitForFunction(() => Module.zxHost.typedReads > 0, { timeout: 90000, polling: 100 });
  await fingersUp(page, [[0, 'down']]);
  await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'touch-text', {
    timeout: 5000,
  });
  await waitFrames(page, 2);
  // Each change to the field read by the game's frames before the next.
  const typed = async (text) => {
    await page.cdp.send('Input.insertText', { text });
    await waitFrames(page, 3);
  };
  // A letter as a phone keyboard sends it; then a word it composes and commits; Back
  // deletes the last letter; one more letter.
  await typed('z');
  for (const t of ['o', 'oe']) {
    await page.cdp.send('Input.imeSetComposition', { text: t, selectionStart: t.length, selectionEnd: t.length });
    await waitFrames(page, 3);
  }
  await typed('oe');
  await tap(page, 'back');
  await waitFrames(page, 3);
  await typed('X');
  // A letter, then the phone keyboard's own Backspace taking it out of the field.
  await typed('q');
  await page.evaluate(() => document.execCommand('delete'));
  await waitFrames(page, 3);
  // The player put the keyboard away: KEYS (the Pause button here) brings it back.
  await page.evaluate(() => document.activeElement.blur());
  assert.equal(await page.$eval('#touch-pause', (e) => e.textContent), 'KEYS');
  await tap(page, 'pause');
  await page.waitForFunction(() => document.activeElement.id === 'touch-text', { timeout: 2000 });
  await tap(page, 'ok');
  await page.waitForFunction(() => Module.zxStorage.writesDone >= 1, { timeout: 20000, polling: 100 });
  const saved = await page.evaluate(() =>
    new TextDecoder().decode(Module.FS.readFile('/scores/classic_score_file.dat')),
  );
  assert.equal(saved.split('\r\n')[0].toUpperCase(), 'ZOX');
  // The name is in: the keyboard goes away again.
  await page.waitForFunction(() => document.activeElement.id !== 'touch-text', { timeout: 5000 });
  // PLAY AGAIN(Y/N)? OK and Back are YES and NO there; NO goes back to the menu.
  await waitContext(page, 'Question');
  await waitFrames(page, 2);
  const labels = await page.evaluate(() =>
    ['touch-ok', 'touch-back'].map((id) => document.getElementById(id).textContent),
  );
  assert.deepEqual(labels, ['YES', 'NO']);
  await tap(page, 'back');
  await page.waitForFunction(() => Module.zxHost.context === 0, { timeout: 10000, polling: 50 });
  assert.deepEqual(page.errors, []);
  await ctx.close();
});
