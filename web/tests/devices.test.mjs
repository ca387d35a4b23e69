// The devices children hold: 3:4 tablets, tablets in landscape and wide
// desktop windows show the backgrounds to every edge (no bars of the page's
// colour); a tablet plays in landscape and keeps its game when turned; a
// mouse alone plays a whole game (the slime stretched by a sideways drag);
// a touch the system cancels sends the tool home instead of pouring.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { openPhone, repoRoot, siteAndBrowser } from './support.mjs';
import { liftWaterHalfway, playOneGame } from './touchplay.mjs';

const outputDir = process.env.SLIME_WEB_TEST_OUTPUT || path.join(repoRoot, 'build-web', 'test-output');
const gameSteps = ['Water', 'Borax', 'Spoon', 'ColorBottle', 'ColorSpoon', 'ColorBottleRainBow', 'ColorSpoon', 'stretch', 'Restart'];

const env = siteAndBrowser();

// The share of the canvas's outermost pixels (a band round its four edges)
// that show the page's own colour, #f6e7c8: bars where the backgrounds do
// not reach.
function pageColourAtEdges(phone) {
  return phone.page.evaluate(() => {
    const c = document.getElementById('canvas');
    const ctx = c.getContext('2d');
    const band = 3;
    const strips = [[0, 0, band, c.height], [c.width - band, 0, band, c.height], [0, 0, c.width, band], [0, c.height - band, c.width, band]];
    let page = 0, all = 0;
    for (const [x, y, w, h] of strips) {
      const d = ctx.getImageData(x, y, w, h).data;
      for (let i = 0; i < d.length; i += 4, all++) {
        if (Math.abs(d[i] - 246) <= 2 && Math.abs(d[i + 1] - 231) <= 2 && Math.abs(d[i + 2] - 200) <= 2) page++;
      }
    }
    return page / all;
  });
}

const turnShown = (phone) => phone.page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');

const shapes = [
  { name: 'a 3:4 tablet in portrait', width: 768, height: 1024, mobile: true },
  { name: 'a large 3:4 tablet in portrait', width: 1024, height: 1366, mobile: true },
  { name: 'a tablet in landscape', width: 1180, height: 820, mobile: true },
  { name: 'a phone', width: 390, height: 844, mobile: true },
  { name: 'a wide desktop window', width: 1600, height: 700, mobile: false },
];

for (const s of shapes) {
  test(`${s.name} (${s.width}x${s.height}) shows the backgrounds to every edge and the game 9:16 in the middle`, async () => {
    const phone = await openPhone(env.browser, env.site.url + '/', {
      viewport: { width: s.width, height: s.height, deviceScaleFactor: 2 },
      mobile: s.mobile,
    });
    try {
      await phone.waitForEvent('ready');
      await phone.waitShown('Water');
      await phone.frames(5);
      assert.equal(await turnShown(phone), false, 'the turn picture is shown');
      assert.equal(await phone.page.evaluate(() => !!Module.slimeStats.paused), false, 'the game waits');
      const bowl = await phone.object('Cup');
      const gameHeight = Math.min(s.height, (s.width * 16) / 9);
      assert.ok(Math.abs(bowl.x - s.width / 2) < 2, `the bowl is at x ${bowl.x}, not at the centre`);
      assert.ok(Math.abs(bowl.unit - gameHeight / 10) < 0.5, `${bowl.unit} CSS pixels per world unit, not ${gameHeight / 10}`);
      const bars = await pageColourAtEdges(phone);
      assert.ok(bars < 0.02, `${(bars * 100).toFixed(1)}% of the canvas's edges show the page's colour`);
      fs.mkdirSync(outputDir, { recursive: true });
      await phone.page.screenshot({ path: path.join(outputDir, `shape-${s.width}x${s.height}.png`) });
      assert.deepEqual(phone.errors, []);
    } finally {
      await phone.close();
    }
  });
}

test('a tablet turned from portrait to landscape mid-drag plays on: the cup stays under the finger and pours', async () => {
  const phone = await openPhone(env.browser, env.site.url + '/', { viewport: { width: 820, height: 1180, deviceScaleFactor: 2 } });
  try {
    await phone.waitForEvent('ready');
    const { half } = await liftWaterHalfway(phone);
    await phone.page.setViewportSize({ width: 1180, height: 820 });
    await phone.frames(10);
    assert.equal(await phone.page.evaluate(() => !!Module.slimeStats.paused), false, 'the turned tablet waits');
    assert.equal(await turnShown(phone), false);
    // The same finger goes on (its point on the page unchanged): the cup is
    // under it in the new layout and pours over the bowl there.
    await phone.touch('touchMove', [{ x: half.x + 1, y: half.y }]);
    await phone.frames(2);
    const cup = await phone.object('Water');
    assert.ok(Math.hypot(cup.x - half.x, cup.y - half.y) < cup.unit, `the cup is at ${cup.x},${cup.y}, the finger at ${half.x},${half.y}`);
    const bowl = await phone.object('Cup', 0.7, 1.6);
    for (let i = 1; i <= 10; i++) {
      await phone.touch('touchMove', [{ x: half.x + ((bowl.x - half.x) * i) / 10, y: half.y + ((bowl.y - half.y) * i) / 10 }]);
      await phone.nextFrame();
    }
    await phone.frames(4);
    await phone.touch('touchEnd', []);
    await phone.waitShown('Borax', { touchable: true, timeout: 20000 });
    assert.deepEqual(phone.errors, []);
  } finally {
    await phone.close();
  }
});

test('a touch cancelled by the system over the bowl sends the cup home instead of pouring', async () => {
  const phone = await openPhone(env.browser, env.site.url + '/');
  try {
    await phone.waitForEvent('ready');
    const water = await phone.waitShown('Water', { touchable: true });
    const bowl = await phone.object('Cup', 0.7, 1.6);
    await phone.touch('touchStart', [water]);
    await phone.nextFrame();
    for (let i = 1; i <= 20; i++) {
      await phone.touch('touchMove', [{ x: water.x + ((bowl.x - water.x) * i) / 20, y: water.y + ((bowl.y - water.y) * i) / 20 }]);
      await phone.nextFrame();
    }
    await phone.touch('touchCancel', []);
    await phone.frames(90);
    const home = await phone.object('Water');
    assert.ok(Math.hypot(home.x - water.x, home.y - water.y) < 1, `the cup is at ${home.x},${home.y}, its home at ${water.x},${water.y}`);
    assert.equal(home.touchable, true, 'the cup can be picked up again');
    assert.equal((await phone.object('Borax')).active, false, 'the cup poured');
    assert.deepEqual(phone.errors, []);
  } finally {
    await phone.close();
  }
});

test('a tablet in landscape (1180x820) plays a whole game by touch', { timeout: 300000 }, async () => {
  const phone = await openPhone(env.browser, env.site.url + '/', { viewport: { width: 1180, height: 820, deviceScaleFactor: 2 } });
  try {
    await phone.waitForEvent('ready');
    await phone.waitShown('Water', { touchable: true });
    assert.deepEqual(await playOneGame(phone), gameSteps);
    await phone.waitShown('Water', { touchable: true, timeout: 20000 });
    assert.deepEqual(phone.errors, []);
  } finally {
    await phone.close();
  }
});

test('a mouse alone plays a whole game: the slime stretched by dragging it sideways', { timeout: 300000 }, async () => {
  const phone = await openPhone(env.browser, env.site.url + '/', {
    viewport: { width: 1280, height: 800, deviceScaleFactor: 1 },
    mobile: false,
  });
  try {
    await phone.waitForEvent('ready');
    await phone.waitShown('Water', { touchable: true });
    assert.deepEqual(await playOneGame(phone, null, { by: 'mouse' }), gameSteps);
    await phone.waitShown('Water', { touchable: true, timeout: 20000 });
    assert.deepEqual(phone.errors, []);
  } finally {
    await phone.close();
  }
});
