// What the browser tests and the benchmark share: Debian's chromium driven by
// playwright-core, a phone-sized page with touch, a small static server for
// the built site, and helpers that read the game's screen and touch it.
//
//   const site = await serveSite();                 // build-web/site on 127.0.0.1
//   const browser = await launchChromium();
//   const phone = await openPhone(browser, site.url + '/');
//   await phone.waitForEvent('ready');
//   const cup = await phone.object('Cup');          // {active, x, y, unit} in CSS pixels
//   await phone.touch('touchStart', [cup]);         // real touch events (CDP)
//   await phone.mouseMove(cup); await phone.mouseDown();
//
// A Phone is what the tests drive; firefox's and WebKit's pages (drivers.mjs)
// are Phones too, built on their own evaluate() and waitUntil().
//
// Settings: SLIME_CHROMIUM (or CHROMIUM) names the browser executable
// (default: chromium on PATH); SLIME_WEB_SITE the built site (default
// build-web/site of the repository); SLIME_WEB_URL a running server to use
// instead of starting one.

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';

import { createSiteServer } from '../server.mjs';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const siteDir = process.env.SLIME_WEB_SITE || path.join(repoRoot, 'build-web', 'site');

export const chromiumFlags = [
  '--headless',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

export const phone = { width: 390, height: 844, deviceScaleFactor: 2 };

export function findChromium() {
  const named = process.env.SLIME_CHROMIUM || process.env.CHROMIUM;
  if (named) {
    if (!fs.existsSync(named)) throw new Error(`SLIME_CHROMIUM names ${named}, which does not exist`);
    return named;
  }
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH: install Debian\'s chromium package (apt-get install chromium) or set SLIME_CHROMIUM');
}

// The browser draws on the processor, in the page's own process (the canvas
// and the compositing: --disable-gpu). With `gpu`, a GPU made in software
// (SwiftShader, in the browser's GPU process) draws the canvas and composes
// the page instead, as a phone's GPU does: the page's main thread only
// records the drawing.
export const gpuFlags = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--enable-gpu-rasterization'];

export function launchChromium({ gpu = false } = {}) {
  const args = gpu ? chromiumFlags.filter((f) => f !== '--disable-gpu').concat(gpuFlags) : chromiumFlags;
  return chromium.launch({ executablePath: findChromium(), headless: true, args });
}

// Serves the built site on 127.0.0.1 (a free port) as tools/web.sh does, until close().
export async function serveSite(dir = siteDir) {
  if (process.env.SLIME_WEB_URL) return { url: process.env.SLIME_WEB_URL.replace(/\/$/, ''), close: async () => {} };
  if (!fs.existsSync(path.join(dir, 'slime.wasm'))) {
    throw new Error(`${dir} has no slime.wasm: build the web version first (tools/web_build.sh)`);
  }
  const server = createSiteServer(dir);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}`,
    // Also ends open connections: the page then has no server at all.
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}

// For a test file: the built site served and a browser launched before its
// tests, both closed after them.
//   const env = siteAndBrowser();   ... env.site.url, env.browser
export function siteAndBrowser() {
  const env = { site: null, browser: null };
  before(async () => {
    env.site = await serveSite();
    env.browser = await launchChromium();
  });
  after(async () => {
    await env.browser?.close();
    await env.site?.close();
  });
  return env;
}

// The build's content hash and the files its service worker keeps (with
// their SHA-256), from the first line of the built sw.js.
export function siteBuild(dir = siteDir) {
  const worker = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
  return JSON.parse(/^const BUILD = (.*);$/m.exec(worker)[1]);
}

// A phone-sized page with touch (or, with mobile false, a desktop page with
// a mouse): console lines and page errors are kept.
// `init` runs in the page before its own scripts; `setup(cdp)` before the
// page is opened (throttling, for one).
export async function openPhone(browser, url, { viewport = phone, mobile = true, init = null, setup = null } = {}) {
  const context = await browser.newContext({
    viewport: { width: viewport.width, height: viewport.height },
    deviceScaleFactor: viewport.deviceScaleFactor,
    hasTouch: mobile,
    isMobile: mobile,
  });
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  const logs = [];
  const errors = [];
  page.on('console', (m) => logs.push({ type: m.type(), text: m.text() }));
  page.on('pageerror', (e) => errors.push(String(e)));
  const cdp = await context.newCDPSession(page);
  if (setup) await setup(cdp);
  await page.goto(url);
  return new Phone(page, cdp, logs, errors);
}

export class Phone {
  constructor(page, cdp, logs, errors) {
    this.page = page;
    this.cdp = cdp;
    this.logs = logs;
    this.errors = errors;
  }

  // `fn(arg)` run in the page; its (JSON) result. Every engine's page
  // (drivers.mjs) has these two, the rest is built on them.
  evaluate(fn, arg) {
    return this.page.evaluate(fn, arg);
  }
  // Waits until `fn(arg)` in the page is true, at most `timeout` ms.
  waitUntil(fn, arg, timeout) {
    return this.page.waitForFunction(fn, arg, { timeout });
  }

  // Waits until the game reported `what` (Module.slimeStats.events).
  async waitForEvent(what, timeout = 30000) {
    await this.waitUntil(
      (w) => window.Module && Module.slimeStats && Module.slimeStats.events.some((e) => e === w || e.startsWith('error: ')),
      what,
      timeout,
    );
    const events = await this.evaluate(() => Module.slimeStats.events);
    const failure = events.find((e) => e.startsWith('error: '));
    if (failure) throw new Error(`the game reported ${failure}`);
  }

  // Closes the page and what it was opened in.
  close() {
    return this.page.context().close();
  }

  reload() {
    return this.page.reload();
  }

  // The page's uncaught errors so far.
  async pageErrors() {
    return this.errors;
  }

  logTexts() {
    return this.logs.map((l) => l.text);
  }

  // Where an object (plus a world offset) is on the page, as the player sees it;
  // `shown` once the page shows the game (until its first frame the canvas is
  // hidden under the loading screen, and a touch there never reaches it).
  object(name, dx = 0, dy = 0) {
    return this.evaluate(
      ([n, x, y]) => ({
        ...JSON.parse(Module.ccall('slime_object_screen', 'string', ['string', 'number', 'number'], [n, x, y])),
        shown: document.body.classList.contains('running'),
      }),
      [name, dx, dy],
    );
  }

  // Waits until the object is shown (and, with touchable, can be touched:
  // its collider on and the game on the screen).
  async waitShown(name, { touchable = false, timeout = 60000 } = {}) {
    const deadline = Date.now() + timeout;
    for (;;) {
      const o = await this.object(name);
      if (o.found && o.active && (!touchable || (o.touchable && o.shown))) return o;
      if (Date.now() > deadline) throw new Error(`${name} was not shown within ${timeout} ms`);
      await this.nextFrame();
    }
  }

  nextFrame() {
    return this.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
  }

  async frames(n) {
    for (let i = 0; i < n; i++) await this.nextFrame();
  }

  touch(type, points) {
    return this.cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i, radiusX: 4, radiusY: 4, force: 1 })),
    });
  }

  // The mouse (its left button), in CSS pixels of the page.
  mouseMove(at) {
    return this.page.mouse.move(at.x, at.y);
  }
  mouseDown() {
    return this.page.mouse.down();
  }
  mouseUp() {
    return this.page.mouse.up();
  }
  async click(at) {
    await this.mouseMove(at);
    await this.mouseDown();
    await this.frames(2);
    await this.mouseUp();
    await this.nextFrame();
  }

  async tap(at) {
    await this.touch('touchStart', [at]);
    await this.frames(2);
    await this.touch('touchEnd', []);
    await this.nextFrame();
  }
}
