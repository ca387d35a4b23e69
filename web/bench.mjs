// Benchmark of the web build in headless chromium on localhost, the site
// served as tools/web.sh serves it (precompressed, web/server.mjs):
//   - size: every file of the site, raw, brotli and gzip (the copies the
//     build made), and the total of what the page fetches to start and play
//     (the files its service worker keeps), with brotli
//   - time from navigation to the first drawn frame (fresh page, empty cache;
//     the first load of a browser and the median of the following ones)
//   - the same through a slow 4G link (1.6 Mbit/s down, 750 kbit/s up, 150 ms
//     round trip; CDP network emulation) with the CPU slowed 4x, and in those
//     loads the long tasks (over 50 ms) on the main thread up to 30 frames in:
//     the longest and the blocking time (the sum of what each runs over 50 ms)
//   - frame time during an autoplayed game (?autoplay=1, the sound started by
//     a tap): median and 95th percentile of the work each frame does (the
//     frame callback: game step, drawing calls, audio mixing), not the
//     display's refresh interval
//   - frame interval (requestAnimationFrame to requestAnimationFrame) of an
//     autoplayed game on a 390x844 phone at 3x density with the CPU slowed
//     4x: what a slow phone shows
//
//   node bench.mjs [--runs N] [--games N] [--json FILE]
//
// Goals: fetched at most 400 KB with brotli, first frame at most 1 s (2.5 s
// on slow 4G), frame work median at most 4 ms, slow-phone frame interval
// median at most 17.5 ms and p95 at most 33 ms, no start-up task over 50 ms
// (median of the loads' longest); the exit status is 1 when
// one is missed. Settings as for the browser tests (tests/support.mjs).

import fs from 'node:fs';
import path from 'node:path';

import { launchChromium, openPhone, serveSite, siteBuild, siteDir } from './tests/support.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const runs = Math.max(1, Number(option('--runs', 5)));
const games = Math.max(1, Number(option('--games', 1)));
const jsonOut = option('--json', null);

const goals = {
  brotliBytes: 400 * 1024,
  firstFrameMs: 1000,
  slowFirstFrameMs: 2500,
  medianFrameMs: 4,
  slowIntervalMedianMs: 17.5,
  slowIntervalP95Ms: 33,
  longestStartTaskMs: 50,
};
const slow4g = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const slowPhone = { width: 390, height: 844, deviceScaleFactor: 3 };

function quantile(sorted, q) {
  if (!sorted.length) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

function median(values) {
  return quantile([...values].sort((a, b) => a - b), 0.5);
}

// Every file of the site with its precompressed copies; the total of what
// the page fetches (the service worker's list).
function walk(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? walk(path.join(dir, e.name)) : [path.join(dir, e.name)]);
}
const sizes = {};
for (const file of walk(siteDir).filter((f) => !/\.(br|gz)$/.test(f)).sort()) {
  const name = path.relative(siteDir, file).split(path.sep).join('/');
  const size = (f) => (fs.existsSync(f) ? fs.statSync(f).size : NaN);
  sizes[name] = { bytes: size(file), brotli: size(file + '.br'), gzip: size(file + '.gz') };
}
const fetched = Object.keys(siteBuild().files);
const sent = (name, kind) => Math.min(sizes[name].bytes, sizes[name][kind] || Infinity);
const brotliBytes = fetched.reduce((n, f) => n + sent(f, 'brotli'), 0);
const gzipBytes = fetched.reduce((n, f) => n + sent(f, 'gzip'), 0);

// Frame intervals in the page from the moment this runs, for `ms` of play.
function intervals(phone, ms) {
  return phone.page.evaluate((length) => new Promise((resolve) => {
    const times = [];
    const end = performance.now() + length;
    const tick = (t) => {
      times.push(t);
      if (t < end) requestAnimationFrame(tick);
      else resolve(times.slice(1).map((v, i) => v - times[i]));
    };
    requestAnimationFrame(tick);
  }), ms);
}

const site = await serveSite();
const browser = await launchChromium();
let result;
try {
  // Navigation to first frame, each in a fresh context (no cache, no saved data).
  const firstFrames = [];
  for (let i = 0; i < runs + 1; i++) {
    const phone = await openPhone(browser, site.url + '/');
    await phone.waitForEvent('ready');
    await phone.page.waitForFunction(() => Module.slimeStats.firstFrameMs !== null);
    firstFrames.push(await phone.page.evaluate(() => Module.slimeStats.firstFrameMs));
    await phone.page.context().close();
  }

  // Navigation to first frame through a slow 4G link, CPU slowed 4x; and
  // the start-up's long tasks on the main thread (up to 30 frames in).
  const slowFirst = [];
  const longTasks = [];
  for (let i = 0; i < runs; i++) {
    const phone = await openPhone(browser, site.url + '/', {
      init: () => {
        window.benchLongTasks = [];
        new PerformanceObserver((list) => {
          for (const e of list.getEntries()) window.benchLongTasks.push(e.duration);
        }).observe({ type: 'longtask' });
      },
      setup: async (cdp) => {
        await cdp.send('Network.enable');
        await cdp.send('Network.emulateNetworkConditions', slow4g);
        await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
      },
    });
    await phone.waitForEvent('ready', 120000);
    await phone.page.waitForFunction(() => Module.slimeStats.firstFrameMs !== null, null, { timeout: 120000 });
    slowFirst.push(await phone.page.evaluate(() => Module.slimeStats.firstFrameMs));
    await phone.frames(30);
    longTasks.push(await phone.page.evaluate(() => window.benchLongTasks));
    await phone.page.context().close();
  }

  // Frame intervals of an autoplayed game on a slow phone.
  const slow = await openPhone(browser, `${site.url}/?autoplay=1&games=${games}`, { viewport: slowPhone });
  await slow.waitForEvent('ready');
  await slow.cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await slow.frames(30);
  const slowIntervals = await intervals(slow, 20000);
  const slowCanvas = await slow.page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  const slowErrors = slow.logs.filter((l) => l.type === 'error').map((l) => l.text).concat(slow.errors);
  await slow.page.context().close();

  // Frame times through whole autoplayed games.
  const phone = await openPhone(browser, `${site.url}/?autoplay=1&games=${games}`);
  await phone.waitForEvent('ready');
  // A tap starts the sound (autoplay ignores the page's touches), so that
  // the frames mix audio as a player's do.
  await phone.tap({ x: 5, y: 5 });
  await phone.page.waitForFunction(() => Module.slimeStats.audioSamples > 0, null, { timeout: 10000 });
  await phone.waitForEvent('autoplay-done', 60000 * 3 * games);
  const stats = await phone.page.evaluate(() => ({
    frameTimes: Module.slimeStats.frameTimes.slice(1),
    frames: Module.slimeStats.frames,
  }));
  const errors = phone.logs.filter((l) => l.type === 'error').map((l) => l.text).concat(phone.errors, slowErrors);
  await phone.page.context().close();

  const sorted = [...stats.frameTimes].sort((a, b) => a - b);
  const slowSorted = [...slowIntervals].sort((a, b) => a - b);
  result = {
    download: { fetchedBrotliBytes: brotliBytes, fetchedGzipBytes: gzipBytes, fetched, files: sizes },
    firstFrameMs: { cold: firstFrames[0], warmMedian: median(firstFrames.slice(1)), all: firstFrames },
    slow4gFirstFrameMs: { median: median(slowFirst), all: slowFirst },
    startLongTasksMs: {
      longest: median(longTasks.map((t) => Math.max(0, ...t))),
      blocking: median(longTasks.map((t) => t.reduce((sum, d) => sum + Math.max(0, d - 50), 0))),
      all: longTasks,
    },
    slowPhoneIntervalMs: {
      canvas: slowCanvas,
      frames: slowIntervals.length,
      median: quantile(slowSorted, 0.5),
      p95: quantile(slowSorted, 0.95),
      max: slowSorted[slowSorted.length - 1],
    },
    frameMs: {
      frames: stats.frames,
      median: quantile(sorted, 0.5),
      p95: quantile(sorted, 0.95),
      max: sorted[sorted.length - 1],
    },
    errors,
  };
} finally {
  await browser.close();
  await site.close();
}

const kb = (n) => (n / 1024).toFixed(1) + ' KB';
console.log('size (raw, brotli, gzip; * fetched by the page):');
for (const [name, f] of Object.entries(sizes)) {
  console.log(`  ${fetched.includes(name) ? '*' : ' '} ${name.padEnd(28)} ${String(f.bytes).padStart(8)} ${String(f.brotli).padStart(8)} ${String(f.gzip).padStart(8)}`);
}
console.log(`  fetched: ${kb(brotliBytes)} with brotli, ${kb(gzipBytes)} with gzip (goal <= ${kb(goals.brotliBytes)} with brotli)`);
const ff = result.firstFrameMs;
console.log(`first frame: ${ff.warmMedian.toFixed(0)} ms median of ${runs} loads, ${ff.cold.toFixed(0)} ms on the browser's first (goal <= ${goals.firstFrameMs} ms)`);
const sf = result.slow4gFirstFrameMs;
console.log(`first frame on slow 4G, CPU 4x slower: ${sf.median.toFixed(0)} ms median of ${runs} (${sf.all.map((v) => v.toFixed(0)).join(', ')}) (goal <= ${goals.slowFirstFrameMs} ms)`);
const lt = result.startLongTasksMs;
console.log(`start-up long tasks on slow 4G, CPU 4x slower: longest ${lt.longest.toFixed(0)} ms, blocking ${lt.blocking.toFixed(0)} ms (medians of ${runs}; ${lt.all.map((t) => t.map((d) => d.toFixed(0)).join('/') || '-').join(', ')}) (goal longest <= ${goals.longestStartTaskMs} ms)`);
const fm = result.frameMs;
console.log(`frame time:  median ${fm.median.toFixed(2)} ms, p95 ${fm.p95.toFixed(2)} ms, max ${fm.max.toFixed(1)} ms over ${fm.frames} frames of ${games} autoplayed game(s) (goal median <= ${goals.medianFrameMs} ms)`);
const si = result.slowPhoneIntervalMs;
console.log(`frame interval at ${slowPhone.width}x${slowPhone.height}x${slowPhone.deviceScaleFactor}, CPU 4x slower (canvas ${si.canvas.join('x')}): median ${si.median.toFixed(1)} ms, p95 ${si.p95.toFixed(1)} ms, max ${si.max.toFixed(1)} ms over ${si.frames} frames (goal median <= ${goals.slowIntervalMedianMs}, p95 <= ${goals.slowIntervalP95Ms} ms)`);
if (result.errors.length) console.log('errors on the page:\n  ' + result.errors.join('\n  '));
if (jsonOut) fs.writeFileSync(jsonOut, JSON.stringify(result, null, 2) + '\n');

const met = brotliBytes <= goals.brotliBytes && ff.warmMedian <= goals.firstFrameMs && sf.median <= goals.slowFirstFrameMs &&
  fm.median <= goals.medianFrameMs && si.median <= goals.slowIntervalMedianMs && si.p95 <= goals.slowIntervalP95Ms &&
  lt.longest <= goals.longestStartTaskMs;
process.exitCode = met && !result.errors.length ? 0 : 1;
