// The page's service worker: it keeps the page, the program and its sample bank (inside
// trenazher.wasm) in the browser's cache at the first visit, and serves them from there, so
// that the page starts and runs without a network. assemble.py fills in the version and the
// files; a published page with other files is a new version, which takes over when the page's
// notice is clicked.
'use strict';

const kVersion = '@VERSION@';
const kFiles = ['@FILES@'];
const kCache = 'trenazher-' + kVersion;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('trenazher-') && name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'update') self.skipWaiting();
});

// The page's own files from the cache, the address's settings (?patient...) aside, and the
// folder's own address as index.html; anything else in the folder (another page, a bank's zip, a
// missing file) is the network's, as if there were no worker.
const kOwn = new Set(kFiles.map((name) => new URL(name, self.registration.scope).href));

function keptName(url) {
  const address = new URL(url);
  address.search = '';
  address.hash = '';
  if (address.href === self.registration.scope) return 'index.html';
  return kOwn.has(address.href) ? address.href : null;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const name = keptName(request.url);
  if (name === null) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    return (await cache.match(name, { ignoreSearch: true })) || fetch(request);
  })());
});
