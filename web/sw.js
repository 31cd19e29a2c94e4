// The service worker: the site kept for use offline. Every request goes to the
// server first, so a new version is taken as soon as there is one, and what it
// answers is kept; without a server the kept answer is used.

const CACHE = 'korvalinde-site';
// What the map mode needs, fetched when the worker is installed; the log mode's
// files are kept as it fetches them.
const MAP_MODE_FILES = [
  './', 'index.html', 'page.css', 'page.js', 'host.js', 'screen-text.js', 'station.js', 'korvalinde.js',
  'korvalinde.wasm', 'manifest.webmanifest', 'icon.png',
];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(MAP_MODE_FILES.map((file) => new Request(file, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

// The address without its query: ?mode=log and ?adapter=cga are the same page.
function cacheKey(request) {
  const url = new URL(request.url);
  url.search = '';
  return url.href;
}

async function fromServerOrKept(request) {
  const cache = await caches.open(CACHE);
  try {
    const response = await fetch(request);
    if (response.ok) await cache.put(cacheKey(request), response.clone());
    return response;
  } catch (error) {
    const kept = await cache.match(cacheKey(request));
    if (kept) return kept;
    throw error;
  }
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fromServerOrKept(request));
});
