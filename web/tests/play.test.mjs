// A whole game in headless chromium on a phone-sized page, played with real
// touch events as a child would: the water cup and the borax onto the bowl,
// stir, the colours onto the second bowl and stir, stretch the slime with two
// fingers, press restart. Where things are comes from the game's screen
// query (what the player's eye does); everything else is touch.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { openPhone, phone as phoneSize, repoRoot, siteAndBrowser } from './support.mjs';
import { playOneGame } from './touchplay.mjs';

const outputDir = process.env.SLIME_WEB_TEST_OUTPUT || path.join(repoRoot, 'build-web', 'test-output');

const env = siteAndBrowser();

test('the page fills a phone screen in portrait and shows loading until the first frame', async () => {
  const phone = await openPhone(env.browser, env.site.url + '/', {
    init: () => document.addEventListener('DOMContentLoaded', () => {
      const loading = document.getElementById('loading');
      window.loadingAtStart = !!loading && getComputedStyle(loading).display !== 'none';
    }),
  });
  try {
    await phone.waitForEvent('ready');
    assert.equal(await phone.page.evaluate(() => window.loadingAtStart), true, 'no loading indicator at first');
    await phone.frames(3);
    const page = await phone.page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return {
        left: r.left, top: r.top, width: r.width, height: r.height,
        pixelWidth: c.width, pixelHeight: c.height,
        loadingShown: getComputedStyle(document.getElementById('loading')).display !== 'none',
        firstFrameMs: Module.slimeStats.firstFrameMs,
        scrollable: document.scrollingElement.scrollHeight > innerHeight,
      };
    });
    assert.deepEqual([page.left, page.top, page.width, page.height], [0, 0, phoneSize.width, phoneSize.height]);
    // As many canvas pixels as the device has, but no finer than the art:
    // the game area (9:16, as wide as the phone) gets 1280 pixels of height.
    const gameHeight = Math.round((phoneSize.width * 16) / 9);
    const ratio = Math.min(phoneSize.deviceScaleFactor, 1280 / gameHeight);
    assert.ok(Math.abs(page.pixelWidth - phoneSize.width * ratio) <= 1 && Math.abs(page.pixelHeight - phoneSize.height * ratio) <= 1,
      `canvas ${page.pixelWidth}x${page.pixelHeight}, not ${ratio.toFixed(3)} pixels per CSS pixel`);
    assert.equal(page.loadingShown, false);
    assert.equal(page.scrollable, false);
    assert.ok(page.firstFrameMs > 0);
    // The game is as wide as the phone, centred, 9:16.
    const bowl = await phone.object('Cup');
    assert.ok(Math.abs(bowl.x - phoneSize.width / 2) < 2, `the bowl is at x ${bowl.x}`);
    assert.ok(Math.abs(bowl.unit - (phoneSize.width * 16) / 9 / 10) < 0.5, `${bowl.unit} CSS pixels per world unit`);
    // Without ?log=info the console has the game's warnings and errors only.
    const infos = phone.logTexts().filter((l) => ['Audio Initialized', 'Pool Initialized', 'Banner not ready.'].includes(l));
    assert.deepEqual(infos, [], 'information lines on a player\'s console');
    assert.deepEqual(phone.errors, []);
  } finally {
    await phone.page.context().close();
  }
});

test('a whole game played with touch, then restarted', { timeout: 300000 }, async () => {
  const phone = await openPhone(env.browser, env.site.url + '/?log=info');
  try {
    await phone.waitForEvent('ready');
    await phone.waitShown('Water', { touchable: true });

    fs.mkdirSync(outputDir, { recursive: true });
    const finished = path.join(outputDir, 'finished-slime.png');
    const done = await playOneGame(phone, () => phone.page.screenshot({ path: finished }));
    assert.deepEqual(done, ['Water', 'Borax', 'Spoon', 'ColorBottle', 'ColorSpoon', 'ColorBottleRainBow', 'ColorSpoon',
      'stretch', 'Restart']);

    // Restarted: the first bowl and the water cup again, the result gone.
    await phone.waitShown('Water', { touchable: true, timeout: 20000 });
    assert.equal((await phone.object('Cup')).active, true);
    assert.equal((await phone.object('Restart')).active, false);

    const logs = phone.logTexts();
    for (const line of ['Audio Initialized', 'Pool Initialized', 'Monetization Initialized']) {
      assert.ok(logs.includes(line), `no "${line}" on the console`);
    }
    assert.ok(logs.some((l) => /^Web Audio output started at \d+ Hz$/.test(l)), 'the first touch did not start the sound');
    const stats = await phone.page.evaluate(() => ({
      samples: Module.slimeStats.audioSamples || 0,
      peak: Module.slimeStats.audioPeak || 0,
    }));
    assert.ok(stats.samples > 44100, `only ${stats.samples} samples of sound were played`);
    assert.ok(stats.peak > 0.05, 'the sound was silent');
    const failures = phone.logs.filter((l) => l.type === 'error' || l.type === 'warning');
    assert.deepEqual(failures, []);
    assert.deepEqual(phone.errors, []);

    assert.ok(fs.statSync(finished).size > 20000);
    const file = path.join(outputDir, 'whole-game.png');
    await phone.page.screenshot({ path: file });
    // The restarted scene is on the canvas: many colours, not an empty page.
    const colours = await phone.page.evaluate(() => {
      const c = document.getElementById('canvas');
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      const seen = new Set();
      for (let i = 0; i < d.length; i += 4 * 97) seen.add((d[i] >> 4) * 256 + (d[i + 1] >> 4) * 16 + (d[i + 2] >> 4));
      return seen.size;
    });
    assert.ok(colours > 50, `only ${colours} colours on the canvas`);
    assert.ok(fs.statSync(file).size > 20000);
  } finally {
    await phone.page.context().close();
  }
});

test('a quick drag whose last moves and lift come between two frames still pours', async () => {
  const phone = await openPhone(env.browser, env.site.url + '/');
  try {
    await phone.waitForEvent('ready');
    const water = await phone.waitShown('Water', { touchable: true });
    const target = await phone.object('Cup', 0.7, 1.6);
    const at = (t) => ({ x: water.x + (target.x - water.x) * t, y: water.y + (target.y - water.y) * t });
    await phone.touch('touchStart', [at(0)]);
    await phone.nextFrame();
    await phone.touch('touchMove', [at(0.1)]);
    await phone.nextFrame();
    // The rest of the way and the lift, sent together without waiting for a frame.
    const rest = [];
    for (let i = 2; i <= 10; i++) rest.push(phone.touch('touchMove', [at(i / 10)]));
    rest.push(phone.touch('touchEnd', []));
    await Promise.all(rest);
    await phone.waitShown('Borax', { touchable: true, timeout: 20000 });
    assert.deepEqual(phone.errors, []);
  } finally {
    await phone.page.context().close();
  }
});

test('a mouse plays too: the water cup dragged onto the bowl', async () => {
  const phone = await openPhone(env.browser, env.site.url + '/', {
    viewport: { width: 800, height: 600, deviceScaleFactor: 1 },
    mobile: false,
  });
  try {
    await phone.waitForEvent('ready');
    const water = await phone.waitShown('Water', { touchable: true });
    const target = await phone.object('Cup', 0.7, 1.6);
    await phone.page.mouse.move(water.x, water.y);
    await phone.page.mouse.down();
    for (let i = 1; i <= 30; i++) {
      await phone.page.mouse.move(water.x + ((target.x - water.x) * i) / 30, water.y + ((target.y - water.y) * i) / 30);
      await phone.nextFrame();
    }
    await phone.frames(4);
    await phone.page.mouse.up();
    await phone.waitShown('Borax', { touchable: true, timeout: 20000 });
    assert.deepEqual(phone.errors, []);
  } finally {
    await phone.page.context().close();
  }
});
