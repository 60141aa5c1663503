// Figures of the browser build: download sizes (raw and gzip-compressed), the time from
// navigation to the first drawn frame in headless chromium, and the frame time of the test
// level there, and the first and second visit over a phone's link (9 Mbit/s, 60 ms) with what
// went over the wire each time. Build the web preset first; run with
//   NODE_PATH=/usr/share/nodejs node --no-experimental-fetch bench/web-figures.js [--loads N] [--scale S]
// (--scale: the phone's device pixel ratio, 2.6 unless given).
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const { Game, openIncognito, openProfile, newProfileDir, startServer, BUILD, PHONE } = require("../tests/web/browser.js");

function kb(n) {
  return (n / 1024).toFixed(0).padStart(6) + " KiB";
}

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

async function main() {
  const option = (name, fallback) => {
    const i = process.argv.indexOf(name);
    return i > 0 && i + 1 < process.argv.length ? Number(process.argv[i + 1]) : fallback;
  };
  const loads = option("--loads", 5);
  PHONE.deviceScaleFactor = option("--scale", PHONE.deviceScaleFactor);
  let raw = 0, packed = 0;
  console.log("download (first scene: everything below is fetched before it starts)");
  for (const f of ["index.html", "shell.js", "truckgame.js", "truckgame.wasm", "truckgame.data"]) {
    const bytes = fs.readFileSync(path.join(BUILD, f));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    packed += gz;
    console.log(`  ${f.padEnd(16)} ${kb(bytes.length)} raw ${kb(gz)} gzip`);
  }
  console.log(`  ${"total".padEnd(16)} ${kb(raw)} raw ${kb(packed)} gzip (goal: under 5 MiB compressed)`);

  await visits();

  const { server, url } = await startServer();
  try {
    const firstFrames = [], wasmReady = [];
    let frame = null;
    // The first loads open the game as a player does (the entry menu); the last one opens
    // the test level for its frame time.
    for (let i = 0; i <= loads; ++i) {
      const context = await openIncognito();
      try {
        const game = await Game.open(context, url, { query: i === loads ? "?scene=scenes/test/parking.json" : "" });
        const t = await game.page.evaluate(() => ({
          firstFrame: window.truckgameTimes.firstFrame,
          navigation: performance.getEntriesByType("navigation")[0].startTime,
        }));
        if (i < loads) firstFrames.push(t.firstFrame - t.navigation);
        if (i === loads) {
          // Frames of the level as the page's animation frames come, over three seconds.
          await game.page.waitForTimeout(1000);
          frame = await game.page.evaluate(() => new Promise((resolve) => {
            const times = [];
            let last = performance.now();
            const start = last;
            function step(now) {
              times.push(now - last);
              last = now;
              if (now - start < 3000) requestAnimationFrame(step);
              else resolve(times);
            }
            requestAnimationFrame(step);
          }));
          const stats = await game.stats();
          wasmReady.push(stats);
        }
      } finally {
        await context.close();
      }
    }
    console.log(`navigation to the entry menu's first drawn frame (headless chromium, ${loads} loads): median ${median(firstFrames).toFixed(0)} ms, ` +
      `best ${Math.min(...firstFrames).toFixed(0)} ms, worst ${Math.max(...firstFrames).toFixed(0)} ms (goal: under 2000 ms)`);
    const s = wasmReady[0];
    const sorted = [...frame].sort((a, b) => a - b);
    console.log(`frame time of the test level at ${s.width}x${s.height} (software WebGL): ` +
      `mean ${(frame.reduce((a, b) => a + b, 0) / frame.length).toFixed(1)} ms, median ${median(frame).toFixed(1)} ms, ` +
      `95th percentile ${sorted[Math.floor(sorted.length * 0.95)].toFixed(1)} ms over ${frame.length} frames; ` +
      `${s.drawCalls} draw calls`);
  } finally {
    server.close();
  }
}

// A first visit and a second one (the tab closed and the game opened again) over a throttled
// link, from navigation to the entry menu's first frame; the bytes are the server's bodies.
async function visits() {
  const LINK = { offline: false, latency: 60, downloadThroughput: (9e6 / 8), uploadThroughput: (2e6 / 8) };
  let sent = [];
  const { server, url } = await startServer({ onSent: (name, bytes) => sent.push({ name, bytes }) });
  const profile = newProfileDir();
  try {
    const context = await openProfile(profile);
    try {
      const results = [];
      for (const visit of ["first", "second"]) {
        sent = [];
        const page = await context.newPage();
        const cdp = await context.newCDPSession(page);
        await cdp.send("Network.enable");
        await cdp.send("Network.emulateNetworkConditions", LINK);
        const game = await Game.open(context, url, { page });
        const t = await page.evaluate(() => window.truckgameTimes.firstFrame - performance.getEntriesByType("navigation")[0].startTime);
        const bytes = {};
        for (const s of sent) bytes[s.name] = (bytes[s.name] || 0) + s.bytes;
        results.push({ visit, t, bytes });
        // The first visit ends once the game's files are kept for the next one.
        if (visit === "first")
          await game.waitFor("the files kept for offline play", () => page.evaluate(() => window.truckgameTimes.offlineReady), 60000);
        for (const p of context.pages()) if (p !== page) await p.close();
        await page.close();
      }
      console.log("visits over 9 Mbit/s with 60 ms latency (CDP network emulation), navigation to the entry menu's first frame:");
      for (const r of results) {
        const of = (ext) => Object.entries(r.bytes).filter(([n]) => n.endsWith(ext)).reduce((a, [, b]) => a + b, 0);
        const total = Object.values(r.bytes).reduce((a, b) => a + b, 0);
        console.log(`  ${r.visit.padEnd(6)} visit ${(r.t / 1000).toFixed(2)} s (goal: ${r.visit === "first" ? "<= 4" : "<= 1.2"} s); ` +
          `${kb(total).trim()} over the wire, of it wasm ${of(".wasm")} B, data ${of(".data")} B`);
      }
    } finally {
      await context.close();
    }
  } finally {
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(e.message);
  process.exit(1);
});
