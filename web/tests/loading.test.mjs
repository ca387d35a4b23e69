// The page never loads its scene in one long task: the start-up builds scene
// 0 in tasks of its own, and the restart builds the new scene over several
// animation frames, showing the last frame meanwhile; then the game plays on
// as before. The page reports each load (Module.slimeStats.loads: the parts
// it took). On a slow phone (CPU slowed 4x) a whole game by touch ends with
// the restart, and the new scene plays.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openPhone, siteAndBrowser } from './support.mjs';
import { drag, hand, playOneGame } from './touchplay.mjs';

const env = siteAndBrowser();

test('the start and the restart each load the scene in several parts, and the restarted game plays', { timeout: 600000 }, async () => {
  const phone = await openPhone(env.browser, env.site.url + '/', {
    viewport: { width: 390, height: 844, deviceScaleFactor: 3 },
    setup: (cdp) => cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 }),
  });
  try {
    await phone.waitForEvent('ready', 120000);
    await phone.waitShown('Water', { touchable: true, timeout: 120000 });
    const first = await phone.page.evaluate(() => Module.slimeStats.loads);
    assert.equal(first.length, 1, JSON.stringify(first));
    assert.ok(first[0].parts >= 2, `the start loaded the scene in ${first[0].parts} part(s)`);

    const done = await playOneGame(phone);
    assert.equal(done.at(-1), 'Restart');
    await phone.waitShown('Water', { touchable: true, timeout: 60000 });
    const loads = await phone.page.evaluate(() => Module.slimeStats.loads);
    assert.equal(loads.length, 2, JSON.stringify(loads));
    assert.ok(loads[1].parts >= 2, `the restart loaded the scene in ${loads[1].parts} part(s)`);

    // The restarted game plays: the water poured, the borax comes.
    await phone.frames(20);
    await drag(phone, hand(phone, 'touch'), await phone.object('Water'), await phone.object('Cup', 0.7, 1.6), 30);
    await phone.waitShown('Borax', { touchable: true, timeout: 60000 });
    assert.deepEqual(phone.errors, []);
    assert.deepEqual(phone.logs.filter((l) => l.type === 'error'), []);
  } finally {
    await phone.page.context().close();
  }
});
