// Every picture is drawn before the first frame that shows it, even on a
// slow phone's first visit: a whole game played by touch through a slow 4G
// link with the CPU slowed 4x, and not one frame after the loading screen
// drawn with a picture missing (the page counts them: missingFrames, and
// which pictures in missingPictures). The game's pace never waits for a
// picture, so a late one would show as a frame without it.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openPhone, siteAndBrowser } from './support.mjs';
import { playOneGame } from './touchplay.mjs';

const env = siteAndBrowser();

test('a slow phone on a slow link draws no frame with a picture missing, through a whole game', { timeout: 600000 }, async () => {
  const phone = await openPhone(env.browser, env.site.url + '/', {
    viewport: { width: 390, height: 844, deviceScaleFactor: 3 },
    setup: async (cdp) => {
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 });
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    },
  });
  try {
    await phone.waitForEvent('ready', 120000);
    await phone.waitShown('Water', { touchable: true, timeout: 120000 });
    const done = await playOneGame(phone);
    assert.equal(done.at(-1), 'Restart');
    // The restarted scene's first frames too.
    await phone.waitShown('Water', { touchable: true, timeout: 60000 });
    const stats = await phone.page.evaluate(() => ({
      missing: Module.slimeStats.missingFrames,
      pictures: Module.slimeStats.missingPictures,
      frames: Module.slimeStats.frames,
    }));
    assert.ok(stats.frames > 600, `only ${stats.frames} frames`);
    assert.equal(stats.missing, 0, `frames drawn with a picture missing: ${JSON.stringify(stats.pictures)}`);
    assert.deepEqual(phone.errors, []);
  } finally {
    await phone.page.context().close();
  }
});
