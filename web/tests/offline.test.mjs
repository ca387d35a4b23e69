// After one visit the game needs no network: the service worker keeps the
// build, the server goes away, the browser goes offline, and the reloaded
// page starts and plays a whole game by touch, its sounds included.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openPhone, siteAndBrowser, siteBuild } from './support.mjs';
import { playOneGame } from './touchplay.mjs';

const env = siteAndBrowser();

test('after one visit the page starts with the network off and a whole game is played by touch', { timeout: 300000 }, async () => {
  const { version, files } = siteBuild();
  const phone = await openPhone(env.browser, env.site.url + '/');
  try {
    await phone.waitForEvent('ready');
    // The worker is in charge and its cache holds every file of this build.
    const cached = await phone.page.evaluate(async (name) => {
      await navigator.serviceWorker.ready;
      for (let i = 0; i < 200 && !navigator.serviceWorker.controller; i++) await new Promise((r) => setTimeout(r, 50));
      const names = await caches.keys();
      const cache = await caches.open(name);
      const keys = await cache.keys();
      return { names, controlled: !!navigator.serviceWorker.controller, keys: keys.map((r) => new URL(r.url).pathname.slice(1)) };
    }, 'slime-' + version);
    assert.ok(cached.controlled, 'no service worker controls the page');
    assert.deepEqual(cached.names.filter((n) => n.startsWith('slime-')), ['slime-' + version]);
    assert.deepEqual([...cached.keys].sort(), Object.keys(files).sort());

    // The first visit is over once its sounds are in: one still on its way
    // when the server goes would fail on the network.
    const sounds = Object.keys(files).filter((f) => f.startsWith('sounds/')).length;
    await phone.page.waitForFunction((n) => Module.slimeStats.soundsLoaded === n, sounds, { timeout: 60000 });
    await env.site.close();
    await phone.page.context().setOffline(true);
    const response = await fetch(env.site.url + '/').catch(() => null);
    assert.equal(response, null, 'the server still answers');

    const failed = [];
    // Requests that went to the network. The reload may cut short a picture
    // the first page was still drawing from memory (a blob: URL): that is
    // not the network's doing, and a picture that fails logs an error.
    phone.page.on('requestfailed', (r) => { if (!r.url().startsWith('blob:')) failed.push(r.url()); });
    await phone.page.reload();
    await phone.waitForEvent('ready');
    await phone.waitShown('Water', { touchable: true });
    const done = await playOneGame(phone);
    assert.deepEqual(done, ['Water', 'Borax', 'Spoon', 'ColorBottle', 'ColorSpoon', 'ColorBottleRainBow', 'ColorSpoon',
      'stretch', 'Restart']);
    await phone.waitShown('Water', { touchable: true, timeout: 20000 });
    const stats = await phone.page.evaluate(() => ({
      sounds: Module.slimeStats.soundsLoaded,
      peak: Module.slimeStats.audioPeak || 0,
    }));
    assert.equal(stats.sounds, sounds, 'not every sound came from the cache');
    assert.ok(stats.peak > 0.05, 'the game was silent offline');
    assert.deepEqual(failed, [], 'requests failed offline');
    assert.deepEqual(phone.logs.filter((l) => l.type === 'error'), []);
    assert.deepEqual(phone.errors, []);
  } finally {
    await phone.page.context().close();
  }
});
