// Keeps the game's files so it opens and plays without a network after one visit. The hashed
// files never change under their name, so they come from the kept copies; the page is asked
// of the network first (a new build names new files) and comes from the kept copy offline.
// A new build brings a new worker, which keeps the new files and drops the old ones.
"use strict";
const VERSION = /*VERSION*/;
const FILES = [/*FILES*/];
const CACHE = "truckgame-" + VERSION;
const PAGE = "./";

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    Promise.all([cache.add(new Request(PAGE, { cache: "no-cache" })), cache.addAll(FILES)])).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((keys) =>
    Promise.all(keys.filter((k) => k.startsWith("truckgame-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === "navigate") {
    event.respondWith(fetch(request).catch(() =>
      caches.open(CACHE).then((cache) => cache.match(PAGE)).then((kept) => kept || Response.error())));
    return;
  }
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(request)));
});
