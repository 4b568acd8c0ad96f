// Keeps the page's files in the browser's cache from the first visit on, so
// the page starts at once and plays offline. Each release has a cache of its
// own: a new release is fetched beside the running one and waits until the
// page asks for it (when the player chooses to reload), then the old cache
// is removed. Games and saves are not here: they live in the page's storage.
'use strict';

// Filled in when the bundle is made (scripts/web): the release, and the
// bundle's files relative to this one.
const kRelease = 'unreleased';
const kFiles = ['./'];

// Caches are per origin: the scope in the name keeps two copies of the page
// on one host (in two folders) apart.
const kPrefix = 'korv ' + self.registration.scope + ' ';
const kCache = kPrefix + kRelease;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith(kPrefix) && name !== kCache)
                                        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// The page asks for the waiting release when the player chooses to reload.
self.addEventListener('message', (event) => {
  if (event.data === 'korv: take over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // What the bundle keeps comes from the cache; anything else (the
  // playground, which is not kept ahead) from the host, and a page asked for
  // while the host cannot be reached is the game's.
  event.respondWith(caches.open(kCache).then(async (cache) => {
    const found = await cache.match(request, {ignoreSearch: true});
    if (found) return found;
    try {
      return await fetch(request);
    } catch (error) {
      const page = request.mode === 'navigate' ? await cache.match('./') : undefined;
      if (page) return page;
      throw error;
    }
  }));
});
