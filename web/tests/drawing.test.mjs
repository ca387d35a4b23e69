// The page draws in each frame only what changed since the one before. What
// the canvas shows must be exactly what drawing the whole frame shows: a
// tool carried and poured (moving, turning, particles), checked frame by
// frame against the same frame drawn again whole.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openPhone, siteAndBrowser } from './support.mjs';

const env = siteAndBrowser();

// The canvas's pixels as they are and after the same frame is drawn whole:
// how many differ.
function drawnAgain(phone) {
  return phone.page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const ctx = canvas.getContext('2d');
    const before = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
    Module.ccall('slime_redraw_whole', null, [], []);
    const after = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
    let differ = 0;
    for (let i = 0; i < before.length; i += 4) {
      if (before[i] !== after[i] || before[i + 1] !== after[i + 1] || before[i + 2] !== after[i + 2]) differ++;
    }
    return { differ, pixels: before.length / 4 };
  });
}

test('a frame drawn in parts shows what the whole frame drawn at once shows', { timeout: 120000 }, async () => {
  const phone = await openPhone(env.browser, env.site.url + '/');
  try {
    await phone.waitForEvent('ready');
    const cup = await phone.waitShown('Water', { touchable: true });
    const start = await phone.page.evaluate(() => ({ pixels: Module.slimeStats.regionPixels, frames: Module.slimeStats.frames }));
    const bowl = await phone.object('Cup', 0.7, 1.6);
    const checks = [];
    await phone.touch('touchStart', [cup]);
    await phone.nextFrame();
    for (let i = 1; i <= 20; i++) {
      const t = i / 20;
      await phone.touch('touchMove', [{ x: cup.x + (bowl.x - cup.x) * t, y: cup.y + (bowl.y - cup.y) * t }]);
      await phone.nextFrame();
      if (i % 4 === 0) checks.push(await drawnAgain(phone));
    }
    await phone.touch('touchEnd', []);
    // The cup glides to its pour pose, tilts and pours its drops.
    for (let i = 0; i < 12; i++) {
      await phone.frames(5);
      checks.push(await drawnAgain(phone));
    }
    for (const [i, c] of checks.entries()) assert.equal(c.differ, 0, `check ${i}: ${c.differ} of ${c.pixels} pixels differ from the whole frame`);
    // And the frames did draw in parts: less than the whole canvas each.
    const end = await phone.page.evaluate(() => ({ pixels: Module.slimeStats.regionPixels, frames: Module.slimeStats.frames }));
    const canvasPixels = checks[0].pixels;
    const frames = end.frames - start.frames;
    // Each check drew one whole canvas more.
    const drawn = end.pixels - start.pixels - checks.length * canvasPixels;
    assert.ok(drawn > 0, 'nothing was drawn while the cup moved');
    assert.ok(drawn < 0.5 * frames * canvasPixels, `the ${frames} frames drew ${(drawn / frames / canvasPixels * 100).toFixed(0)} % of the canvas each`);
    assert.deepEqual(phone.errors, []);
  } finally {
    await phone.page.context().close();
  }
});

// A large turned picture shown at twice its size or more (the flash, growing
// over the screen) is drawn at half the canvas's resolution and copied up:
// it must land where, and look as, the picture drawn straight does (a soft
// glow: within a few levels), and a frame drawn in parts must still show
// what the whole frame shows.
test('a large turned picture drawn at half resolution shows what it shows drawn straight', { timeout: 300000 }, async () => {
  const phone = await openPhone(env.browser, env.site.url + '/?autoplay=1');
  try {
    await phone.waitForEvent('ready');
    await phone.page.evaluate(() => {
      const drawHalf = SlimeWeb.drawHalf;
      SlimeWeb.drawHalf = function () {
        const drawn = drawHalf.apply(this, arguments);
        if (drawn) window.halfDrawn = true;
        return drawn;
      };
    });
    await phone.waitUntil(() => window.halfDrawn === true, null, 240000);
    const r = await phone.page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const ctx = canvas.getContext('2d');
      const pixels = () => ctx.getImageData(0, 0, canvas.width, canvas.height).data;
      const redraw = () => Module.ccall('slime_redraw_whole', null, [], []);
      const shown = pixels();
      redraw();
      const half = pixels();
      const least = SlimeWeb.halfLeast;
      SlimeWeb.halfLeast = Infinity;
      redraw();
      const straight = pixels();
      SlimeWeb.halfLeast = least;
      redraw();
      let inParts = 0, far = 0, most = 0;
      for (let i = 0; i < half.length; i += 4) {
        if (shown[i] !== half[i] || shown[i + 1] !== half[i + 1] || shown[i + 2] !== half[i + 2]) inParts++;
        const d = Math.max(Math.abs(half[i] - straight[i]), Math.abs(half[i + 1] - straight[i + 1]), Math.abs(half[i + 2] - straight[i + 2]));
        if (d > 6) far++;
        most = Math.max(most, d);
      }
      return { inParts, far, most, pixels: half.length / 4 };
    });
    assert.equal(r.inParts, 0, `${r.inParts} of ${r.pixels} pixels differ from the whole frame`);
    assert.ok(r.far <= r.pixels * 0.001, `${r.far} of ${r.pixels} pixels differ from the picture drawn straight by more than 6 levels (at most ${r.most})`);
    assert.deepEqual(phone.errors, []);
  } finally {
    await phone.page.context().close();
  }
});
