// The page in a browser engine besides chromium (SLIME_ENGINE: firefox or
// webkit; see drivers.mjs), checked as a family's tablet would use it: the
// game starts, a whole game is played (by touch where the engine's driver
// makes real touches, and then a second by the mouse alone; otherwise by the
// mouse alone only, the slime stretched by a sideways drag), the sounds are decoded and played after the first
// gesture, the sound button's choice survives a reload, and the service
// worker keeps the build so that a reload with the server stopped plays.
// chromium runs every test file (tools/web_test.sh); these are the other
// engines' share.
//
// What an engine cannot check here, and why:
// - webkit: no real touch. WebKitWebDriver turns touch actions into mouse
//   events, so its whole game is played by mouse; touches are tried as
//   TouchEvents made in the page (untrusted, so they cannot start sound: the
//   first gesture there is a mouse press). Its driver has no console log:
//   console lines are not looked at, page errors are caught by a listener
//   installed after the load event (an error before it goes unseen).
// - both: no offline switch in their drivers; the server is stopped
//   instead, which is what the service worker has to stand in for.
// - both: no cancelled touch (WebDriver BiDi has no such action; chromium's
//   devices.test.mjs makes one through its own protocol). The screen shapes,
//   tablets in landscape and the mouse-alone game in a desktop page are
//   chromium's share too; here the phone-shaped page plays.
// - webkit: the page is 480 CSS pixels wide or more: MiniBrowser's window is
//   no narrower than about 450 points.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launchEngine } from './drivers.mjs';
import { repoRoot, serveSite, siteBuild } from './support.mjs';
import { drag, hand, playOneGame } from './touchplay.mjs';

const engine = process.env.SLIME_ENGINE || 'firefox';
// Whether its driver makes real touches; else the mouse plays.
const by = engine === 'firefox' ? 'touch' : 'mouse';
const outputDir = process.env.SLIME_WEB_TEST_OUTPUT || path.join(repoRoot, 'build-web', 'test-output');
// A phone's shape (as narrow as MiniBrowser's window goes).
const viewport = { width: 480, height: 900, deviceScaleFactor: 1 };

let site, browser;
before(async () => {
  fs.mkdirSync(outputDir, { recursive: true });
  site = await serveSite();
  browser = await launchEngine(engine);
});
after(async () => {
  await browser?.close();
  await site?.close();
});

const stats = (phone) => phone.evaluate(() => ({
  audioState: Module.slimeStats.audioState,
  soundsLoaded: Module.slimeStats.soundsLoaded || 0,
  samples: Module.slimeStats.audioSamples || 0,
  peak: Module.slimeStats.audioPeak || 0,
}));

const soundFiles = () => Object.keys(siteBuild().files).filter((f) => f.startsWith('sounds/')).length;

async function open() {
  const phone = await browser.openPhone(site.url + '/', { viewport });
  await phone.waitForEvent('ready');
  return phone;
}

// A tap by touch where the engine makes real touches, else a mouse click.
function press(phone, at) {
  return by === 'touch' ? phone.tap(at) : phone.click(at);
}

// No page error, and no warning or error on the console from its line `from` on.
async function assertNoErrors(phone, from = 0) {
  assert.deepEqual(await phone.pageErrors(), []);
  if (browser.canConsole) assert.deepEqual(phone.logs.slice(from).filter((l) => l.type === 'error' || l.type === 'warning'), []);
}

test(`${engine}: the game starts and a whole game is played, with its sounds`, { timeout: 400000 }, async () => {
  const phone = await open();
  try {
    await phone.waitShown('Water', { touchable: true });
    const done = await playOneGame(phone, () => phone.page.screenshot({ path: path.join(outputDir, `finished-slime-${engine}.png`) }), { by });
    assert.deepEqual(done, ['Water', 'Borax', 'Spoon', 'ColorBottle', 'ColorSpoon', 'ColorBottleRainBow', 'ColorSpoon', 'stretch', 'Restart']);
    await phone.waitShown('Water', { touchable: true, timeout: 20000 });
    // The first gesture started the sound; every sound was decoded and played.
    const s = await stats(phone);
    assert.equal(s.audioState, 'running', 'the sound never started');
    assert.equal(s.soundsLoaded, soundFiles(), 'not every sound was decoded');
    assert.ok(s.samples > 44100, `only ${s.samples} samples of sound were played`);
    assert.ok(s.peak > 0.05, 'the sound was silent');
    await assertNoErrors(phone);
  } finally {
    await phone.close();
  }
});

// Where real touches play the game above, a mouse alone plays one too: a
// laptop's child has no touch screen, and stretches by a sideways drag.
test(`${engine}: a whole game is played by a mouse alone`, { skip: by === 'mouse' && 'the mouse plays its whole game above', timeout: 400000 }, async () => {
  const phone = await open();
  try {
    await phone.waitShown('Water', { touchable: true });
    const done = await playOneGame(phone, null, { by: 'mouse' });
    assert.deepEqual(done, ['Water', 'Borax', 'Spoon', 'ColorBottle', 'ColorSpoon', 'ColorBottleRainBow', 'ColorSpoon', 'stretch', 'Restart']);
    await phone.waitShown('Water', { touchable: true, timeout: 20000 });
    await assertNoErrors(phone);
  } finally {
    await phone.close();
  }
});

// Where the driver makes no real touches, the page's touch handling is
// still tried with TouchEvents made in the page: a finger drags the cup.
test(`${engine}: a finger made in the page pours the water`, { skip: by === 'touch' && 'real touches play its whole game' }, async () => {
  const phone = await open();
  try {
    const water = await phone.waitShown('Water', { touchable: true });
    await drag(phone, hand(phone, 'touch'), water, await phone.object('Cup', 0.7, 1.6), 20);
    await phone.waitShown('Borax', { touchable: true, timeout: 20000 });
    await assertNoErrors(phone);
  } finally {
    await phone.close();
  }
});

test(`${engine}: the sound button's choice survives a reload`, async () => {
  const phone = await open();
  try {
    const muted = () => phone.evaluate(() => JSON.parse(Module.ccall('slime_prefs_get', 'string', ['string', 'string'], ['bool', 'soundMuted'])));
    await press(phone, await phone.waitShown('SoundButton', { touchable: true }));
    await phone.nextFrame();
    await phone.waitUntil(() => Module.slimeStats.storagePending === false, null, 10000);
    assert.deepEqual(await muted(), { ok: true, value: true });
    // The sounds in first: a reload would cut their downloads short.
    await phone.waitUntil((n) => Module.slimeStats.soundsLoaded === n, soundFiles(), 60000);
    await phone.reload();
    await phone.waitForEvent('ready');
    assert.deepEqual(await muted(), { ok: true, value: true }, 'the choice was lost');
    await press(phone, await phone.waitShown('SoundButton', { touchable: true }));
    await phone.frames(2);
    assert.deepEqual(await muted(), { ok: true, value: false });
    await assertNoErrors(phone);
  } finally {
    await phone.close();
  }
});

// Last: it stops the server.
test(`${engine}: the service worker keeps the build and a reload with the server stopped plays`, { timeout: 200000 }, async () => {
  const { version, files } = siteBuild();
  const phone = await open();
  try {
    const cached = await phone.evaluate(async (name) => {
      await navigator.serviceWorker.ready;
      for (let i = 0; i < 200 && !navigator.serviceWorker.controller; i++) await new Promise((r) => setTimeout(r, 50));
      const keys = await (await caches.open(name)).keys();
      return { controlled: !!navigator.serviceWorker.controller, keys: keys.map((r) => new URL(r.url).pathname.slice(1)) };
    }, 'slime-' + version);
    assert.ok(cached.controlled, 'no service worker controls the page');
    assert.deepEqual([...cached.keys].sort(), Object.keys(files).sort());

    // The first page is done with the network (as above).
    await phone.waitUntil((n) => Module.slimeStats.soundsLoaded === n, soundFiles(), 60000);
    await site.close();
    assert.equal(await fetch(site.url + '/').catch(() => null), null, 'the server still answers');
    const reloaded = phone.logs.length;
    await phone.reload();
    await phone.waitForEvent('ready');
    // It plays: the water cup poured onto the bowl, with its sounds from the cache.
    const water = await phone.waitShown('Water', { touchable: true });
    await drag(phone, hand(phone, by), water, await phone.object('Cup', 0.7, 1.6), 20);
    await phone.waitShown('Borax', { touchable: true, timeout: 20000 });
    await phone.waitUntil((n) => Module.slimeStats.soundsLoaded === n, soundFiles(), 30000);
    fs.mkdirSync(outputDir, { recursive: true });
    await phone.page.screenshot({ path: path.join(outputDir, `offline-${engine}.png`) });
    await assertNoErrors(phone, reloaded);
  } finally {
    await phone.close();
  }
});
