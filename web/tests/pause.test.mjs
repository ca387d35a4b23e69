// The page as a good citizen of the phone: hidden, it draws nothing, its
// sound is suspended and the game stands still; shown again, the game goes
// on where it was. Turned to landscape on a touch screen, a picture asks to
// turn the phone back and the game waits likewise.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openPhone, phone as phoneSize, siteAndBrowser } from './support.mjs';
import { liftWaterHalfway } from './touchplay.mjs';

const env = siteAndBrowser();

const frames = (phone) => phone.page.evaluate(() => Module.slimeStats.frames);
const wait = (phone, ms) => phone.page.evaluate((t) => new Promise((r) => setTimeout(r, t)), ms);

function setHidden(phone, hidden) {
  return phone.page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

test('a hidden page stops drawing and its sound, and resumes where it was', async () => {
  const phone = await openPhone(env.browser, env.site.url + '/');
  try {
    await phone.waitForEvent('ready');
    await phone.waitShown('Water', { touchable: true });
    // A tap on the table starts the sound.
    await phone.tap({ x: 5, y: 5 });
    await phone.page.waitForFunction(() => Module.slimeStats.audioState === 'running', null, { timeout: 10000 });
    const audio = () => phone.page.evaluate(() => Module.slimeStats.audioState);
    // Lifted halfway to the bowl: a state that moves on by itself only while the game runs.
    const { half } = await liftWaterHalfway(phone);
    await phone.frames(10);

    await setHidden(phone, true);
    const before = await frames(phone);
    const cup = await phone.object('Water');
    await wait(phone, 600);
    assert.ok((await frames(phone)) - before <= 1, 'the hidden page went on drawing');
    assert.equal(await audio(), 'suspended');
    assert.equal(await phone.page.evaluate(() => Module.slimeStats.paused), true);

    await setHidden(phone, false);
    await phone.frames(5);
    assert.ok((await frames(phone)) > before + 3, 'the page did not draw again when shown');
    assert.equal(await audio(), 'running');
    // Still held where the finger is, the game where it was.
    const again = await phone.object('Water');
    assert.ok(Math.hypot(again.x - cup.x, again.y - cup.y) < 2, `the cup moved from ${cup.x},${cup.y} to ${again.x},${again.y}`);
    await phone.touch('touchEnd', []);
    await phone.nextFrame();
    assert.ok(Math.hypot(half.x - again.x, half.y - again.y) < again.unit, 'the cup was not under the finger');
    assert.deepEqual(phone.errors, []);
  } finally {
    await phone.page.context().close();
  }
});

test('turned to landscape, a touch phone shows a picture to turn it back and waits', async () => {
  const phone = await openPhone(env.browser, env.site.url + '/');
  try {
    await phone.waitForEvent('ready');
    await phone.waitShown('Water', { touchable: true });
    const turnShown = () => phone.page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
    assert.equal(await turnShown(), false);

    await phone.page.setViewportSize({ width: phoneSize.height, height: phoneSize.width });
    await phone.page.waitForFunction(() => Module.slimeStats.paused === true);
    assert.equal(await turnShown(), true);
    const before = await frames(phone);
    await wait(phone, 500);
    assert.ok((await frames(phone)) - before <= 1, 'the turned page went on drawing');

    await phone.page.setViewportSize({ width: phoneSize.width, height: phoneSize.height });
    await phone.page.waitForFunction(() => Module.slimeStats.paused === false);
    assert.equal(await turnShown(), false);
    await phone.frames(5);
    assert.ok((await frames(phone)) > before + 3, 'the game did not go on after turning back');
    // Still playable by touch.
    await phone.waitShown('Water', { touchable: true });
    assert.deepEqual(phone.errors, []);
  } finally {
    await phone.page.context().close();
  }
});

test('a desktop window wider than tall plays on, without the picture', async () => {
  const phone = await openPhone(env.browser, env.site.url + '/', { viewport: { width: 1000, height: 600, deviceScaleFactor: 1 }, mobile: false });
  try {
    await phone.waitForEvent('ready');
    const before = await frames(phone);
    await phone.frames(5);
    assert.ok((await frames(phone)) > before + 3);
    assert.equal(await phone.page.evaluate(() => getComputedStyle(document.getElementById('turn')).display), 'none');
    assert.deepEqual(phone.errors, []);
  } finally {
    await phone.page.context().close();
  }
});
