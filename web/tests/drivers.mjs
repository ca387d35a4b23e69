// The browsers besides chromium that the page is tried in, each with what it
// needs to run here, as pages the tests drive like support.mjs's Phone:
//
//   const browser = await launchEngine('firefox');        // or 'webkit'
//   const phone = await browser.openPhone(url, { viewport: phone, touch: true });
//   await phone.touch('touchStart', [cup]);  ...          // as in support.mjs
//   await browser.close();
//
// - firefox: Debian's firefox-esr, headless, driven by puppeteer-core over
//   WebDriver BiDi; touches are real touch input.
// - webkit: Debian's WebKitGTK MiniBrowser driven by its WebKitWebDriver
//   (classic WebDriver, spoken here over HTTP) on a private X server. Its
//   driver turns touch actions into mouse events, so touches are made in the
//   page as TouchEvents (untrusted: they do not count as a gesture that may
//   start sound; a mouse click does). It keeps no console log: page errors
//   are caught by a listener installed once the page has loaded.
//
// Both play sound into a PulseAudio null sink of their own (a browser with
// no sound server never lets its AudioContext run).
//
// Settings: SLIME_FIREFOX names the firefox executable (default
// firefox-esr or firefox on PATH), SLIME_WEBKIT_DRIVER the driver (default
// WebKitWebDriver on PATH), SLIME_MINIBROWSER the browser (default: the one
// libwebkit2gtk-4.1 ships).

import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

import puppeteer from 'puppeteer-core';

import { Phone, phone as phoneSize } from './support.mjs';

function onPath(names) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  return null;
}

function executable(setting, names, install) {
  const named = process.env[setting];
  if (named) {
    if (!fs.existsSync(named)) throw new Error(`${setting} names ${named}, which does not exist`);
    return named;
  }
  const found = onPath(names);
  if (!found) throw new Error(`no ${names[0]} on PATH: ${install} or set ${setting}`);
  return found;
}

function miniBrowser() {
  if (process.env.SLIME_MINIBROWSER) return process.env.SLIME_MINIBROWSER;
  const listed = spawnSync('dpkg', ['-L', 'libwebkit2gtk-4.1-0'], { encoding: 'utf8' }).stdout || '';
  const found = listed.split('\n').find((l) => l.endsWith('/MiniBrowser'));
  if (!found) throw new Error('no MiniBrowser: install Debian\'s libwebkit2gtk-4.1-0 (tools/web_npm.sh does) or set SLIME_MINIBROWSER');
  return found;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function freePort() {
  const server = net.createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// Waits until `ready()` holds, at most `ms`; false if it never did.
async function until(ready, ms) {
  const deadline = Date.now() + ms;
  while (Date.now() < deadline) {
    if (await ready()) return true;
    await sleep(100);
  }
  return false;
}

// A child process ended (and its group) when stop() is called.
function start(command, args, options = {}) {
  const child = spawn(command, args, { stdio: ['ignore', 'ignore', 'pipe'], detached: true, ...options });
  let stderr = '';
  child.stderr?.on('data', (d) => { if (stderr.length < 20000) stderr += d; });
  child.on('error', (e) => { stderr += String(e); });
  return {
    child,
    stderr: () => stderr,
    stop: async () => {
      if (child.exitCode !== null || child.signalCode !== null) return;
      const ended = new Promise((resolve) => child.once('exit', resolve));
      try {
        process.kill(-child.pid, 'SIGTERM');
      } catch {
        return;
      }
      if (!(await Promise.race([ended.then(() => true), sleep(5000).then(() => false)]))) {
        try { process.kill(-child.pid, 'SIGKILL'); } catch { /* gone */ }
      }
    },
  };
}

// A PulseAudio server of its own with a null sink as its only output.
export async function startSoundServer() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slime-pulse-'));
  const socket = path.join(dir, 'native');
  const server = start('pulseaudio', [
    '--daemonize=no', '--exit-idle-time=-1', '--disallow-exit', '-n', '--use-pid-file=no', '--log-target=stderr',
    '--load=module-null-sink sink_name=slime',
    `--load=module-native-protocol-unix socket=${socket} auth-anonymous=1`,
  ], { env: { ...process.env, HOME: dir, XDG_RUNTIME_DIR: dir, PULSE_RUNTIME_PATH: dir } });
  if (!(await until(() => fs.existsSync(socket), 10000))) {
    await server.stop();
    throw new Error(`the sound server did not start: ${server.stderr()}`);
  }
  return {
    env: { PULSE_SERVER: `unix:${socket}`, PULSE_SINK: 'slime' },
    stop: async () => {
      await server.stop();
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

// A private X server (Xvfb) on a display nobody else uses.
export async function startDisplay() {
  for (let number = 90 + (process.pid % 200); number < 400; number++) {
    if (fs.existsSync(`/tmp/.X11-unix/X${number}`) || fs.existsSync(`/tmp/.X${number}-lock`)) continue;
    const server = start('Xvfb', [`:${number}`, '-screen', '0', '1400x1400x24', '-nolisten', 'tcp']);
    if (await until(() => fs.existsSync(`/tmp/.X11-unix/X${number}`), 10000)) return { display: `:${number}`, stop: server.stop };
    await server.stop();
  }
  throw new Error('no X server could be started: install Debian\'s xvfb (tools/web_npm.sh does)');
}

// ---- Firefox over WebDriver BiDi ----

class FirefoxPhone extends Phone {
  constructor(page, logs, errors) {
    super(page, null, logs, errors);
    this.fingers = new Map();  // touch id -> puppeteer touch handle
  }

  evaluate(fn, arg) {
    return this.page.evaluate(fn, arg);
  }

  waitUntil(fn, arg, timeout) {
    return this.page.waitForFunction(fn, { timeout, polling: 50 }, arg);
  }

  async touch(type, points) {
    const ts = this.page.touchscreen;
    if (type === 'touchEnd' || type === 'touchCancel') {
      for (const handle of this.fingers.values()) await handle.end();
      this.fingers.clear();
      return;
    }
    for (let i = 0; i < points.length; i++) {
      const p = points[i], id = p.id ?? i, handle = this.fingers.get(id);
      if (handle) await handle.move(p.x, p.y);
      else this.fingers.set(id, await ts.touchStart(p.x, p.y));
    }
  }

  reload() {
    return this.page.reload();
  }

  close() {
    return this.page.close();
  }
}

async function launchFirefox() {
  const sound = await startSoundServer();
  let browser;
  try {
    browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: executable('SLIME_FIREFOX', ['firefox-esr', 'firefox'], 'install Debian\'s firefox-esr (tools/web_npm.sh does)'),
      headless: true,
      env: { ...process.env, ...sound.env, MOZ_HEADLESS: '1' },
      extraPrefsFirefox: {
        'dom.w3c_touch_events.enabled': 1,  // touch events on a desktop without a touch screen
        'media.autoplay.default': 0,
        'browser.shell.checkDefaultBrowser': false,
        'datareporting.policy.dataSubmissionEnabled': false,
      },
    });
  } catch (e) {
    await sound.stop();
    throw e;
  }
  return {
    name: 'firefox',
    canConsole: true,
    async openPhone(url, { viewport = phoneSize, touch = true } = {}) {
      const page = await browser.newPage();
      const logs = [], errors = [];
      page.on('console', (m) => logs.push({ type: m.type(), text: m.text() }));
      page.on('pageerror', (e) => errors.push(String(e)));
      await page.setViewport({ width: viewport.width, height: viewport.height, deviceScaleFactor: viewport.deviceScaleFactor, hasTouch: touch });
      await page.goto(url);
      return new FirefoxPhone(page, logs, errors);
    },
    async close() {
      await browser.close();
      await sound.stop();
    },
  };
}

// ---- WebKitGTK over classic WebDriver ----

class WebDriver {
  constructor(base) {
    this.base = base;
    this.session = null;
  }

  async send(method, route, body) {
    const url = this.base + (this.session ? `/session/${this.session}` : '') + route;
    const r = await fetch(url, {
      method,
      headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = await r.json().catch(() => ({}));
    if (!r.ok || (json.value && json.value.error)) {
      const v = json.value || {};
      throw new Error(`WebDriver ${method} ${route}: ${v.error || r.status} ${v.message || ''}`.trim());
    }
    return json.value;
  }
}

// Runs in the page: touches as TouchEvents on the canvas, with their ids
// kept between calls. WebKit has no Touch constructor: its touches and their
// lists come from document.createTouch and createTouchList.
function pageTouch([type, points]) {
  const canvas = document.getElementById('canvas');
  const down = window.slimeTouches || (window.slimeTouches = new Map());
  const make = (id, p) => document.createTouch(window, canvas, id, p.x, p.y, p.x, p.y);
  let changed = [];
  if (type === 'touchEnd' || type === 'touchCancel') {
    changed = [...down.values()];
    down.clear();
  } else {
    points.forEach((p, i) => {
      const t = make(p.id ?? i, p);
      down.set(t.identifier, t);
      changed.push(t);
    });
  }
  const list = (touches) => document.createTouchList(...touches);
  const touches = list([...down.values()]);
  const e = new TouchEvent(type.toLowerCase(), { bubbles: true, cancelable: true, touches, targetTouches: touches, changedTouches: list(changed) });
  canvas.dispatchEvent(e);
}

class WebKitPhone extends Phone {
  constructor(driver, logs, errors) {
    super(null, null, logs, errors);
    this.driver = driver;
    this.mouseAt = { x: 0, y: 0 };
    const self = this;
    // What the tests use of a page.
    this.page = {
      evaluate: (fn, arg) => self.evaluate(fn, arg),
      screenshot: async ({ path: file }) => {
        const png = Buffer.from(await driver.send('GET', '/screenshot'), 'base64');
        if (file) fs.writeFileSync(file, png);
        return png;
      },
      mouse: {
        move: (x, y) => self.pointer([{ type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport', duration: 0 }]),
        down: () => self.pointer([{ type: 'pointerDown', button: 0 }]),
        up: () => self.pointer([{ type: 'pointerUp', button: 0 }]),
      },
    };
  }

  pointer(actions) {
    return this.driver.send('POST', '/actions', { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }] });
  }

  async evaluate(fn, arg) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn})(arguments[0])).then(
        (v) => done({ ok: v === undefined ? null : v }),
        (e) => done({ err: String(e && e.message ? e.name + ': ' + e.message + ' at ' + e.stack : e) }));`;
    const r = await this.driver.send('POST', '/execute/async', { script, args: [arg === undefined ? null : arg] });
    if (r && 'err' in r) throw new Error(`in the page: ${r.err}`);
    return r ? r.ok : r;
  }

  async waitUntil(fn, arg, timeout) {
    const deadline = Date.now() + timeout;
    for (;;) {
      if (await this.evaluate(fn, arg)) return;
      if (Date.now() > deadline) throw new Error(`waited ${timeout} ms for ${String(fn).slice(0, 120)}`);
      await sleep(50);
    }
  }

  touch(type, points) {
    return this.evaluate(pageTouch, [type, points]);
  }

  // Page errors from now on (the driver keeps no console log).
  async catchErrors() {
    await this.waitUntil(() => document.readyState === 'complete', null, 30000);
    await this.evaluate(() => {
      window.slimePageErrors = window.slimePageErrors || [];
      window.addEventListener('error', (e) => window.slimePageErrors.push(String(e.message)));
      window.addEventListener('unhandledrejection', (e) => window.slimePageErrors.push(String(e.reason)));
    });
  }

  async pageErrors() {
    return (await this.evaluate(() => window.slimePageErrors || [])) || [];
  }

  async reload() {
    await this.driver.send('POST', '/refresh', {});
    await this.catchErrors();
  }

  async close() {
    if (!this.driver.session) return;
    await this.driver.send('DELETE', '').catch(() => {});
    this.driver.session = null;
  }
}

async function launchWebKit() {
  const x = await startDisplay();
  const sound = await startSoundServer().catch(async (e) => { await x.stop(); throw e; });
  const port = await freePort();
  const env = { ...process.env, ...sound.env, DISPLAY: x.display, WEBKIT_DISABLE_COMPOSITING_MODE: '1' };
  const driverProcess = start(executable('SLIME_WEBKIT_DRIVER', ['WebKitWebDriver'], 'install Debian\'s webkit2gtk-driver (tools/web_npm.sh does)'),
    [`--port=${port}`], { env });
  const stop = async () => {
    await driverProcess.stop();
    await sound.stop();
    await x.stop();
  };
  const base = `http://127.0.0.1:${port}`;
  const up = await until(() => fetch(base + '/status').then((r) => r.ok, () => false), 20000);
  if (!up) {
    const why = driverProcess.stderr();
    await stop();
    throw new Error(`WebKitWebDriver did not start: ${why}`);
  }
  const binary = miniBrowser();
  const phones = [];
  return {
    name: 'webkit',
    canConsole: false,  // its driver keeps no console log
    async openPhone(url, { viewport = phoneSize } = {}) {
      const driver = new WebDriver(base);
      const created = await driver.send('POST', '/session', {
        capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] } } },
      });
      driver.session = created.sessionId;
      await driver.send('POST', '/timeouts', { script: 120000, pageLoad: 60000 });
      // The window is sized so that the page inside it is as asked.
      await driver.send('POST', '/window/rect', { width: viewport.width, height: viewport.height });
      const phone = new WebKitPhone(driver, [], []);
      phones.push(phone);
      const inner = await phone.evaluate(() => [innerWidth, innerHeight]);
      if (inner[0] !== viewport.width || inner[1] !== viewport.height) {
        await driver.send('POST', '/window/rect', {
          width: viewport.width * 2 - inner[0],
          height: viewport.height * 2 - inner[1],
        });
      }
      await driver.send('POST', '/url', { url });
      await phone.catchErrors();
      return phone;
    },
    async close() {
      for (const p of phones) await p.close();
      await stop();
    },
  };
}

export function launchEngine(name) {
  if (name === 'firefox') return launchFirefox();
  if (name === 'webkit') return launchWebKit();
  throw new Error(`no such engine ${name}: firefox or webkit`);
}
