// A whole game in headless chromium on a phone-sized page, played with real
// touch events as a child would: the water cup and the borax onto the bowl,
// stir, the colours onto the second bowl and stir, stretch the slime with two
// fingers, press restart. Where things are comes from the game's screen
// query (what the player's eye does); everything else is touch.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launchChromium, openPhone, phone as phoneSize, repoRoot, serveSite } from './support.mjs';

const outputDir = process.env.SLIME_WEB_TEST_OUTPUT || path.join(repoRoot, 'build-web', 'test-output');

let site;
let browser;

before(async () => {
  site = await serveSite();
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await site?.close();
});

const pourTools = ['Water', 'Borax', 'ColorBottle', 'ColorBottleRainBow'];
const spoons = ['Spoon', 'ColorSpoon'];

async function activeBowl(phone) {
  const brass = await phone.object('Brass');
  return brass.found && brass.active ? 'Brass' : 'Cup';
}

// Presses the spoon, brings it over the bowl and stirs in circles until the
// game takes the spoon away.
async function stir(phone, spoon, bowl) {
  const from = await phone.object(spoon);
  const over = await phone.object(bowl, 0, 1.3);
  await phone.touch('touchStart', [from]);
  await phone.nextFrame();
  for (let i = 1; i <= 20; i++) {
    const t = i / 20;
    await phone.touch('touchMove', [{ x: from.x + (over.x - from.x) * t, y: from.y + (over.y - from.y) * t }]);
    await phone.nextFrame();
  }
  const radius = 0.6 * over.unit;
  let frames = 0;
  for (; frames < 60 * 40; frames++) {
    const a = frames * 0.16;
    await phone.touch('touchMove', [{ x: over.x + radius * Math.cos(a), y: over.y + 0.45 * radius * Math.sin(a) }]);
    await phone.nextFrame();
    if (frames % 10 === 9 && !(await phone.object(spoon)).active) break;
  }
  await phone.touch('touchEnd', []);
  await phone.nextFrame();
  assert.ok(frames < 60 * 40, `stirring with ${spoon} never finished`);
}

// Two fingers on the slime, pulled apart and pushed together until the
// finished slime takes its place.
async function stretch(phone) {
  const slime = await phone.object('Dragger');
  const unit = slime.unit;
  let frames = 0;
  for (; frames < 60 * 40; frames++) {
    const u = (frames % 48) / 48;
    const spread = (0.6 + 1.6 * (u < 0.5 ? u * 2 : 2 - u * 2)) * unit;
    const points = [
      { x: slime.x - spread, y: slime.y, id: 1 },
      { x: slime.x + spread, y: slime.y, id: 2 },
    ];
    await phone.touch(frames === 0 ? 'touchStart' : 'touchMove', points);
    await phone.nextFrame();
    if (frames % 10 === 9 && !(await phone.object('Dragger')).active) break;
  }
  await phone.touch('touchEnd', []);
  await phone.nextFrame();
  assert.ok(frames < 60 * 40, 'stretching never finished');
}

// Plays until the restart button has been pressed; returns what was done.
async function playOneGame(phone, onFinished = null) {
  const done = [];
  const deadline = Date.now() + 240000;
  while (Date.now() < deadline) {
    if ((await phone.object('Restart')).active) {
      await phone.frames(30);
      if (onFinished) await onFinished();
      await phone.tap(await phone.object('Restart'));
      done.push('Restart');
      return done;
    }
    if ((await phone.object('Dragger')).active) {
      await phone.frames(20);
      await stretch(phone);
      done.push('stretch');
      continue;
    }
    let acted = false;
    for (const name of pourTools) {
      const tool = await phone.object(name);
      if (!tool.touchable) continue;
      const bowl = await activeBowl(phone);
      await phone.frames(20);
      const target = await phone.object(bowl, name === 'Water' ? 0.7 : -0.6, 1.6);
      await phone.drag(await phone.object(name), target, 30);
      done.push(name);
      acted = true;
      break;
    }
    if (acted) continue;
    for (const name of spoons) {
      const spoon = await phone.object(name);
      if (!spoon.touchable) continue;
      await phone.frames(20);
      await stir(phone, name, await activeBowl(phone));
      done.push(name);
      acted = true;
      break;
    }
    if (!acted) await phone.frames(5);
  }
  assert.fail(`the game did not reach the restart button; done so far: ${done.join(', ')}`);
}

test('the page fills a phone screen in portrait and shows loading until the first frame', async () => {
  const phone = await openPhone(browser, site.url + '/', {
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
    assert.deepEqual([page.pixelWidth, page.pixelHeight], [phoneSize.width * 2, phoneSize.height * 2], 'not drawn at the device pixel ratio');
    assert.equal(page.loadingShown, false);
    assert.equal(page.scrollable, false);
    assert.ok(page.firstFrameMs > 0);
    // The game is as wide as the phone, centred, 9:16.
    const bowl = await phone.object('Cup');
    assert.ok(Math.abs(bowl.x - phoneSize.width / 2) < 2, `the bowl is at x ${bowl.x}`);
    assert.ok(Math.abs(bowl.unit - (phoneSize.width * 16) / 9 / 10) < 0.5, `${bowl.unit} CSS pixels per world unit`);
    assert.deepEqual(phone.errors, []);
  } finally {
    await phone.page.context().close();
  }
});

test('a whole game played with touch, then restarted', { timeout: 300000 }, async () => {
  const phone = await openPhone(browser, site.url + '/');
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
  const phone = await openPhone(browser, site.url + '/');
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
  const phone = await openPhone(browser, site.url + '/', {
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
