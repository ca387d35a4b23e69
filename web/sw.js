// The game's service worker: after one visit the page starts and plays with
// the network off.
//
// The build writes the first line of the served sw.js: BUILD = {version,
// files}, the build's content hash and each file the page needs with its
// SHA-256 (web/site.mjs). Installing fetches every file into the cache
// "slime-<version>", checks each against its hash and gives up (keeping the
// old cache) if one does not match, so a cache never holds two builds'
// files; the new worker takes over when no page of the old build is open
// (the next visit) and then deletes the old cache. Requests are answered
// from the cache first, the network only for what the cache lacks. Saved
// data lives in IndexedDB, which this worker never touches.

/* global BUILD */
const CACHE = 'slime-' + BUILD.version;
const PREFIX = 'slime-';

async function digest(buffer) {
  const bytes = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  let hex = '';
  for (const b of bytes) hex += b.toString(16).padStart(2, '0');
  return hex;
}

async function fetchChecked(name, sha256) {
  const response = await fetch(new Request(name, { cache: 'no-cache' }));
  if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
  const body = await response.clone().arrayBuffer();
  const got = await digest(body);
  if (got !== sha256) throw new Error(`${name} is not the file of build ${BUILD.version} (another build is being deployed)`);
  return response;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const responses = await Promise.all(Object.entries(BUILD.files).map(async ([name, sha]) => [name, await fetchChecked(name, sha)]));
    // Written only once every file is in and checked: never half a build.
    const cache = await caches.open(CACHE);
    await Promise.all(responses.map(([name, response]) => cache.put(name, response)));
    // The first install has no older build to wait for.
    if (!self.registration.active) await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const names = await caches.keys();
    await Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n)));
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page itself, whatever its query (?autoplay=1...).
    const key = request.mode === 'navigate' ? 'index.html' : request;
    const hit = await cache.match(key, { ignoreSearch: request.mode === 'navigate' });
    return hit || fetch(request);
  })());
});
