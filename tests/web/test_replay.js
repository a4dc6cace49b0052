// Replays in the browser: a link whose fragment carries a replay (#replay=, base64url)
// plays it, then the game; a damaged link is a line on the page; the ? panel's "Share it"
// gives the link of the last game played, which plays it in another page. Run by
// tests/web/run.sh with ZX_WEB_DIR (build-web).
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { startBrowser, openGame } = require('./harness');

const kept = fs.readFileSync(path.join(__dirname, '..', 'replays', 'classic.zxreplay'));
const base64url = (bytes) =>
  Buffer.from(bytes).toString('base64').replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');

let env;
before(async () => {
  env = await startBrowser();
});
after(async () => {
  if (env) await env.stop();
});

// The share of the classic field's cells (blue) in the picture: near all of the field
// while a classic game shows, little on the menu.
const fieldShare = (page) =>
  page.evaluate(() => {
    const d = Module.zxHost.ctx.getImageData(100, 150, 160, 250).data;
    let blue = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i + 2] > 120 && d[i] < 80) blue++;
    return blue / (d.length / 4);
  });
const note = (page) =>
  page.evaluate(() => {
    const n = document.getElementById('replay-note');
    return n.hidden ? '' : n.textContent;
  });
const waitField = (page, timeout = 20000) =>
  page.waitForFunction(
    () => {
      const d = Module.zxHost.ctx.getImageData(100, 150, 160, 250).data;
      let blue = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i + 2] > 120 && d[i] < 80) blue++;
      return blue / (d.length / 4) > 0.5;
    },
    { timeout, polling: 100 },
  );
const hold = async (page, key, ms = 120) => {
  await page.keyboard.down(key);
  await new Promise((r) => setTimeout(r, ms));
  await page.keyboard.up(key);
};

test('a link carrying a kept classic game plays it, and Esc goes on to the game', async () => {
  const ctx = await env.browser.createBrowserContext();
  try {
    const page = await openGame(ctx, `${env.baseUrl}#replay=${base64url(kept)}`);
    await waitField(page);
    assert.equal(await note(page), '', 'no line: the replay matched');
    assert.equal(await page.evaluate(() => location.hash), '', "the link's replay is taken out of the address");
    assert.equal(await page.evaluate(() => Module.zxHost.context), 1, 'the game being played back reads as play');
    await hold(page, 'Escape');
    await page.waitForFunction(() => Module.zxHost.context === 0, { timeout: 10000, polling: 100 });
    assert.ok((await fieldShare(page)) < 0.2, 'the menu follows');
    assert.deepEqual(page.errors, []);
  } finally {
    await ctx.close();
  }
});

// Link | the line on the page
const BAD = [
  ['#replay=AAAA', "This link's replay cannot be played: it is not a replay."],
  ['#replay=@@@', "This link's replay cannot be played: it is damaged (not base64url)."],
  [`#replay=${base64url(kept.subarray(0, 400))}`, "This link's replay cannot be played: it is damaged or truncated"],
  [
    `#replay=${base64url(Buffer.concat([Buffer.from('ZXRP\x02'), kept.subarray(5)]))}`,
    "This link's replay cannot be played: it is made by a later version of the game.",
  ],
];

test('a damaged link is one line on the page, and the game starts as usual', async () => {
  const ctx = await env.browser.createBrowserContext();
  try {
    for (const [hash, says] of BAD) {
      const page = await openGame(ctx, `${env.baseUrl}${hash}`);
      await page.waitForFunction(() => !document.getElementById('replay-note').hidden, {
        timeout: 10000,
        polling: 50,
      });
      const line = await note(page);
      assert.ok(line.startsWith(says), `${hash.slice(0, 20)}: ${line}`);
      assert.equal(await page.evaluate(() => Module.zxHost.context), 0, 'the menu, not a replay');
      assert.deepEqual(page.errors, []);
      await page.close();
    }
  } finally {
    await ctx.close();
  }
});

test('"Share it" gives the last game\'s link, which plays that game in another page', async () => {
  const ctx = await env.browser.createBrowserContext();
  try {
    const page = await openGame(ctx, env.baseUrl);
    // Nothing played yet: said so.
    await page.evaluate(() => {
      document.getElementById('help-button').click();
    });
    await page.click('#share-last');
    assert.equal(await note(page), 'No game has been played on this page yet.');
    // A short classic game: from the menu, a moment of play, Esc and Y.
    await page.focus('#canvas');
    await new Promise((r) => setTimeout(r, 1500));
    await hold(page, 'ArrowDown');
    await new Promise((r) => setTimeout(r, 200));
    await hold(page, 'Enter');
    await waitField(page);
    await new Promise((r) => setTimeout(r, 1000));
    await hold(page, 'Escape');
    await new Promise((r) => setTimeout(r, 300));
    await hold(page, 'KeyY');
    await page.waitForFunction(() => Module.zxHost.context === 0, { timeout: 10000, polling: 100 });
    await page.click('#share-last');
    const link = await page.$eval('#share-link', (e) => (e.hidden ? '' : e.value));
    assert.ok(link.startsWith(`${env.baseUrl}#replay=`), link.slice(0, 60));
    const bytes = Buffer.from(link.split('#replay=')[1].replace(/-/g, '+').replace(/_/g, '/'), 'base64');
    assert.equal(bytes.subarray(0, 4).toString(), 'ZXRP');
    assert.ok(bytes.length < 16384, `a short game's link is short: ${bytes.length} bytes`);

    const other = await openGame(ctx, link);
    await waitField(other);
    assert.equal(await note(other), '');
    // Played to its end, then the menu.
    await other.waitForFunction(() => Module.zxHost.context === 0, { timeout: 20000, polling: 100 });
    assert.deepEqual(other.errors, []);
  } finally {
    await ctx.close();
  }
});
