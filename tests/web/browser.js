// Opens the browser build in Debian's chromium at a phone's size with touch, and talks to the
// running game: where its UI objects are, what its store holds, fingers on the screen.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { chromium } = require("playwright-core");
const { serve } = require("./server.js");

const ROOT = path.resolve(__dirname, "../..");
const BUILD = process.env.TRUCKGAME_WEB_BUILD || path.join(ROOT, "build/web");
const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";
const STORE_KEY = "truckgame/prefs";

// A landscape phone: 915 x 412 CSS pixels at a device scale of 2.6, with touch.
const PHONE = { viewport: { width: 915, height: 412 }, deviceScaleFactor: 2.6, hasTouch: true, isMobile: true };

const LAUNCH_ARGS = [
  "--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--ignore-gpu-blocklist",
  "--no-first-run", "--no-default-browser-check", "--disable-dev-shm-usage",
  // As on a phone: sound starts only from a gesture of the player's.
  "--autoplay-policy=user-gesture-required",
];

function launchOptions() {
  if (!fs.existsSync(CHROMIUM)) throw new Error(`no browser at ${CHROMIUM} (tools/setup installs Debian's chromium)`);
  const args = [...LAUNCH_ARGS];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return { executablePath: CHROMIUM, headless: true, args };
}

async function startServer(options = {}) {
  for (const f of ["index.html", "shell.js", "truckgame.js", "truckgame.wasm", "truckgame.data"])
    if (!fs.existsSync(path.join(BUILD, f))) throw new Error(`the browser build has no ${f} in ${BUILD} (build the web preset first)`);
  const server = await serve(BUILD, options);
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// A browser profile that outlives the browser: closing and opening it again is what a player
// does by closing the tab and coming back.
function newProfileDir() {
  return fs.mkdtempSync(path.join(os.tmpdir(), "truckgame-profile-"));
}

async function openProfile(profileDir) {
  const context = await chromium.launchPersistentContext(profileDir, { ...launchOptions(), ...PHONE });
  return context;
}

async function openIncognito() {
  const browser = await chromium.launch(launchOptions());
  const context = await browser.newContext(PHONE);
  context.once("close", () => browser.close().catch(() => {}));
  return context;
}

// The page's problems: console errors and uncaught exceptions, and every log line.
function watch(page) {
  const seen = { errors: [], lines: [] };
  page.on("console", (m) => {
    seen.lines.push(`${m.type()}: ${m.text()}`);
    if (m.type() === "error") seen.errors.push(m.text());
  });
  page.on("pageerror", (e) => seen.errors.push(`uncaught: ${e.message}`));
  page.on("requestfailed", (r) => seen.errors.push(`request failed: ${r.url()}`));
  return seen;
}

class Game {
  constructor(page, seen) {
    this.page = page;
    this.seen = seen;
    this.cdp = null;
  }

  static async open(context, url, { query = "", page = null } = {}) {
    page = page || context.pages()[0] || (await context.newPage());
    const seen = watch(page);
    await page.goto(url + query);
    const game = new Game(page, seen);
    await game.waitForFirstFrame();
    return game;
  }

  async waitForFirstFrame(timeout = 30000) {
    try {
      await this.page.waitForFunction(() => window.truckgameTimes && window.truckgameTimes.firstFrame, null, { timeout });
    } catch (e) {
      const shown = await this.page.evaluate(() => document.body.innerText).catch(() => "");
      throw new Error(`the game drew no frame within ${timeout / 1000} s; the page says: ${shown.trim()}\n` +
        `console: ${this.seen.lines.join("\n  ")}`);
    }
  }

  async times() {
    return this.page.evaluate(() => window.truckgameTimes);
  }

  async stats() {
    return JSON.parse(await this.page.evaluate(() => Module.UTF8ToString(Module._truckgame_stats())));
  }

  async rect(objectPath) {
    return JSON.parse(await this.page.evaluate((p) => Module.UTF8ToString(Module.ccall("truckgame_ui_rect", "number", ["string"], [p])), objectPath));
  }

  async label(objectPath) {
    return JSON.parse(await this.page.evaluate((p) => Module.UTF8ToString(Module.ccall("truckgame_label", "number", ["string"], [p])), objectPath));
  }

  async storeInt(key, fallback = -1) {
    return this.page.evaluate(([k, f]) => Module.ccall("truckgame_store_int", "number", ["string", "number"], [k, f]), [key, fallback]);
  }

  // The store's record as the browser keeps it.
  async storedEntries() {
    const text = await this.page.evaluate((k) => localStorage.getItem(k), STORE_KEY);
    if (text === null) return null;
    return JSON.parse(text).entries;
  }

  // Generous bounds: software WebGL on a busy or two-core machine draws a frame in a good
  // fraction of a second; a wait that is met returns at once.
  async waitFor(what, check, timeout = 45000) {
    const until = Date.now() + timeout;
    let last;
    while (Date.now() < until) {
      last = await check();
      if (last) return last;
      await this.page.waitForTimeout(50);
    }
    throw new Error(`timed out after ${timeout / 1000} s waiting for ${what}`);
  }

  async waitShown(objectPath, timeout) {
    return this.waitFor(`${objectPath} to be shown`, async () => {
      const r = await this.rect(objectPath);
      return r.found && r.shown ? r : null;
    }, timeout);
  }

  // Game seconds since `from` (a stats() time).
  async waitGameSeconds(seconds, timeout = 90000) {
    const start = (await this.stats()).time;
    await this.waitFor(`${seconds} s of game time`, async () => (await this.stats()).time - start >= seconds, timeout);
  }

  async centreOf(objectPath) {
    const r = await this.rect(objectPath);
    if (!r.found) throw new Error(`the game has no UI object ${objectPath}`);
    if (!r.shown) throw new Error(`${objectPath} is not shown`);
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  }

  async tap(objectPath) {
    const c = await this.centreOf(objectPath);
    await this.page.touchscreen.tap(c.x, c.y);
  }

  // Fingers on the screen, each [{id, objectPath}] at the object's centre. As the browser's
  // touch events take them: "touchStart" and "touchMove" list the fingers that go down or move
  // (a finger not listed stays where it is), "touchEnd" lists the fingers that lift (an empty
  // list lifts every finger), "touchCancel" takes none and cancels every finger.
  async fingers(type, points) {
    if (!this.cdp) this.cdp = await this.page.context().newCDPSession(this.page);
    const touchPoints = [];
    for (const p of points) {
      const c = await this.centreOf(p.objectPath);
      touchPoints.push({ x: c.x, y: c.y, id: p.id, radiusX: 8, radiusY: 8, force: 1 });
    }
    await this.cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
  }

  // Fingers at page points: [{id, x, y}], listed as for fingers().
  async touchAt(type, points) {
    if (!this.cdp) this.cdp = await this.page.context().newCDPSession(this.page);
    const touchPoints = points.map((p) => ({ x: p.x, y: p.y, id: p.id, radiusX: 8, radiusY: 8, force: 1 }));
    await this.cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
  }

  // A tap on an input field, then the text typed on the keyboard.
  async typeInto(objectPath, text) {
    await this.tap(objectPath);
    await this.waitGameSeconds(0.1);
    await this.page.keyboard.type(text, { delay: 30 });
  }

  async waitScene(name, timeout = 20000) {
    return this.waitFor(`the scene ${name}`, async () => (await this.stats()).scene === name, timeout).catch(async (e) => {
      throw new Error(`${e.message} (the game is on "${(await this.stats()).scene}")\nconsole: ${this.seen.lines.join("\n  ")}`);
    });
  }

  // The driven vehicle's steering and the on-screen wheel's turn (null without one shown).
  async steering() {
    return JSON.parse(await this.page.evaluate(() => Module.UTF8ToString(Module._truckgame_steering())));
  }

  // The driven vehicle: {heading (degrees, clockwise from above), speed (m/s), throttle, steer}.
  async vehicle() {
    return JSON.parse(await this.page.evaluate(() => Module.UTF8ToString(Module._truckgame_vehicle())));
  }

  async screenshot(file) {
    return this.page.screenshot(file ? { path: file } : {});
  }
}

module.exports = { Game, openProfile, openIncognito, newProfileDir, startServer, STORE_KEY, BUILD, PHONE };
