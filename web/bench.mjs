// Benchmark of the web build in headless chromium on localhost:
//   - download size: slime.wasm, slime.js, slime.data and index.html, gzip-compressed (level 9)
//   - time from navigation to the first drawn frame (fresh page, empty cache;
//     the first load of a browser and the median of the following ones)
//   - frame time during an autoplayed game (?autoplay=1, the sound started by
//     a tap): median and 95th percentile of the work each frame does (the
//     frame callback: game step, drawing calls, audio mixing), not the
//     display's refresh interval
//
//   node bench.mjs [--runs N] [--games N] [--json FILE]
//
// Goals: at most 1.5 MB, at most 1 s, at most 4 ms; the exit status is 1
// when one is missed. Settings as for the browser tests (tests/support.mjs).

import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { launchChromium, openPhone, serveSite, siteDir } from './tests/support.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const runs = Math.max(1, Number(option('--runs', 5)));
const games = Math.max(1, Number(option('--games', 1)));
const jsonOut = option('--json', null);

const goals = { downloadBytes: 1.5e6, firstFrameMs: 1000, medianFrameMs: 4 };

function quantile(sorted, q) {
  if (!sorted.length) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

function median(values) {
  return quantile([...values].sort((a, b) => a - b), 0.5);
}

const sizes = {};
for (const name of ['slime.wasm', 'slime.js', 'slime.data', 'index.html']) {
  const body = fs.readFileSync(path.join(siteDir, name));
  sizes[name] = { bytes: body.length, gzip: zlib.gzipSync(body, { level: 9 }).length };
}
const downloadBytes = Object.values(sizes).reduce((n, s) => n + s.gzip, 0);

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
  const errors = phone.logs.filter((l) => l.type === 'error').map((l) => l.text).concat(phone.errors);
  await phone.page.context().close();

  const sorted = [...stats.frameTimes].sort((a, b) => a - b);
  result = {
    download: { totalGzipBytes: downloadBytes, files: sizes },
    firstFrameMs: { cold: firstFrames[0], warmMedian: median(firstFrames.slice(1)), all: firstFrames },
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

const mb = (n) => (n / 1e6).toFixed(3) + ' MB';
console.log('download (gzip -9):');
for (const [name, s] of Object.entries(sizes)) console.log(`  ${name.padEnd(11)} ${String(s.bytes).padStart(9)} B  -> ${String(s.gzip).padStart(8)} B`);
console.log(`  total       ${mb(downloadBytes)}  (goal <= ${mb(goals.downloadBytes)})`);
const ff = result.firstFrameMs;
console.log(`first frame: ${ff.warmMedian.toFixed(0)} ms median of ${runs} loads, ${ff.cold.toFixed(0)} ms on the browser's first (goal <= ${goals.firstFrameMs} ms)`);
const fm = result.frameMs;
console.log(`frame time:  median ${fm.median.toFixed(2)} ms, p95 ${fm.p95.toFixed(2)} ms, max ${fm.max.toFixed(1)} ms over ${fm.frames} frames of ${games} autoplayed game(s) (goal median <= ${goals.medianFrameMs} ms)`);
if (result.errors.length) console.log('errors on the page:\n  ' + result.errors.join('\n  '));
if (jsonOut) fs.writeFileSync(jsonOut, JSON.stringify(result, null, 2) + '\n');

const met = downloadBytes <= goals.downloadBytes && ff.warmMedian <= goals.firstFrameMs && fm.median <= goals.medianFrameMs;
process.exitCode = met && !result.errors.length ? 0 : 1;
