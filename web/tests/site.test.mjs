// The site as a browser and a host see it: installable (manifest, icons,
// the page's meta tags), served compressed with the right types, and small
// enough to download on a slow phone link.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { openPhone, siteAndBrowser, siteBuild, siteDir } from './support.mjs';

// Everything the page fetches to start and play, compressed with brotli:
// some room above what it is now (the program and the pictures make up nine
// tenths of it), so that a real growth shows.
const budgetBytes = 400 * 1024;

const env = siteAndBrowser();

test('the page is an installable app: manifest, icons, meta tags', async () => {
  const phone = await openPhone(env.browser, env.site.url + '/');
  try {
    await phone.waitForEvent('ready');
    const found = await phone.page.evaluate(async () => {
      const href = (sel) => document.querySelector(sel)?.href;
      const meta = (name) => document.querySelector(`meta[name="${name}"]`)?.content;
      const manifestUrl = href('link[rel="manifest"]');
      const response = await fetch(manifestUrl);
      const manifest = await response.json();
      // Each picture decoded, with its size.
      const size = async (url) => {
        const r = await fetch(url);
        if (!r.ok) return `HTTP ${r.status}`;
        const bitmap = await createImageBitmap(await r.blob());
        return `${bitmap.width}x${bitmap.height}`;
      };
      const icons = [];
      for (const icon of manifest.icons) icons.push({ ...icon, decoded: await size(new URL(icon.src, manifestUrl)) });
      return {
        manifestType: response.headers.get('content-type'),
        manifest,
        icons,
        appleIcon: await size(href('link[rel="apple-touch-icon"]')),
        favicons: await Promise.all([...document.querySelectorAll('link[rel="icon"]')].map((l) => fetch(l.href).then((r) => r.status))),
        viewport: meta('viewport'),
        description: meta('description'),
        appleCapable: meta('apple-mobile-web-app-capable'),
        appleTitle: meta('apple-mobile-web-app-title'),
        themeColor: meta('theme-color'),
      };
    });
    assert.equal(found.manifestType, 'application/manifest+json');
    const m = found.manifest;
    assert.ok(m.name && m.short_name, 'the manifest names the app');
    assert.equal(m.start_url, './');
    assert.ok(['standalone', 'fullscreen'].includes(m.display));
    assert.equal(m.orientation, 'portrait');
    assert.match(m.background_color, /^#[0-9a-f]{6}$/);
    assert.match(m.theme_color, /^#[0-9a-f]{6}$/);
    for (const icon of found.icons) assert.equal(icon.decoded, icon.sizes, `${icon.src} is not ${icon.sizes}`);
    const sizes = found.icons.map((i) => `${i.sizes} ${i.purpose}`);
    for (const want of ['192x192 any', '512x512 any', '512x512 maskable']) assert.ok(sizes.includes(want), `no ${want} icon`);
    assert.equal(found.appleIcon, '180x180');
    assert.ok(found.favicons.length > 0 && found.favicons.every((s) => s === 200), `favicons: ${found.favicons}`);
    assert.ok(!/user-scalable|maximum-scale/.test(found.viewport), `the viewport blocks zooming: ${found.viewport}`);
    assert.ok(found.description && found.description.length > 50, 'no meta description');
    assert.equal(found.appleCapable, 'yes');
    assert.ok(found.appleTitle);
    assert.ok(found.themeColor);
    assert.deepEqual(phone.errors, []);
  } finally {
    await phone.page.context().close();
  }
});

test('the server sends the precompressed files with their types and cache headers', async () => {
  const cases = [
    { file: 'slime.wasm', type: 'application/wasm' },
    { file: 'slime.js', type: 'text/javascript; charset=utf-8' },
    { file: 'slime.data', type: 'application/octet-stream' },
    { file: 'index.html', type: 'text/html; charset=utf-8' },
    { file: 'sw.js', type: 'text/javascript; charset=utf-8' },
    { file: 'manifest.webmanifest', type: 'application/manifest+json' },
  ];
  for (const { file, type } of cases) {
    for (const [accept, encoding, suffix] of [['br, gzip', 'br', '.br'], ['gzip', 'gzip', '.gz'], ['', null, '']]) {
      const r = await fetch(`${env.site.url}/${file}`, { headers: { 'accept-encoding': accept } });
      assert.equal(r.status, 200, file);
      assert.equal(r.headers.get('content-type'), type, file);
      assert.equal(r.headers.get('content-encoding'), encoding, `${file} with "${accept}"`);
      assert.equal(r.headers.get('cache-control'), 'no-cache', file);
      assert.ok(r.headers.get('etag'), file);
      assert.equal(Number(r.headers.get('content-length')), fs.statSync(path.join(siteDir, file + suffix)).size, `${file} with "${accept}"`);
      const again = await fetch(`${env.site.url}/${file}`, { headers: { 'accept-encoding': accept, 'if-none-match': r.headers.get('etag') } });
      assert.equal(again.status, 304, `${file} is not revalidated`);
      await r.arrayBuffer();
    }
  }
  // The browser gets the page and the program decoded, whole.
  const phone = await openPhone(env.browser, env.site.url + '/');
  try {
    await phone.waitForEvent('ready');
    const bytes = await phone.page.evaluate(() => fetch('slime.wasm').then((r) => r.arrayBuffer()).then((b) => b.byteLength));
    assert.equal(bytes, fs.statSync(path.join(siteDir, 'slime.wasm')).size);
  } finally {
    await phone.page.context().close();
  }
  for (const bad of ['/../package.json', '/slime.wasm.br', '/nothing']) {
    const r = await fetch(env.site.url + bad);
    assert.ok(r.status === 404 || r.status === 403, `${bad}: ${r.status}`);
  }
});

test('what the page fetches stays within the download budget', () => {
  // The files the service worker keeps for playing offline: what the page needs.
  const files = Object.keys(siteBuild().files);
  for (const f of ['index.html', 'slime.js', 'slime.wasm', 'slime.data', 'pictures.json', 'manifest.webmanifest']) assert.ok(files.includes(f), f);
  assert.ok(files.filter((f) => f.endsWith('.mp3')).length >= 9, 'the sounds are not all cached');
  let total = 0;
  const lines = [];
  for (const f of files) {
    const br = fs.statSync(path.join(siteDir, f + '.br')).size;
    const raw = fs.statSync(path.join(siteDir, f)).size;
    total += Math.min(br, raw);
    lines.push(`${f} ${Math.min(br, raw)}`);
  }
  assert.ok(total <= budgetBytes, `${total} bytes with brotli, over ${budgetBytes}:\n${lines.join('\n')}`);
});

test('a file the page cannot download stops it with a message naming what is missing', async () => {
  const cases = [
    ['slime.wasm', 'cannot download the program'],
    ['slime.data', 'cannot download the data'],
    ['pictures.json', 'cannot download the pictures'],
  ];
  for (const [file, words] of cases) {
    const phone = await openPhone(env.browser, env.site.url + '/', {
      setup: async (cdp) => {
        await cdp.send('Network.enable');
        await cdp.send('Network.setBlockedURLs', { urls: [`*/${file}`] });
      },
    });
    try {
      await phone.page.waitForSelector('#loading.failed', { timeout: 20000 });
      const text = await phone.page.textContent('#loading');
      assert.ok(text.includes('The game could not start: ' + words), `${file} blocked: "${text.trim()}"`);
    } finally {
      await phone.page.context().close();
    }
  }
});
