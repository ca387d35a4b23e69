// Benchmark of the web build in headless chromium on localhost, the site
// served as tools/web.sh serves it (precompressed, web/server.mjs):
//   - size: every file of the site, raw, brotli and gzip (the copies the
//     build made), and the total of what the page fetches to start and play
//     (the files its service worker keeps), with brotli
//   - time from navigation to the first drawn frame (fresh page, empty cache;
//     the first load of a browser and the median of the following ones)
//   - the same through a slow 4G link (1.6 Mbit/s down, 750 kbit/s up, 150 ms
//     round trip; CDP network emulation) with the CPU slowed 4x, and in those
//     loads the long tasks (over 50 ms) on the main thread between the
//     page's first paint and its first frame; then one more such load,
//     traced, and what its main thread did from the program's arrival to the
//     first frame: how much of it went to compiling the program's functions
//     on their first call, reading pictures' art and collecting garbage
//     (tests/startwork.mjs)
//   - whole games played by touch (web/tests/touchplay.mjs, as the browser
//     tests play them) on a 390x844 phone at 3x density with the CPU slowed
//     4x: the frame interval (requestAnimationFrame to requestAnimationFrame:
//     what the phone shows) median, p95, p99 and worst, and the share of
//     frames over two refreshes; the game's work per frame (the frame
//     callback: game step, drawing calls, audio mixing); the long tasks
//     during the start (navigation to first frame) and during play; the
//     frames drawn with a picture missing, and which pictures
//
//   node bench.mjs [--runs N] [--games N] [--gpu] [--json FILE] [--profile FILE] [--trace FILE]
//
// --runs: slow-4G loads (default 5); --games: games by touch, each in a
// fresh page (default 3); --profile: a CPU profile of the first game's play
// (.cpuprofile, for the browser's developer tools); --trace: a trace of the
// first game's play (for the browser's developer tools' performance panel),
// and a list of its frames over 33.4 ms with the main thread's tasks in each
// (tests/slowframes.mjs). Either slows the first game a little. --gpu: the
// browser draws the canvas and composes the page with a GPU made in software,
// in a process of its own, as a phone's GPU does (tests/support.mjs
// launchChromium); without it, on the processor in the page's main thread,
// which a CPU slowed 4x slows too.
//
// Goals: fetched at most 400 KB with brotli; first frame at most 1 s (2 s
// on slow 4G with the CPU slowed, and no task over 50 ms from the first
// paint to it); in play, frame interval p95 at most 17.5 ms, p99 at most
// 33.4 ms, none over 50 ms, no long task, no frame with a picture missing.
// The figures are medians over the runs (the worst: the worst run's). The
// exit status is 1 when a goal is missed. Settings as for the browser tests
// (tests/support.mjs).

import fs from 'node:fs';
import path from 'node:path';

import { launchChromium, openPhone, serveSite, siteBuild, siteDir } from './tests/support.mjs';
import { slowFrames, startTrace } from './tests/slowframes.mjs';
import { startCategories, startWork } from './tests/startwork.mjs';
import { playOneGame } from './tests/touchplay.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const runs = Math.max(1, Number(option('--runs', 5)));
const games = Math.max(1, Number(option('--games', 3)));
const jsonOut = option('--json', null);
const profileOut = option('--profile', null);
const traceOut = option('--trace', null);
const gpu = args.includes('--gpu');
const drawnBy = gpu ? 'a GPU made in software' : 'the processor';

const goals = {
  brotliBytes: 400 * 1024,
  firstFrameMs: 1000,
  slowFirstFrameMs: 2000,
  startTaskMs: 50,
  intervalP95Ms: 17.5,
  intervalP99Ms: 33.4,
  intervalWorstMs: 50,
};
const slow4g = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const slowPhone = { width: 390, height: 844, deviceScaleFactor: 3 };
const longTask = 50;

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

// Runs in the page before its own scripts: keeps the long tasks (start and
// length) and the time of every animation frame.
function watchPage() {
  window.benchLongTasks = [];
  window.benchFrames = [];
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.benchLongTasks.push([e.startTime, e.duration]);
  }).observe({ type: 'longtask', buffered: true });
  const tick = (t) => {
    window.benchFrames.push(t);
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

const throttle = (network) => async (cdp) => {
  if (network) {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', slow4g);
  }
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
};

// The long tasks (their lengths) that overlap [from, to].
const tasksIn = (tasks, from, to) => tasks.filter(([s, d]) => s + d > from && s < to).map(([, d]) => d);

// Navigation to first frame through a slow 4G link, CPU slowed 4x, and the
// long tasks between the first paint and the first frame. `traced`: also
// where the main thread went once the program was in (`work`, startWork;
// tracing slows the start, so such a start is not one of the runs).
async function slowStart(browser, url, traced = false) {
  let trace = null;
  const setup = async (cdp) => {
    await throttle(true)(cdp);
    if (traced) trace = await startTrace(cdp, startCategories);
  };
  const phone = await openPhone(browser, url, { init: watchPage, setup });
  // Waited for by a timer in the page, not the driver's polling (which
  // would bring a long task of its own: the driver's script compiled).
  await phone.page.evaluate(() => new Promise((resolve, reject) => {
    const given = performance.now() + 120000;
    const check = () => {
      const s = window.Module && Module.slimeStats;
      const failure = s && s.events.find((e) => e.startsWith('error: '));
      if (failure) reject(new Error(`the game reported ${failure}`));
      else if (s && s.firstFrameMs !== null) resolve();
      else if (performance.now() > given) reject(new Error('no first frame within 120 s'));
      else setTimeout(check, 100);
    };
    check();
  }));
  await phone.frames(10);
  const r = await phone.page.evaluate(() => ({
    firstFrame: Module.slimeStats.firstFrameMs,
    firstPaint: (performance.getEntriesByName('first-paint')[0] || { startTime: 0 }).startTime,
    tasks: window.benchLongTasks,
  }));
  const work = trace ? { work: startWork(await trace.stop(), r.firstFrame) } : {};
  await phone.page.context().close();
  return { firstFrameMs: r.firstFrame, firstPaintMs: r.firstPaint, tasksMs: tasksIn(r.tasks, r.firstPaint, r.firstFrame), ...work };
}

// One whole game by touch on the slow phone, in a fresh page.
async function slowGame(browser, url, profile, traceFile) {
  const phone = await openPhone(browser, url, { viewport: slowPhone, init: watchPage, setup: throttle(false) });
  await phone.waitForEvent('ready', 60000);
  await phone.waitShown('Water', { touchable: true });
  if (profile) {
    await phone.cdp.send('Profiler.enable');
    await phone.cdp.send('Profiler.setSamplingInterval', { interval: 200 });
    await phone.cdp.send('Profiler.start');
  }
  const trace = traceFile ? await startTrace(phone.cdp) : null;
  const from = await phone.page.evaluate(() => performance.now());
  const done = await playOneGame(phone);
  const to = await phone.page.evaluate(() => performance.now());
  let slow = null;
  if (trace) {
    const events = await trace.stop();
    fs.writeFileSync(traceFile, JSON.stringify({ traceEvents: events }));
    slow = slowFrames(events, goals.intervalP99Ms);
  }
  if (profile) {
    const { profile: p } = await phone.cdp.send('Profiler.stop');
    fs.writeFileSync(profile, JSON.stringify(p));
  }
  const r = await phone.page.evaluate(([a, b]) => {
    const s = Module.slimeStats;
    return {
      firstFrame: s.firstFrameMs,
      frames: window.benchFrames.filter((t) => t >= a && t <= b),
      work: s.frameTimes.slice(1),
      tasks: window.benchLongTasks,
      missingFrames: s.missingFrames,
      missingPictures: s.missingPictures,
      canvas: [document.getElementById('canvas').width, document.getElementById('canvas').height],
    };
  }, [from, to]);
  const errors = phone.logs.filter((l) => l.type === 'error').map((l) => l.text).concat(phone.errors);
  await phone.page.context().close();
  const intervals = r.frames.slice(1).map((t, i) => t - r.frames[i]).sort((a, b) => a - b);
  const work = [...r.work].sort((a, b) => a - b);
  return {
    done,
    canvas: r.canvas,
    frames: intervals.length,
    interval: {
      median: quantile(intervals, 0.5),
      p95: quantile(intervals, 0.95),
      p99: quantile(intervals, 0.99),
      worst: intervals[intervals.length - 1],
      overTwoShare: intervals.filter((v) => v > 33.4).length / intervals.length,
      over50: intervals.filter((v) => v > 50).length,
    },
    work: { median: quantile(work, 0.5), p95: quantile(work, 0.95), worst: work[work.length - 1] },
    startTasksMs: tasksIn(r.tasks, 0, r.firstFrame),
    playTasksMs: tasksIn(r.tasks, from, to),
    missingFrames: r.missingFrames,
    missingPictures: r.missingPictures,
    slowFrames: slow,
    errors,
  };
}

const site = await serveSite();
const browser = await launchChromium({ gpu });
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

  const slowStarts = [];
  for (let i = 0; i < runs; i++) slowStarts.push(await slowStart(browser, site.url + '/'));
  const afterProgram = (await slowStart(browser, site.url + '/', true)).work;

  const played = [];
  for (let i = 0; i < games; i++) played.push(await slowGame(browser, site.url + '/', i === 0 ? profileOut : null, i === 0 ? traceOut : null));

  const med = (f) => median(played.map(f));
  result = {
    drawnBy,
    download: { fetchedBrotliBytes: brotliBytes, fetchedGzipBytes: gzipBytes, fetched, files: sizes },
    firstFrameMs: { cold: firstFrames[0], warmMedian: median(firstFrames.slice(1)), all: firstFrames },
    slow4g: {
      firstFrameMedianMs: median(slowStarts.map((s) => s.firstFrameMs)),
      longestTaskMedianMs: median(slowStarts.map((s) => Math.max(0, ...s.tasksMs))),
      runs: slowStarts,
      afterProgram,
    },
    play: {
      canvas: played[0].canvas,
      interval: {
        median: med((g) => g.interval.median),
        p95: med((g) => g.interval.p95),
        p99: med((g) => g.interval.p99),
        worst: Math.max(...played.map((g) => g.interval.worst)),
        overTwoShare: med((g) => g.interval.overTwoShare),
        over50: med((g) => g.interval.over50),
      },
      work: { median: med((g) => g.work.median), p95: med((g) => g.work.p95), worst: Math.max(...played.map((g) => g.work.worst)) },
      startTasks: med((g) => g.startTasksMs.length),
      playTasks: med((g) => g.playTasksMs.length),
      longestPlayTaskMs: Math.max(0, ...played.flatMap((g) => g.playTasksMs)),
      missingFrames: med((g) => g.missingFrames),
      games: played,
    },
    errors: played.flatMap((g) => g.errors),
  };
} finally {
  await browser.close();
  await site.close();
}

const kb = (n) => (n / 1024).toFixed(1) + ' KB';
const ms = (v) => v.toFixed(1);
console.log('size (raw, brotli, gzip; * fetched by the page):');
for (const [name, f] of Object.entries(sizes)) {
  console.log(`  ${fetched.includes(name) ? '*' : ' '} ${name.padEnd(28)} ${String(f.bytes).padStart(8)} ${String(f.brotli).padStart(8)} ${String(f.gzip).padStart(8)}`);
}
console.log(`  fetched: ${kb(brotliBytes)} with brotli, ${kb(gzipBytes)} with gzip (goal <= ${kb(goals.brotliBytes)} with brotli)`);
const ff = result.firstFrameMs;
console.log(`first frame: ${ff.warmMedian.toFixed(0)} ms median of ${runs} loads, ${ff.cold.toFixed(0)} ms on the browser's first (goal <= ${goals.firstFrameMs} ms)`);
const sf = result.slow4g;
console.log(`first frame on slow 4G, CPU 4x slower: ${sf.firstFrameMedianMs.toFixed(0)} ms median of ${runs} (${sf.runs.map((r) => r.firstFrameMs.toFixed(0)).join(', ')}) (goal <= ${goals.slowFirstFrameMs} ms)`);
console.log(`  long tasks from first paint to first frame: longest ${sf.longestTaskMedianMs.toFixed(0)} ms median (${sf.runs.map((r) => r.tasksMs.map((d) => d.toFixed(0)).join('/') || '-').join(', ')}) (goal none over ${goals.startTaskMs} ms)`);
const ap = sf.afterProgram;
if (ap) {
  console.log(`  a traced start, from the program's arrival (${ap.fromMs.toFixed(0)} ms) to its first frame (${ap.toMs.toFixed(0)} ms): main thread busy ${ap.busyMs.toFixed(0)} ms, ` +
              `of it ${ap.compileMs.toFixed(0)} ms compiling the program's functions on their first call (${ap.compiled}), ` +
              `${ap.picturesMs.toFixed(0)} ms reading pictures' art, ${ap.gcMs.toFixed(0)} ms collecting garbage`);
}
const p = result.play, iv = p.interval;
console.log(`${games} game(s) by touch at ${slowPhone.width}x${slowPhone.height}x${slowPhone.deviceScaleFactor}, CPU 4x slower (canvas ${p.canvas.join('x')}, drawn by ${drawnBy}), medians of the games:`);
console.log(`  frame interval: median ${ms(iv.median)}, p95 ${ms(iv.p95)}, p99 ${ms(iv.p99)}, worst ${ms(iv.worst)} ms; ${(iv.overTwoShare * 100).toFixed(1)} % over 33.4 ms, ${iv.over50} over 50 ms (goal p95 <= ${goals.intervalP95Ms}, p99 <= ${goals.intervalP99Ms}, none over ${goals.intervalWorstMs})`);
for (const g of p.games) console.log(`    game: ${g.frames} frames, median ${ms(g.interval.median)}, p95 ${ms(g.interval.p95)}, p99 ${ms(g.interval.p99)}, worst ${ms(g.interval.worst)} ms, ${g.interval.over50} over 50 ms`);
console.log(`  game's work per frame: median ${p.work.median.toFixed(2)}, p95 ${p.work.p95.toFixed(2)}, worst ${ms(p.work.worst)} ms`);
console.log(`  long tasks: ${p.startTasks} during start, ${p.playTasks} during play, the longest in play ${p.longestPlayTaskMs.toFixed(0)} ms (${p.games.map((g) => `${g.startTasksMs.length}+${g.playTasksMs.length}`).join(', ')}) (goal none in play)`);
console.log(`  frames drawn with a picture missing: ${p.missingFrames} (${p.games.map((g) => `${g.missingFrames}${Object.keys(g.missingPictures).length ? ' ' + JSON.stringify(g.missingPictures) : ''}`).join(', ')}) (goal 0)`);
if (result.errors.length) console.log('errors on the page:\n  ' + result.errors.join('\n  '));
if (jsonOut) fs.writeFileSync(jsonOut, JSON.stringify(result, null, 2) + '\n');
if (profileOut) console.log(`CPU profile of the first game: ${profileOut}`);
if (traceOut) {
  const slow = p.games[0].slowFrames;
  console.log(`trace of the first game: ${traceOut}; its ${slow.length} frame(s) over ${goals.intervalP99Ms} ms (ms into play, gap: the main thread's tasks in it, ms):`);
  for (const f of slow) console.log(`  ${f.atMs.toFixed(0)}, ${f.gapMs.toFixed(1)}: ${f.tasks.join('; ')}`);
}

const met = brotliBytes <= goals.brotliBytes && ff.warmMedian <= goals.firstFrameMs &&
  sf.firstFrameMedianMs <= goals.slowFirstFrameMs && sf.longestTaskMedianMs <= goals.startTaskMs &&
  iv.p95 <= goals.intervalP95Ms && iv.p99 <= goals.intervalP99Ms && iv.worst <= goals.intervalWorstMs &&
  p.longestPlayTaskMs <= longTask && p.games.every((g) => g.missingFrames === 0);
process.exitCode = met && !result.errors.length ? 0 : 1;
