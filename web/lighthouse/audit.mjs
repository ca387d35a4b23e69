// Audits the built site with lighthouse's mobile preset in Debian's
// chromium, served on 127.0.0.1 by web/server.mjs (compressed, with cache
// headers, as tools/web.sh serves it); run by tools/lighthouse.sh.
//
//   node audit.mjs --site DIR --out DIR [--runs N] [--check] [--floors "performance=80 seo=100 ..."]
//
// Writes OUT/scores.json ({performance, accessibility, best-practices, seo}
// as 0-100, the median of the runs, each run's scores, and the failing
// audits of the last run) and OUT/report.json, OUT/report.html (the last
// run). With --check the exit status is 1 when a score is below its floor.

import fs from 'node:fs';
import path from 'node:path';

import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';

import { createSiteServer } from '../server.mjs';
import { findChromium } from '../tests/support.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const siteDir = option('--site', null);
const outDir = option('--out', null);
const runs = Number(option('--runs', 1));
const check = args.includes('--check');
const categories = ['performance', 'accessibility', 'best-practices', 'seo'];

function fail(text) {
  console.error('lighthouse: ' + text);
  process.exit(2);
}
if (!siteDir || !outDir) fail('usage: node audit.mjs --site DIR --out DIR [--runs N] [--check] [--floors "CATEGORY=SCORE ..."]');
if (!Number.isInteger(runs) || runs < 1) fail(`--runs needs a positive whole number, not ${option('--runs')}`);
if (!fs.existsSync(path.join(siteDir, 'index.html'))) fail(`${siteDir} has no index.html: build the web version first`);

const floors = {};
for (const item of option('--floors', '').split(/\s+/).filter(Boolean)) {
  const m = /^([a-z-]+)=(\d+)$/.exec(item);
  if (!m || !categories.includes(m[1])) fail(`bad floor "${item}": use NAME=SCORE with NAME one of ${categories.join(', ')}`);
  floors[m[1]] = Number(m[2]);
}

const server = createSiteServer(siteDir);
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

const all = [];
let last = null;
try {
  for (let i = 0; i < runs; i++) {
    // A fresh browser each run: no cache, no service worker, no saved data.
    const chrome = await chromeLauncher.launch({
      chromePath: findChromium(),
      chromeFlags: ['--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
    });
    try {
      const result = await lighthouse(url, { port: chrome.port, output: ['json', 'html'], logLevel: 'error', onlyCategories: categories });
      if (!result) throw new Error('lighthouse returned no result');
      if (result.lhr.runtimeError) throw new Error(`${result.lhr.runtimeError.code}: ${result.lhr.runtimeError.message}`);
      const scores = {};
      for (const c of categories) scores[c] = Math.round(100 * (result.lhr.categories[c].score ?? 0));
      all.push(scores);
      last = result;
      console.log(`run ${i + 1}: ` + categories.map((c) => `${c} ${scores[c]}`).join(', '));
    } finally {
      await chrome.kill();
    }
  }
} finally {
  server.closeAllConnections();
  server.close();
}

const median = (values) => {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.floor((s.length - 1) / 2)];
};
const scores = {};
for (const c of categories) scores[c] = median(all.map((r) => r[c]));
const lhr = last.lhr;
const failing = Object.values(lhr.audits)
  .filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode !== 'informative' && a.scoreDisplayMode !== 'manual')
  .map((a) => ({ id: a.id, score: a.score, value: a.displayValue || '' }));
const metrics = {};
for (const id of ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time', 'cumulative-layout-shift', 'speed-index']) {
  if (lhr.audits[id]) metrics[id] = lhr.audits[id].numericValue;
}
fs.mkdirSync(outDir, { recursive: true });
fs.writeFileSync(path.join(outDir, 'scores.json'), JSON.stringify({ lighthouse: lhr.lighthouseVersion, url, scores, runs: all, metrics, failing }, null, 2) + '\n');
fs.writeFileSync(path.join(outDir, 'report.json'), last.report[0]);
fs.writeFileSync(path.join(outDir, 'report.html'), last.report[1]);

console.log(`lighthouse ${lhr.lighthouseVersion} (mobile), median of ${runs}: ` + categories.map((c) => `${c} ${scores[c]}`).join(', '));
console.log('  ' + Object.entries(metrics).map(([k, v]) => `${k} ${Math.round(v * 1000) / 1000}`).join(', '));
for (const a of failing) console.log(`  below full marks: ${a.id} ${a.score} ${a.value}`);
console.log(`  scores: ${path.join(outDir, 'scores.json')}`);

if (check) {
  const low = Object.entries(floors).filter(([c, floor]) => scores[c] < floor);
  for (const [c, floor] of low) console.error(`lighthouse: ${c} ${scores[c]} is below its floor ${floor}`);
  process.exitCode = low.length ? 1 : 0;
}
