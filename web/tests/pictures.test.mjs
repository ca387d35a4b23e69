// The page draws most sprites from their vector art (painted once at the
// sprite's size on a worker thread, or drawn by the browser from the SVG);
// the desktop draws the PNG exported from the same art. Both must show the same picture: same size, same shapes and
// colours, up to the exported PNG's palette and the two renderers' edges.
// The page draws the art a frame waits for first; the rest must follow
// without being asked for.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { openPhone, repoRoot, siteAndBrowser, siteDir } from './support.mjs';

const spriteDir = path.join(repoRoot, 'assets', 'sprites');
const env = siteAndBrowser();
const art = () => JSON.parse(fs.readFileSync(path.join(siteDir, 'pictures.json'), 'utf8'));

// What the comparisons below do in the page: load a picture, and read its
// pixels drawn at a size.
function installHelpers() {
  window.testPictures = {
    load: (src) => new Promise((resolve, reject) => {
      const img = new Image();
      img.onload = () => resolve(img);
      img.onerror = () => reject(new Error('cannot load ' + src.slice(0, 40)));
      img.src = src;
    }),
    svg: (text) => URL.createObjectURL(new Blob([text], { type: 'image/svg+xml' })),
    pixels: (img, w, h) => {
      const c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      const ctx = c.getContext('2d');
      ctx.drawImage(img, 0, 0, w, h);
      return ctx.getImageData(0, 0, w, h).data;
    },
  };
}

// Draws the art as the page does and the PNG as it is, and compares them
// pixel by pixel (colours premultiplied by their alpha).
async function compare(page, artText, png) {
  await page.evaluate(installHelpers);
  return page.evaluate(async ([svgText, pngBase64]) => {
    const { load, svg, pixels } = window.testPictures;
    const art = await load(svg(svgText));
    const exported = await load('data:image/png;base64,' + pngBase64);
    const w = exported.naturalWidth, h = exported.naturalHeight;
    const a = pixels(art, art.naturalWidth, art.naturalHeight), b = pixels(exported, w, h);
    let sum = 0, far = 0;
    for (let i = 0; i < a.length; i += 4) {
      let worst = 0;
      for (let k = 0; k < 4; k++) {
        const x = k === 3 ? a[i + 3] : a[i + k] * a[i + 3] / 255;
        const y = k === 3 ? b[i + 3] : b[i + k] * b[i + 3] / 255;
        const d = Math.abs(x - y);
        sum += d;
        if (d > worst) worst = d;
      }
      if (worst > 48) far++;
    }
    const n = a.length / 4;
    return { artSize: [art.naturalWidth, art.naturalHeight], size: [w, h], mean: sum / (n * 4), farShare: far / n };
  }, [artText, png]);
}

test('every picture the page draws from vector art matches the exported sprite', async () => {
  const pictures = art();
  const names = Object.keys(pictures).sort();
  assert.ok(names.length >= 30, `only ${names.length} sprites are drawn from vector art`);
  const page = await env.browser.newPage();
  try {
    const report = [];
    for (const stem of names) {
      const png = fs.readFileSync(path.join(spriteDir, stem + '.png')).toString('base64');
      const r = await compare(page, pictures[stem], png);
      report.push(`${stem}: mean ${r.mean.toFixed(2)}, far ${(r.farShare * 100).toFixed(2)} %`);
      assert.deepEqual(r.artSize, r.size, `${stem}: drawn at another size than the sprite`);
      assert.ok(r.mean <= 3 && r.farShare <= 0.02, `${stem} differs from its sprite: ${report.at(-1)}`);
    }
    console.log(report.join('\n'));
  } finally {
    await page.close();
  }
});

test('the pictures come in the order the game shows them: its first frame\'s, then as the game brings the scene\'s objects on', () => {
  const scene = fs.readFileSync(path.join(repoRoot, 'assets', 'scenes', 'slime.json'), 'utf8');
  const named = [...new Set([...scene.matchAll(/sprites\/([^"/]+)\.png"/g)].map((m) => m[1]))];
  const order = Object.keys(art());
  const first = ['background@64', 'bowl', 'bowl_front', 'sound_on'];
  assert.deepEqual(order.slice(0, first.length), first);
  // The water cup is the first object the game brings on; the bowl's later
  // states come once it is there, and so on through the game.
  assert.equal(order[first.length], 'cup');
  const game = ['cup', 'cup_tilted', 'bowl_water', 'bowl_stirred', 'spoon', 'brass', 'colorbottle', 'slime_stretch', 'slime_result_0'];
  game.slice(1).forEach((n, i) => assert.ok(order.indexOf(game[i]) < order.indexOf(n), `${game[i]} comes after ${n}: ${order.join(' ')}`));
  const rest = order.slice(first.length);
  const namedHere = rest.filter((n) => named.includes(n));
  assert.deepEqual(rest.slice(0, namedHere.length), namedHere, 'a picture the scene does not name comes before one it does');
  assert.deepEqual([...namedHere].sort(), named.filter((n) => order.includes(n) && !first.includes(n)).sort());
});

test('after the first frame every picture is drawn without the game asking for it', async () => {
  const total = Object.keys(art()).length;
  const phone = await openPhone(env.browser, env.site.url + '/');
  try {
    await phone.waitForEvent('ready');
    await phone.page.waitForFunction(() => Module.slimeStats.firstFrameMs !== null);
    // The opening scene shows a few of them; nobody touches the screen.
    await phone.page.waitForFunction((n) => Module.slimeStats.picturesDrawn === n, total, { timeout: 30000 });
    await phone.frames(10);
    assert.equal(await phone.page.evaluate(() => Module.slimeStats.picturesDrawn), total);
    const failures = phone.logs.filter((l) => l.type === 'error' || l.type === 'warning');
    assert.deepEqual(failures, []);
    assert.deepEqual(phone.errors, []);
  } finally {
    await phone.page.context().close();
  }
});

test('on a slow link the pictures drawn while the program downloads serve its first drawing: the backgrounds are drawn once', async () => {
  const phone = await openPhone(env.browser, env.site.url + '/', {
    setup: async (cdp) => {
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 });
    },
  });
  try {
    await phone.waitForEvent('ready', 60000);
    await phone.page.waitForFunction(() => Module.slimeStats.firstFrameMs !== null, null, { timeout: 60000 });
    await phone.frames(30);
    const stats = await phone.page.evaluate(() => ({ backdrops: Module.slimeStats.backdrops, drawn: Module.slimeStats.picturesDrawn }));
    assert.ok(stats.drawn >= 3, `only ${stats.drawn} pictures drawn`);
    assert.equal(stats.backdrops, 1, 'the backgrounds were drawn again after the first drawing');
  } finally {
    await phone.page.context().close();
  }
});

// The pixels of every vector picture the page has drawn, and of its art
// drawn alone at the same size, compared as in compare() above: colours
// premultiplied by their alpha (a nearly clear pixel's colour is the
// renderers' rounding: 255 or 0 at an alpha of 1).
async function drawnAgainstAlone(page, pictures) {
  await page.evaluate(installHelpers);
  return page.evaluate(async (art) => {
    const { load, svg, pixels } = window.testPictures;
    const out = {};
    for (const name of Object.keys(art)) {
      const drawn = SlimeWeb.vectorTable[name].image;
      if (!drawn) {
        out[name] = null;
        continue;
      }
      const own = await load(svg(art[name]));
      const w = own.naturalWidth, h = own.naturalHeight;
      const a = pixels(drawn, w, h), b = pixels(own, w, h);
      let sum = 0, worst = 0;
      for (let i = 0; i < a.length; i++) {
        const k = i % 4, ia = i - k + 3;
        const d = k === 3 ? Math.abs(a[i] - b[i]) : Math.abs(a[i] * a[ia] - b[i] * b[ia]) / 255;
        sum += d;
        if (d > worst) worst = d;
      }
      out[name] = { size: [drawn.width, drawn.height], own: [w, h], mean: sum / a.length, worst };
    }
    return out;
  }, pictures);
}

test('the pictures painted off the main thread, or read a few to a document where the browser cannot, come out as each drawn alone, and a broken one costs only itself', async () => {
  const pictures = art();
  const names = Object.keys(pictures);
  // The second picture of the first frame's, read with its neighbours, made
  // unreadable in the file the page downloads.
  const broken = names[2];
  const brokenFile = { ...pictures, [broken]: pictures[broken].replace(/<\/svg>\s*$/, '') };
  // A browser without a 2D canvas for workers: the pictures are read on the
  // page's thread, a few to a document.
  const noPainter = () => { delete self.OffscreenCanvas; };
  // The painter paints all the game's art; art with what it does not paint
  // (a description's text here, which changes nothing drawn) it leaves to the
  // page.
  const described = names[3];
  const describedFile = { ...pictures, [described]: pictures[described].replace(/<\/svg>\s*$/, '<desc>left to the page</desc></svg>') };
  const cases = [
    { label: 'painted, as built', file: pictures, missing: [], unpainted: [], init: null },
    { label: `painted, ${described} described`, file: describedFile, missing: [], unpainted: [described], init: null },
    { label: `painted, ${broken} broken`, file: brokenFile, missing: [broken], unpainted: [broken], init: null },
    { label: 'read, as built', file: pictures, missing: [], init: noPainter },
    { label: `read, ${broken} broken`, file: brokenFile, missing: [broken], init: noPainter },
  ];
  for (const { label, file, missing, unpainted, init } of cases) {
    const body = Buffer.from(JSON.stringify(file)).toString('base64');
    const phone = await openPhone(env.browser, env.site.url + '/', {
      init,
      setup: async (cdp) => {
        cdp.on('Fetch.requestPaused', (e) => {
          if (e.request.url.endsWith('/pictures.json')) {
            cdp.send('Fetch.fulfillRequest', { requestId: e.requestId, responseCode: 200, responseHeaders: [{ name: 'Content-Type', value: 'application/json' }], body });
          } else {
            cdp.send('Fetch.continueRequest', { requestId: e.requestId });
          }
        });
        await cdp.send('Fetch.enable', { patterns: [{ urlPattern: '*pictures.json*' }] });
      },
    });
    try {
      await phone.page.waitForFunction(() => Module.slimeStats && Module.slimeStats.firstFrameMs !== null, null, { timeout: 30000 });
      await phone.page.waitForFunction((n) => Module.slimeStats.picturesDrawn === n, names.length, { timeout: 30000 });
      const report = await drawnAgainstAlone(phone.page, pictures);
      const how = await phone.page.evaluate(() => ({
        painter: !!SlimePaint.worker,
        unpainted: Object.keys(SlimeWeb.vectorTable).filter((n) => SlimeWeb.vectorTable[n].unpainted),
        why: Module.slimeStats.picturesLeft,
        sheets: Object.values(SlimeWeb.vectorTable).filter((v) => v.sheet.names.length > 1).length,
      }));
      if (init) {
        assert.ok(!how.painter && how.sheets > 0, `${label}: not read a few to a document: ${JSON.stringify(how)}`);
      } else {
        assert.ok(how.painter, `${label}: no painter`);
        assert.deepEqual(how.unpainted.sort(), [...unpainted].sort(), `${label}: which pictures the page drew itself`);
        assert.deepEqual(Object.keys(how.why).sort(), [...unpainted].sort(), `${label}: ${JSON.stringify(how.why)}`);
        if (unpainted.includes(described)) assert.equal(how.why[described], 'text');
      }
      for (const name of names) {
        const r = report[name];
        if (missing.includes(name)) {
          assert.equal(r, null, `${label}: ${name} was drawn`);
          continue;
        }
        assert.ok(r, `${label}: ${name} is missing`);
        assert.deepEqual(r.size, r.own, `${label}: ${name} drawn at another size`);
        assert.ok(r.mean <= 0.5 && r.worst <= 64, `${label}: ${name} differs from its art drawn alone: mean ${r.mean.toFixed(3)}, worst ${r.worst}`);
      }
      const errors = phone.logs.filter((l) => l.type === 'error').map((l) => l.text);
      assert.deepEqual(errors, missing.map((n) => `slime: ${n}: cannot draw the picture`), label);
      assert.deepEqual(phone.errors, []);
    } finally {
      await phone.page.context().close();
    }
  }
});
