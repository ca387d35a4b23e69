// The saved data in the browser: kept in IndexedDB across a reload of the
// page, and byte-compatible with the native build both ways (the web build
// enciphers with its own portable cipher, the native one with OpenSSL).
//
// The native side is the slime-save tool of the native build: SLIME_SAVE_TOOL
// names it (default: build/slime-save of the repository).

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launchChromium, openPhone, repoRoot, serveSite } from './support.mjs';

const saveTool = process.env.SLIME_SAVE_TOOL || path.join(repoRoot, 'build', 'slime-save');
const prefsFile = '(PlayerPrefs).zu';

let site;
let browser;
let tmp;

before(async () => {
  if (!fs.existsSync(saveTool)) throw new Error(`no native save tool at ${saveTool}: build the native program first`);
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'slime-web-'));
  site = await serveSite();
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await site?.close();
  if (tmp) fs.rmSync(tmp, { recursive: true, force: true });
});

function nativeWrite(file, json) {
  execFileSync(saveTool, ['write', file], { input: json });
}

function nativeDump(file) {
  return execFileSync(saveTool, ['dump', file]).toString().trim();
}

function call(phone, name, types, args) {
  return phone.page.evaluate(([n, t, a]) => {
    const out = Module.ccall(n, t === null ? null : 'string', a.map((x) => (typeof x === 'number' ? 'number' : 'string')), a);
    return t === null ? null : JSON.parse(out);
  }, [name, types, args]);
}

// Waits until every change to the data directory has reached IndexedDB.
async function synced(phone) {
  await phone.nextFrame();
  await phone.page.waitForFunction(() => Module.slimeStats.storagePending === false, null, { timeout: 10000 });
}

async function open() {
  const phone = await openPhone(browser, site.url + '/');
  await phone.waitForEvent('ready');
  return phone;
}

// Texts that exercise the cipher: multi-byte UTF-8, escapes, a length that
// is a whole number of blocks and one that is not.
const texts = [
  '{"a":1}',
  JSON.stringify({ name: 'スライム', note: 'line\nbreak "quoted" \\ back', n: [1, 2.5, -3e-7] }),
  JSON.stringify({ pad: 'x'.repeat(16 * 20 - 10) }),
];

test('a save file written natively reads the same in the browser', async () => {
  const phone = await open();
  try {
    for (const [i, text] of texts.entries()) {
      const file = path.join(tmp, `native-${i}.zu`);
      nativeWrite(file, text);
      const bytes = [...fs.readFileSync(file)];
      await phone.page.evaluate(([name, b]) => FS.writeFile('/data/' + name, new Uint8Array(b)), [`native-${i}.zu`, bytes]);
      const read = await call(phone, 'slime_save_read', 'string', [`native-${i}.zu`]);
      assert.equal(read.error, undefined);
      assert.equal(read.text, nativeDump(file), `text ${i}`);
    }
    const bad = await call(phone, 'slime_save_read', 'string', ['../etc/passwd']);
    assert.equal(bad.ok, false);
  } finally {
    await phone.page.context().close();
  }
});

test('a save file written in the browser reads the same natively, byte for byte', async () => {
  const phone = await open();
  try {
    for (const [i, original] of texts.entries()) {
      // The native tool writes its own compact form of the JSON: the browser
      // writes that text too, so both files must be the same bytes.
      const nativeFile = path.join(tmp, `native-form-${i}.zu`);
      nativeWrite(nativeFile, original);
      const text = nativeDump(nativeFile);
      const written = await call(phone, 'slime_save_write', 'string', [`web-${i}.zu`, text]);
      assert.deepEqual(written, { ok: true });
      const bytes = await phone.page.evaluate((name) => [...FS.readFile('/data/' + name)], `web-${i}.zu`);
      const file = path.join(tmp, `web-${i}.zu`);
      fs.writeFileSync(file, Buffer.from(bytes));
      assert.equal(nativeDump(file), text, `text ${i}`);
      assert.ok(Buffer.from(bytes).equals(fs.readFileSync(nativeFile)), `text ${i}: the files differ`);
    }
  } finally {
    await phone.page.context().close();
  }
});

test('preferences survive a reload of the page', async () => {
  let phone = await open();
  try {
    assert.deepEqual(await call(phone, 'slime_prefs_set', 'string', ['int', 'coins', '42']), { ok: true });
    assert.deepEqual(await call(phone, 'slime_prefs_set', 'string', ['string', 'name', '"スライム"']), { ok: true });
    await call(phone, 'slime_prefs_save', null, []);
    await synced(phone);
    const url = phone.page.url();
    await phone.page.reload();
    await phone.page.waitForURL(url);
    await phone.waitForEvent('ready');
    assert.deepEqual(await call(phone, 'slime_prefs_get', 'string', ['int', 'coins']), { ok: true, value: 42 });
    assert.deepEqual(await call(phone, 'slime_prefs_get', 'string', ['string', 'name']), { ok: true, value: 'スライム' });

    // The file the browser keeps is the native format.
    const bytes = await phone.page.evaluate((name) => [...FS.readFile('/data/' + name)], prefsFile);
    const file = path.join(tmp, prefsFile);
    fs.writeFileSync(file, Buffer.from(bytes));
    const saved = JSON.parse(nativeDump(file));
    assert.deepEqual(saved.Int, { Keys: ['coins'], Values: [42] });
    assert.deepEqual(saved.String, { Keys: ['name'], Values: ['スライム'] });
  } finally {
    await phone.page.context().close();
  }
});

test('the sound button\'s choice survives a reload of the page', async () => {
  const phone = await open();
  try {
    const muted = () => call(phone, 'slime_prefs_get', 'string', ['bool', 'soundMuted']);
    await phone.tap(await phone.waitShown('SoundButton', { touchable: true }));
    await synced(phone);
    assert.deepEqual(await muted(), { ok: true, value: true });
    const url = phone.page.url();
    await phone.page.reload();
    await phone.page.waitForURL(url);
    await phone.waitForEvent('ready');
    assert.deepEqual(await muted(), { ok: true, value: true });
    // And a tap turns the sound on again.
    await phone.tap(await phone.waitShown('SoundButton', { touchable: true }));
    await phone.frames(2);
    assert.deepEqual(await muted(), { ok: true, value: false });
    assert.deepEqual(phone.errors, []);
  } finally {
    await phone.page.context().close();
  }
});

test('hiding the page saves the preferences where a new page finds them', async () => {
  const phone = await open();
  try {
    // Changed but not saved: the device settings save on pause.
    assert.deepEqual(await call(phone, 'slime_prefs_set', 'string', ['int', 'stars', '5']), { ok: true });
    await phone.page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await synced(phone);
    // A second page of the same site, the first still open.
    const second = await phone.page.context().newPage();
    await second.goto(site.url + '/');
    await second.waitForFunction(() => window.Module && Module.slimeStats && Module.slimeStats.events.includes('ready'));
    const stars = await second.evaluate(() => JSON.parse(Module.ccall('slime_prefs_get', 'string', ['string', 'string'], ['int', 'stars'])));
    assert.deepEqual(stars, { ok: true, value: 5 });
  } finally {
    await phone.page.context().close();
  }
});

test('preferences written natively are the page\'s after a reload', async () => {
  const file = path.join(tmp, 'native-prefs.zu');
  const prefs = {
    Int: { Keys: ['level'], Values: [7] },
    String: { Keys: ['greeting'], Values: ['こんにちは'] },
    Float: { Keys: ['volume'], Values: [0.25] },
    Bool: { Keys: ['music'], Values: [true] },
  };
  nativeWrite(file, JSON.stringify(prefs));
  const phone = await open();
  try {
    // Put in place before the page's store is first used, kept in IndexedDB,
    // and read by the next page load.
    const bytes = [...fs.readFileSync(file)];
    await phone.page.evaluate(([name, b]) => FS.writeFile('/data/' + name, new Uint8Array(b)), [prefsFile, bytes]);
    await synced(phone);
    await phone.page.reload();
    await phone.waitForEvent('ready');
    assert.deepEqual(await call(phone, 'slime_prefs_get', 'string', ['int', 'level']), { ok: true, value: 7 });
    assert.deepEqual(await call(phone, 'slime_prefs_get', 'string', ['string', 'greeting']), { ok: true, value: 'こんにちは' });
    assert.deepEqual(await call(phone, 'slime_prefs_get', 'string', ['float', 'volume']), { ok: true, value: 0.25 });
    assert.deepEqual(await call(phone, 'slime_prefs_get', 'string', ['bool', 'music']), { ok: true, value: true });
    assert.deepEqual(phone.errors, []);
  } finally {
    await phone.page.context().close();
  }
});

test('a damaged preferences file is replaced by a fresh one, its error logged', async () => {
  const phone = await open();
  try {
    // It deciphers, but its text breaks off: the JSON parser throws inside the
    // program, which must catch it and go on with fresh preferences.
    const damaged = '{"Int":{"Keys":["coins"],"Values":[42]}';
    assert.deepEqual(await call(phone, 'slime_save_write', 'string', [prefsFile, damaged]), { ok: true });
    await synced(phone);
    await phone.page.reload();
    await phone.waitForEvent('ready');
    assert.deepEqual(await call(phone, 'slime_prefs_get', 'string', ['int', 'coins']), { ok: true, value: 0 });
    assert.ok(phone.logs.some((l) => l.type === 'error' && l.text.includes("Can't deserialize")), 'the error is logged');
    // The file in its place is a whole save file again.
    const read = await call(phone, 'slime_save_read', 'string', [prefsFile]);
    assert.equal(read.ok, true, read.error);
    assert.notEqual(read.text, damaged);
    JSON.parse(read.text);
    assert.deepEqual(phone.errors, []);
  } finally {
    await phone.page.context().close();
  }
});
