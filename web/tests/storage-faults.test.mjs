// The saved data in the browser when IndexedDB misbehaves or is shared: a
// database that never answers, a delete from another tab waiting on this
// one, the site's data cleared mid-game, two tabs of the game at once, a
// page hidden while the game stands still, and the request to keep the data.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openPhone, Phone, phone as phoneSize, siteAndBrowser } from './support.mjs';

const env = siteAndBrowser();

const prefs = (phone, kind, key) =>
  phone.page.evaluate(([k, n]) => JSON.parse(Module.ccall('slime_prefs_get', 'string', ['string', 'string'], [k, n])), [kind, key]);
const setPref = (phone, kind, key, value) =>
  phone.page.evaluate(([k, n, v]) => JSON.parse(Module.ccall('slime_prefs_set', 'string', ['string', 'string', 'string'], [k, n, v])), [kind, key, value]);
const savePrefs = (phone) => phone.page.evaluate(() => Module.ccall('slime_prefs_save', null, [], []));
const stats = (phone) => phone.page.evaluate(() => ({ ...Module.slimeStats, frameTimes: undefined, events: undefined }));

// Waits until every change to the data directory has reached IndexedDB.
async function synced(phone, timeout = 15000) {
  await phone.page.waitForFunction(() => Module.slimeStats.storagePending === false, null, { timeout });
}

// Another tab of the same browser profile (and so the same IndexedDB).
async function openTab(phone, path = '/') {
  const page = await phone.page.context().newPage();
  const logs = [];
  const errors = [];
  page.on('console', (m) => logs.push({ type: m.type(), text: m.text() }));
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(env.site.url + path);
  return new Phone(page, null, logs, errors);
}

function hide(phone) {
  return phone.page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
}

const saveErrors = (phone) => phone.logTexts().filter((t) => t.includes('cannot save the data'));

// Until localStorage holds "idb-free", indexedDB.open gives a request that
// never answers, as a database blocked or broken for good would.
const holdDatabase = () => {
  const open = indexedDB.open.bind(indexedDB);
  window.__heldOpens = 0;
  indexedDB.open = function(...args) {
    if (localStorage.getItem('idb-free')) return open(...args);
    window.__heldOpens++;
    return {};
  };
};

test('a database that never answers: the game starts anyway and writes its saves once it answers', async () => {
  const phone = await openPhone(env.browser, env.site.url + '/', { init: holdDatabase });
  try {
    const began = Date.now();
    await phone.waitForEvent('ready', 15000);
    assert.ok(Date.now() - began < 10000, `the game took ${Date.now() - began} ms to start`);
    const warnings = phone.logs.filter((l) => l.type === 'warning' && l.text.includes('IndexedDB has not answered in 3 s'));
    assert.equal(warnings.length, 1, JSON.stringify(phone.logTexts()));
    assert.equal((await stats(phone)).storageState, 'memory');

    // Played meanwhile: the choice is kept in memory.
    await phone.tap(await phone.waitShown('SoundButton', { touchable: true }));
    await phone.frames(2);
    assert.deepEqual(await prefs(phone, 'bool', 'soundMuted'), { ok: true, value: true });
    // The background tries go on until the database answers.
    await phone.page.waitForFunction(() => window.__heldOpens >= 2, null, { timeout: 20000 });
    await phone.page.evaluate(() => localStorage.setItem('idb-free', '1'));
    await phone.page.waitForFunction(() => Module.slimeStats.storageState === 'connected', null, { timeout: 20000 });
    await synced(phone);
    assert.deepEqual(saveErrors(phone), []);

    // The next visit finds the choice.
    await phone.page.reload();
    await phone.waitForEvent('ready');
    assert.equal((await stats(phone)).storageState, 'connected');
    assert.deepEqual(await prefs(phone, 'bool', 'soundMuted'), { ok: true, value: true });
    assert.deepEqual(phone.errors, []);
  } finally {
    await phone.page.context().close();
  }
});

test('a database that answers late keeps its good file: the game goes on with what it held', async () => {
  const phone = await openPhone(env.browser, env.site.url + '/', { init: holdDatabase });
  try {
    // A first visit that reaches the database and saves.
    await phone.page.evaluate(() => localStorage.setItem('idb-free', '1'));
    await phone.page.reload();
    await phone.waitForEvent('ready');
    assert.deepEqual(await setPref(phone, 'int', 'coins', '42'), { ok: true });
    await savePrefs(phone);
    await synced(phone);

    // A visit on which the database answers only later: a fresh stand-in
    // at first, then the file the database held, in the same object.
    await phone.page.evaluate(() => localStorage.removeItem('idb-free'));
    await phone.page.reload();
    await phone.waitForEvent('ready', 15000);
    assert.deepEqual(await prefs(phone, 'int', 'coins'), { ok: true, value: 0 });
    await phone.page.evaluate(() => localStorage.setItem('idb-free', '1'));
    await phone.page.waitForFunction(() => Module.slimeStats.storageState === 'connected', null, { timeout: 20000 });
    await synced(phone);
    assert.deepEqual(await prefs(phone, 'int', 'coins'), { ok: true, value: 42 });
    // And that is what is saved from now on.
    assert.deepEqual(await setPref(phone, 'int', 'stars', '3'), { ok: true });
    await savePrefs(phone);
    await synced(phone);
    await phone.page.reload();
    await phone.waitForEvent('ready');
    assert.deepEqual(await prefs(phone, 'int', 'coins'), { ok: true, value: 42 });
    assert.deepEqual(await prefs(phone, 'int', 'stars'), { ok: true, value: 3 });
    assert.deepEqual(phone.errors, []);
  } finally {
    await phone.page.context().close();
  }
});

test('a delete that another tab asks for goes through, and a new tab of the game starts', async () => {
  const phone = await openPhone(env.browser, env.site.url + '/');
  let other;
  let third;
  try {
    await phone.waitForEvent('ready');
    await synced(phone);
    // Another tab of the site deletes the database: the game's connection
    // must give way, or the delete (and every open after it) waits for ever.
    other = await openTab(phone, '/manifest.webmanifest');
    const deleted = await other.page.evaluate(() => new Promise((resolve) => {
      const req = indexedDB.deleteDatabase('/data');
      let blocked = false;
      req.onblocked = () => { blocked = true; };
      req.onsuccess = () => resolve({ ok: true, blocked });
      req.onerror = () => resolve({ ok: false, blocked });
      setTimeout(() => resolve({ ok: false, blocked, timedOut: true }), 8000);
    }));
    assert.equal(deleted.ok, true, JSON.stringify(deleted));

    // A new tab of the game opens its database and starts.
    third = await openTab(phone, '/');
    await third.waitForEvent('ready', 15000);
    assert.equal((await stats(third)).storageState, 'connected');

    // The first tab's next save opens the database again and lands.
    await phone.tap(await phone.waitShown('SoundButton', { touchable: true }));
    await synced(phone);
    assert.deepEqual(saveErrors(phone), []);
    await third.page.reload();
    await third.waitForEvent('ready');
    assert.deepEqual(await prefs(third, 'bool', 'soundMuted'), { ok: true, value: true });
    assert.deepEqual([...phone.errors, ...third.errors], []);
  } finally {
    await phone.page.context().close();
  }
});

// The game saved and shown, then the site's data cleared as the browser's
// "clear site data" does (the connection is closed under the page).
async function clearedMidGame(phone) {
  await phone.waitForEvent('ready');
  await phone.waitShown('SoundButton', { touchable: true });
  await synced(phone);
  await phone.cdp.send('Storage.clearDataForOrigin', { origin: env.site.url, storageTypes: 'indexeddb' });
  await phone.page.waitForFunction(() => Module.slimeStats.storageLost >= 1, null, { timeout: 10000 });
}

// The choice the sound button saved is there after a reload, without errors.
async function mutedAfterReload(phone) {
  await phone.page.reload();
  await phone.waitForEvent('ready');
  assert.deepEqual(await prefs(phone, 'bool', 'soundMuted'), { ok: true, value: true });
  assert.deepEqual(phone.errors, []);
}

test('the site\'s data cleared mid-game: the choice made afterwards is there at the next visit', async () => {
  const phone = await openPhone(env.browser, env.site.url + '/');
  try {
    await clearedMidGame(phone);
    await phone.tap(await phone.waitShown('SoundButton', { touchable: true }));
    await synced(phone);
    assert.deepEqual(saveErrors(phone), []);
    await mutedAfterReload(phone);
  } finally {
    await phone.page.context().close();
  }
});

// The browser may still wipe what the page wrote while it was clearing the
// site's data: here another tab empties the store right after that write.
// The read that checks the writes after a lost connection finds the files
// missing and writes them again; only then is nothing pending.
test('files wiped after the site\'s data was cleared are found missing and written again', async () => {
  const phone = await openPhone(env.browser, env.site.url + '/');
  try {
    await clearedMidGame(phone);
    // Time enough for the wipe below before the page reads its writes back.
    const syncs = await phone.page.evaluate(() => { SlimeStorage.checkMs = 4000; return Module.slimeStats.syncs || 0; });

    await phone.tap(await phone.waitShown('SoundButton', { touchable: true }));
    await phone.page.waitForFunction((n) => (Module.slimeStats.syncs || 0) > n, syncs, { timeout: 15000 });
    assert.equal((await stats(phone)).storagePending, true, 'the write after the lost connection counted as sure before it was checked');
    const name = await phone.page.evaluate(() => SlimeStorage.root);
    const other = await phone.page.context().newPage();
    await other.goto(env.site.url + '/manifest.webmanifest');
    await other.evaluate((db) => new Promise((resolve, reject) => {
      const req = indexedDB.open(db, 21);
      req.onerror = () => reject(req.error);
      req.onsuccess = () => {
        const tx = req.result.transaction(['FILE_DATA'], 'readwrite');
        tx.objectStore('FILE_DATA').clear();
        tx.oncomplete = () => { req.result.close(); resolve(); };
        tx.onabort = () => reject(tx.error);
      };
    }), name);
    await other.close();

    await synced(phone);
    assert.ok((await stats(phone)).storageRewritten > 0, 'nothing was found missing');
    assert.deepEqual(saveErrors(phone), []);
    await mutedAfterReload(phone);
  } finally {
    await phone.page.context().close();
  }
});

test('two tabs of the game at once: both save, neither blocks the other', async () => {
  const phone = await openPhone(env.browser, env.site.url + '/');
  try {
    await phone.waitForEvent('ready');
    const second = await openTab(phone, '/');
    await second.waitForEvent('ready', 15000);
    assert.equal((await stats(second)).storageState, 'connected');

    assert.deepEqual(await setPref(phone, 'int', 'first', '1'), { ok: true });
    await savePrefs(phone);
    await synced(phone);
    assert.deepEqual(await setPref(second, 'int', 'second', '2'), { ok: true });
    await savePrefs(second);
    await synced(second);
    assert.deepEqual([...saveErrors(phone), ...saveErrors(second)], []);

    // A third tab reads what the last save wrote.
    const third = await openTab(phone, '/');
    await third.waitForEvent('ready', 15000);
    assert.deepEqual(await prefs(third, 'int', 'second'), { ok: true, value: 2 });
    assert.deepEqual([...phone.errors, ...second.errors, ...third.errors], []);
  } finally {
    await phone.page.context().close();
  }
});

test('hidden while the game stands still, the page still writes what is pending', async () => {
  const phone = await openPhone(env.browser, env.site.url + '/');
  try {
    await phone.waitForEvent('ready');
    await phone.waitShown('SoundButton', { touchable: true });
    await synced(phone);
    // Turned to landscape: the game waits, and runs no frames.
    await phone.page.setViewportSize({ width: phoneSize.height, height: phoneSize.width });
    await phone.page.waitForFunction(() => Module.slimeStats.paused === true);
    // A change in the data directory made meanwhile, then the page hides.
    await phone.page.evaluate(() => FS.writeFile('/data/note.txt', 'written while turned'));
    await hide(phone);
    await synced(phone);

    const second = await openTab(phone, '/');
    await second.waitForEvent('ready', 15000);
    assert.equal(await second.page.evaluate(() => FS.readFile('/data/note.txt', { encoding: 'utf8' })), 'written while turned');
  } finally {
    await phone.page.context().close();
  }
});

// The page asks to keep its data only where the browser answers without
// asking the child.
test('the page asks the browser to keep its data only where no prompt is shown', async () => {
  const cases = [
    { name: 'a browser that decides alone', decidesAlone: true, permission: 'prompt', asked: true },
    { name: 'a browser that would prompt', decidesAlone: false, permission: 'prompt', asked: false },
    { name: 'permission granted already', decidesAlone: false, permission: 'granted', asked: true },
  ];
  for (const c of cases) {
    const stub = ([decidesAlone, permission]) => {
      window.__persistCalls = 0;
      if (!decidesAlone) Object.defineProperty(Navigator.prototype, 'userAgentData', { configurable: true, get: () => undefined });
      navigator.storage.persisted = () => Promise.resolve(false);
      navigator.storage.persist = () => {
        window.__persistCalls++;
        return Promise.resolve(true);
      };
      const query = navigator.permissions.query.bind(navigator.permissions);
      navigator.permissions.query = (d) => (d && d.name === 'persistent-storage' ? Promise.resolve({ state: permission }) : query(d));
    };
    const init = `(${stub})(${JSON.stringify([c.decidesAlone, c.permission])})`;
    const phone = await openPhone(env.browser, env.site.url + '/', { init });
    try {
      await phone.waitForEvent('ready');
      await phone.frames(5);
      const calls = await phone.page.evaluate(() => window.__persistCalls);
      assert.equal(calls, c.asked ? 1 : 0, c.name);
      if (c.asked) assert.equal((await stats(phone)).storagePersist, 'kept', c.name);
    } finally {
      await phone.page.context().close();
    }
  }
});
