// The page's service worker: it keeps the page, the program and its sample bank (inside
// trenazher.wasm) in the browser's cache at the first visit, and serves them from there, so
// that the page starts and runs without a network. assemble.py fills in the version and the
// files; a published page with other files is a new version, which takes over when the page's
// notice is clicked.
'use strict';

const kVersion = '@VERSION@';
const kFiles = @FILES@;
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

// The kept files first, the address's settings (?patient...) aside; the network for the rest.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    const kept = await cache.match(request, { ignoreSearch: true }) ||
                 (request.mode === 'navigate' ? await cache.match('index.html') : undefined);
    return kept || fetch(request);
  })());
});
