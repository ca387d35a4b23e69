// The page laid out anew when its window changes: resized, or a desktop
// window turned wider than tall (a touch phone in landscape waits to be
// turned back instead, see pause.test.mjs), the game is fitted to the new
// size, as large as fits and centred, on a canvas of the new shape, and the
// backgrounds are drawn again for it. While nothing changes they are drawn
// once.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openPhone, siteAndBrowser } from './support.mjs';

const env = siteAndBrowser();

// What the player sees of the layout: the bowl (at the game's centre line),
// the canvas's pixels and how often the backgrounds were drawn.
async function view(phone) {
  const bowl = await phone.object('Cup');
  const page = await phone.page.evaluate(() => ({
    canvas: [document.getElementById('canvas').width, document.getElementById('canvas').height],
    backdrops: Module.slimeStats.backdrops,
  }));
  return { bowl, ...page };
}

// The game fitted to a page of w x h CSS pixels: 9:16, as large as fits, and
// a canvas with as many pixels per CSS pixel as the device has but no finer
// than the art (1280 pixels of game height).
function assertFitted(v, { width, height }, scale, when) {
  const gameHeight = Math.min(height, (width * 16) / 9);
  assert.ok(Math.abs(v.bowl.x - width / 2) < 2, `${when}: the bowl is at x ${v.bowl.x}, not at the centre of ${width}`);
  assert.ok(Math.abs(v.bowl.unit - gameHeight / 10) < 0.5, `${when}: ${v.bowl.unit} CSS pixels per world unit, not ${gameHeight / 10}`);
  const ratio = Math.min(scale, 1280 / Math.round(gameHeight));
  assert.ok(Math.abs(v.canvas[0] - width * ratio) <= 1 && Math.abs(v.canvas[1] - height * ratio) <= 1,
    `${when}: canvas ${v.canvas.join('x')} for a page of ${width}x${height} at ${ratio.toFixed(3)}`);
}

const cases = [
  { name: 'a phone page resized', mobile: true, from: { width: 390, height: 844 }, to: { width: 600, height: 900 } },
  { name: 'a desktop window turned wider than tall', mobile: false, from: { width: 390, height: 844 }, to: { width: 844, height: 390 } },
];

for (const c of cases) {
  test(`${c.name} is laid out anew, its backgrounds drawn again only then`, async () => {
    const scale = 2;
    const phone = await openPhone(env.browser, env.site.url + '/', { viewport: { ...c.from, deviceScaleFactor: scale }, mobile: c.mobile });
    try {
      await phone.waitForEvent('ready');
      await phone.frames(5);
      const first = await view(phone);
      assertFitted(first, c.from, scale, 'at first');
      await phone.frames(30);
      const still = await view(phone);
      assert.equal(still.backdrops, first.backdrops, 'the backgrounds were drawn again while nothing changed');

      await phone.page.setViewportSize(c.to);
      await phone.frames(5);
      const after = await view(phone);
      assertFitted(after, c.to, scale, 'after the change');
      assert.ok(after.backdrops > still.backdrops, 'the backgrounds were not drawn again for the new size');
      await phone.frames(30);
      assert.equal((await view(phone)).backdrops, after.backdrops, 'the backgrounds were drawn again while nothing changed');
      assert.deepEqual(phone.errors, []);
    } finally {
      await phone.page.context().close();
    }
  });
}
