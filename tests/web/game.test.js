// The browser build played in Debian's chromium at a phone's size with touch: it starts
// cleanly on the entry menu, taps go through the profile form, the garage and the city choice
// to a level, touch drives the truck into the parking spot and the level is scored, a button
// of the finish menu answers a tap, the progress outlives the browser, the steering wheel
// chosen in the form steers, and the store survives a damaged record and a full quota.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { Game, openProfile, openIncognito, newProfileDir, startServer, STORE_KEY } = require("./browser.js");
const { decodePng, brightnessVariance, colourCount } = require("./png.js");

const SHOTS = process.env.TRUCKGAME_WEB_SHOTS || path.join(os.tmpdir(), "truckgame-web-shots");
fs.mkdirSync(SHOTS, { recursive: true });

let server, url;
test.before(async () => ({ server, url } = await startServer()));
test.after(() => server && server.close());

function noErrors(game, when) {
  assert.deepStrictEqual(game.seen.errors, [], `the page logged errors ${when}:\n${game.seen.lines.join("\n")}`);
}

// The test parking level, for the tests of the page, the store and the input.
const LEVEL = { query: "?scene=scenes/test/parking.json" };

// A fresh player's way from the entry menu to city 1's first level, all by taps: the profile
// form (name, age, the control choice), the garage, the city choice.
async function entryMenuToLevel(game, control) {
  assert.strictEqual((await game.stats()).scene, "giris", "the game did not open on the entry menu");
  await game.waitShown("Canvas/Profile", 5000);
  await game.typeInto("Canvas/Profile/Name", "Ada");
  await game.typeInto("Canvas/Profile/Age", "30");
  await game.tap(`Canvas/Profile/Controls/${control}`);
  await game.waitShown(`Canvas/Profile/Controls/${control}/Chosen`, 3000);
  await game.tap("Canvas/Profile/Submit");
  await game.waitScene("Garage");
  assert.strictEqual(await game.storeInt("PlayerAge"), 30, "the age typed into the form was not stored");
  await game.waitShown("Canvas/Maps", 5000);
  await game.tap("Canvas/Maps");
  await game.waitShown("Canvas/MapChoice/City1", 5000);
  await game.tap("Canvas/MapChoice/City1");
  await game.waitScene("harita1");
  // The level starts behind a fade that takes the touches.
  await game.waitFor("the level's start fade to end", async () => !(await game.rect("Canvas/StartFade")).shown, 10000);
}

test("from the entry menu to a level by taps, driven into the bay by touch, scored, and kept across a browser restart", async (t) => {
  const profile = newProfileDir();
  t.after(() => fs.rmSync(profile, { recursive: true, force: true }));

  let context = await openProfile(profile);
  try {
    const game = await Game.open(context, url);
    const stats = await game.stats();
    // The drawing buffer follows the phone's pixels, capped by the quality level.
    assert.ok(stats.width >= 915 && stats.height >= 412, `the canvas draws at ${stats.width}x${stats.height}`);
    noErrors(game, "while starting");

    // Sound waits for the player's first touch, as browsers want.
    await game.page.evaluate(async () => {
      await Module.truckgameAudio.context.suspend();
      Module.truckgameAudio.framesPlayed = 0;
    });
    await entryMenuToLevel(game, "Buttons");
    const sound = await game.page.evaluate(() => ({ state: Module.truckgameAudio.context.state, frames: Module.truckgameAudio.framesPlayed }));
    assert.strictEqual(sound.state, "running", "the sound did not start with the first touch");
    assert.ok(sound.frames > 0, "the game's mixer was never asked for sound");
    assert.strictEqual(await game.storeInt("Controll"), 0, "the buttons chosen in the form were not stored as control 0");

    // The picture is the level, not an empty canvas.
    const shot = decodePng(await game.screenshot(path.join(SHOTS, "level.png")));
    const variance = brightnessVariance(shot);
    assert.ok(variance > 200, `the level's screenshot is blank (brightness variance ${variance.toFixed(1)})`);
    assert.ok(colourCount(shot) > 50, `the level's screenshot has only ${colourCount(shot)} colours`);

    // The on-screen pedals and steering buttons are shown on a touch screen; no wheel.
    for (const control of ["Gas", "Brake", "Left", "Right", "Handbrake"])
      assert.ok((await game.rect(`Canvas/Controls/${control}`)).shown, `the on-screen ${control} control is not shown`);
    assert.ok(!(await game.rect("Canvas/Controls/Wheel")).shown, "the steering wheel is shown though the buttons were chosen");

    // Gas held by one finger; a second finger takes the handbrake before the first lets go
    // of the gas: into the bay and held there.
    const gas = { id: 1, objectPath: "Canvas/Controls/Gas" };
    const handbrake = { id: 2, objectPath: "Canvas/Controls/Handbrake" };
    await game.fingers("touchStart", [gas]);
    // The first level's bay is 96 m down the street: about nine and a half seconds of gas.
    await game.waitGameSeconds(9.5);
    await game.fingers("touchStart", [gas, handbrake]);
    await game.fingers("touchMove", [handbrake]);
    await game.waitShown("Canvas/Parked", 20000).catch(async (e) => {
      await game.screenshot(path.join(SHOTS, "not-parked.png"));
      throw new Error(`the truck driven by touch did not park (${e.message}); see ${SHOTS}/not-parked.png`);
    });
    await game.waitShown("Canvas/FinishMenu", 20000);
    await game.fingers("touchEnd", []);
    await game.screenshot(path.join(SHOTS, "scored.png"));
    assert.strictEqual(await game.storeInt("TotalPassed"), 1, "the level was not scored as passed");
    // City 1's first level pays 1,200 for a clean park.
    assert.strictEqual(await game.storeInt("Coins"), 2200, "a clean park did not add 1,200 to the 1000 of a new game");
    assert.strictEqual(await game.storeInt("TruckLevelNum"), 2, "the next level was not opened");

    // Written to the browser's storage within a second, as one versioned record.
    await game.waitFor("the store record to hold the score", async () => {
      const e = await game.storedEntries();
      return e && e.TotalPassed && e.TotalPassed.int === 1;
    }, 3000);
    const record = JSON.parse(await game.page.evaluate((k) => localStorage.getItem(k), STORE_KEY));
    assert.strictEqual(record.format, "truckgame-preferences");
    assert.strictEqual(record.version, 1);

    // A tap on Retry plays the level again.
    await game.tap("Canvas/FinishMenu/Retry");
    await game.waitFor("the level to start again", async () => !(await game.rect("Canvas/FinishMenu")).shown, 10000);
    noErrors(game, "while playing");
  } finally {
    await context.close();
  }

  // The browser closed and opened again on the same profile: the progress is still there,
  // and the entry menu, its form done, goes straight on to the garage.
  context = await openProfile(profile);
  try {
    const game = await Game.open(context, url);
    assert.strictEqual(await game.storeInt("TotalPassed"), 1, "the passed level was lost when the browser closed");
    assert.strictEqual(await game.storeInt("Coins"), 2200, "the coins were lost when the browser closed");
    await game.waitScene("Garage");
    noErrors(game, "after reopening");
  } finally {
    await context.close();
  }
});

test("the steering wheel chosen in the profile form steers when dragged round and springs back", async () => {
  const context = await openIncognito();
  try {
    const game = await Game.open(context, url);
    await entryMenuToLevel(game, "Wheel");
    assert.strictEqual(await game.storeInt("Controll"), 1, "the wheel chosen in the form was not stored as control 1");
    assert.ok((await game.rect("Canvas/Controls/Wheel")).shown, "the steering wheel is not shown in the level");
    for (const control of ["Left", "Right"])
      assert.ok(!(await game.rect(`Canvas/Controls/${control}`)).shown, `the ${control} button is shown beside the wheel`);
    assert.deepStrictEqual(await game.steering(), { steer: 0, wheel: 0 }, "the wheel is turned before it is touched");

    // One finger on the top of the rim, dragged round clockwise to its right side.
    const r = await game.rect("Canvas/Controls/Wheel");
    const cx = r.x + r.width / 2, cy = r.y + r.height / 2, radius = r.width * 0.4;
    const onRim = (degrees) => ({ id: 1, x: cx + radius * Math.cos((degrees * Math.PI) / 180), y: cy - radius * Math.sin((degrees * Math.PI) / 180) });
    await game.touchAt("touchStart", [onRim(90)]);
    for (const d of [70, 50, 30, 10, 0]) {
      await game.touchAt("touchMove", [onRim(d)]);
      await game.waitGameSeconds(0.03);
    }
    await game.waitGameSeconds(0.1);
    const turned = await game.steering();
    assert.ok(Math.abs(turned.wheel - 90) < 3, `a quarter turn of the finger turned the wheel ${turned.wheel} degrees`);
    assert.ok(turned.steer > 0.4 && turned.steer <= 0.55, `a quarter turn right steered ${turned.steer}`);
    await game.screenshot(path.join(SHOTS, "wheel-turned.png"));

    // Back past the top to the left: it steers left.
    for (const d of [30, 60, 90, 120, 150]) {
      await game.touchAt("touchMove", [onRim(d)]);
      await game.waitGameSeconds(0.03);
    }
    await game.waitGameSeconds(0.1);
    const left = await game.steering();
    assert.ok(left.wheel < -50 && left.steer < -0.25, `turning the wheel back past the top steered ${left.steer} (wheel ${left.wheel})`);

    // Let go: it springs back to straight ahead, and so does the truck's steering.
    await game.touchAt("touchEnd", []);
    await game.waitGameSeconds(0.6);
    assert.deepStrictEqual(await game.steering(), { steer: 0, wheel: 0 }, "the wheel did not spring back when let go");
    noErrors(game, "with the steering wheel");
  } finally {
    await context.close();
  }
});

test("the menu's button deletes the saved data by a tap", async () => {
  const context = await openIncognito();
  try {
    await context.addInitScript(([k]) => {
      if (!sessionStorage.getItem("seeded")) {
        sessionStorage.setItem("seeded", "1");
        localStorage.setItem(k, JSON.stringify({ format: "truckgame-preferences", version: 1,
          entries: { FirstRun: { int: 3 }, Coins: { int: 40 }, TotalPassed: { int: 3 } } }));
      }
    }, [STORE_KEY]);
    const game = await Game.open(context, url, { query: "?scene=scenes/test/menu.json" });
    assert.strictEqual(await game.storeInt("Coins"), 40, "the game did not read the stored coins");
    assert.strictEqual(await game.storeInt("TotalPassed"), 3, "the game did not read the passed levels");
    await game.tap("Canvas/DeleteData");
    // Caught in the frame that deleted it, before the write-behind; then the page goes to
    // the background, where no more frames come: it must be written at once.
    const { before, after } = await game.page.evaluate(async (k) => {
      const passed = () => Module.ccall("truckgame_store_int", "number", ["string", "number"], ["TotalPassed", -1]);
      for (let i = 0; i < 200 && passed() !== -1; ++i) await new Promise((r) => requestAnimationFrame(r));
      Module.pauseMainLoop();
      const stored = () => localStorage.getItem(k);
      const before = stored();
      Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
      document.dispatchEvent(new Event("visibilitychange"));
      const after = stored();
      delete document.hidden;
      delete document.visibilityState;
      Module.resumeMainLoop();
      return { before, after };
    }, STORE_KEY);
    assert.ok(before && JSON.parse(before).entries.TotalPassed, "the deletion was written before the page was hidden; the test saw no unsaved change");
    const entries = JSON.parse(after).entries;
    assert.ok(!("TotalPassed" in entries) && !("Coins" in entries), "the deletion was not written when the page went to the background");
    noErrors(game, "in the menu");
  } finally {
    await context.close();
  }
});

test("a damaged record is set aside with a log line and the game starts afresh", async () => {
  const context = await openIncognito();
  try {
    const torn = '{\n  "format": "truckgame-preferences",\n  "version": 1,\n  "entries": {\n    "Coins": {"in';
    await context.addInitScript(([k, v]) => {
      if (!sessionStorage.getItem("seeded")) {
        sessionStorage.setItem("seeded", "1");
        localStorage.setItem(k, v);
      }
    }, [STORE_KEY, torn]);
    const game = await Game.open(context, url, LEVEL);
    assert.strictEqual(await game.storeInt("Coins", -1), -1, "a value was read back from a torn record");
    const kept = await game.page.evaluate((k) => {
      const out = {};
      for (let i = 0; i < localStorage.length; ++i) {
        const name = localStorage.key(i);
        if (name.startsWith(k + ".damaged-")) out[name] = localStorage.getItem(name);
      }
      return out;
    }, STORE_KEY);
    assert.deepStrictEqual(Object.values(kept), [torn], "the damaged record was not set aside as it was");
    assert.ok(game.seen.lines.some((l) => l.includes("is damaged") && l.includes(Object.keys(kept)[0])),
      `no log line names the damaged record:\n${game.seen.lines.join("\n")}`);
    noErrors(game, "with a damaged record");
  } finally {
    await context.close();
  }
});

test("a full storage quota is reported on screen, not lost silently", async () => {
  const context = await openIncognito();
  try {
    await context.addInitScript(() => {
      const set = Storage.prototype.setItem;
      Storage.prototype.setItem = function (k, v) {
        if (k.startsWith("truckgame/") && window.truckgameFull !== false)
          throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
        return set.call(this, k, v);
      };
    });
    const game = await Game.open(context, url, { query: "?scene=scenes/test/menu.json" });
    // The menu seeds the first run's values, which must be written.
    const notice = await game.waitFor("the notice that progress was not saved", async () =>
      game.page.evaluate(() => {
        const n = document.getElementById("notice");
        return n && getComputedStyle(n).display !== "none" ? n.textContent : null;
      }), 5000);
    assert.strictEqual(notice, "progress could not be saved");
    assert.ok(game.seen.lines.some((l) => l.includes("quota")), `no log line says the quota is full:\n${game.seen.lines.join("\n")}`);
    // Room again: the next write goes through and the notice goes away.
    await game.page.evaluate(() => { window.truckgameFull = false; });
    await game.waitFor("the notice to go", async () =>
      game.page.evaluate(() => getComputedStyle(document.getElementById("notice")).display === "none"), 5000);
    assert.ok((await game.storedEntries()) !== null, "the store was not written once there was room");
  } finally {
    await context.close();
  }
});

test("a stalled page counts as one short frame, and keys reach the game", async () => {
  const context = await openIncognito();
  try {
    const game = await Game.open(context, url, LEVEL);
    await game.waitGameSeconds(0.3);
    // The page is busy for a second (as when a tab comes back): the game must not leap.
    const { gameSeconds, realSeconds } = await game.page.evaluate(async () => {
      const stats = () => JSON.parse(Module.UTF8ToString(Module._truckgame_stats()));
      await new Promise((r) => requestAnimationFrame(r));
      const before = stats().time, start = performance.now();
      while (performance.now() - start < 1000) { /* busy */ }
      // The game's frame after the stall, and one more.
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      return { gameSeconds: stats().time - before, realSeconds: (performance.now() - start) / 1000 };
    });
    assert.ok(realSeconds >= 1, `the stall lasted only ${realSeconds} s`);
    assert.ok(gameSeconds <= 0.25, `a ${realSeconds.toFixed(2)} s stall moved the game on by ${gameSeconds.toFixed(3)} s`);

    // F2 hides the on-screen controls and shows them again.
    assert.ok((await game.rect("Canvas/Controls/Gas")).shown, "the controls are not shown on a touch screen");
    await game.page.keyboard.press("F2");
    await game.waitFor("F2 to hide the controls", async () => !(await game.rect("Canvas/Controls/Gas")).shown, 3000);
    await game.page.keyboard.press("F2");
    await game.waitFor("F2 to show the controls", async () => (await game.rect("Canvas/Controls/Gas")).shown, 3000);
    noErrors(game, "with keys");
  } finally {
    await context.close();
  }
});

test("tilt steers when it is the chosen control scheme, and only then", async () => {
  // Gravity as the sensor reads it with the screen's right side tipped down by `degrees`
  // (negative: the left side), for the page's screen angle.
  const tipped = (angle, degrees) => {
    const right = { 0: [1, 0], 90: [0, -1], 180: [-1, 0], 270: [0, 1] }[angle];
    const along = -9.81 * Math.sin((degrees * Math.PI) / 180);
    return { x: right[0] * along, y: right[1] * along, z: 9.81 * Math.cos((degrees * Math.PI) / 180) };
  };
  const steerWith = async (game, degrees) => {
    const angle = await game.page.evaluate(() => (screen.orientation ? screen.orientation.angle : 0));
    await game.page.evaluate((g) => window.dispatchEvent(new DeviceMotionEvent("devicemotion", { accelerationIncludingGravity: g })),
      tipped(angle, degrees));
    await game.waitGameSeconds(0.1);
    return game.page.evaluate(() => Module.ccall("truckgame_axis", "number", ["string"], ["Horizontal"]));
  };
  for (const scheme of [0, 2]) {
    const context = await openIncognito();
    try {
      await context.addInitScript(([k, s]) => {
        if (!sessionStorage.getItem("seeded")) {
          sessionStorage.setItem("seeded", "1");
          localStorage.setItem(k, JSON.stringify({ format: "truckgame-preferences", version: 1,
            entries: { FirstRun: { int: 3 }, Controll: { int: s } } }));
        }
      }, [STORE_KEY, scheme]);
      const game = await Game.open(context, url, LEVEL);
      const right = await steerWith(game, 20), left = await steerWith(game, -20), level = await steerWith(game, 1);
      if (scheme === 2) {
        assert.ok(right > 0.5, `tipping the phone right steered ${right}`);
        assert.ok(left < -0.5, `tipping the phone left steered ${left}`);
        assert.strictEqual(level, 0, "a phone held nearly level still steers");
      } else {
        assert.deepStrictEqual([right, left], [0, 0], "tilt steered though the on-screen buttons are the chosen controls");
      }
      noErrors(game, `with control scheme ${scheme}`);
    } finally {
      await context.close();
    }
  }
});

test("the page says what is wrong: no WebGL2, or a phone held upright", async () => {
  let context = await openIncognito();
  try {
    await context.addInitScript(() => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === "webgl2" ? null : get.call(this, kind, ...rest);
      };
    });
    const page = await context.newPage();
    await page.goto(url);
    const text = await page.waitForFunction(() => {
      const p = document.getElementById("problem");
      return p && getComputedStyle(p).display !== "none" ? p.innerText : null;
    }, null, { timeout: 10000 }).then((h) => h.jsonValue());
    assert.match(text, /cannot run the game/, "no message where WebGL2 is missing");
    assert.match(text, /WebGL2/, "the message does not say what is missing");
    assert.ok(!(await page.evaluate(() => !!window.truckgameTimes.firstFrame)), "the game drew without WebGL2");
  } finally {
    await context.close();
  }

  context = await openIncognito();
  try {
    const game = await Game.open(context, url);
    const turnShown = () => game.page.evaluate(() => getComputedStyle(document.getElementById("turn")).display !== "none");
    assert.ok(!(await turnShown()), "the turn-your-phone hint shows in landscape");
    await game.page.setViewportSize({ width: 412, height: 915 });
    await game.waitFor("the turn-your-phone hint in portrait", turnShown, 3000);
    await game.page.setViewportSize({ width: 915, height: 412 });
    await game.waitFor("the hint to go in landscape", async () => !(await turnShown()), 3000);
    // The drawing buffer follows the window on the next frame the game draws.
    let s = await game.stats();
    try {
      await game.waitFor("the canvas to follow the window", async () => {
        s = await game.stats();
        return s.width > s.height;
      }, 10000);
    } catch (e) {
      assert.fail(`the canvas is ${s.width}x${s.height} after turning back to landscape`);
    }
  } finally {
    await context.close();
  }
});

test("a gamepad steers, drives and lets go when it rests", async () => {
  const context = await openIncognito();
  try {
    // A standard-mapped pad whose state the test sets.
    await context.addInitScript(() => {
      const pad = { id: "test pad", index: 0, connected: true, mapping: "standard", timestamp: 0,
        axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
      window.testPad = pad;
      navigator.getGamepads = () => [pad];
    });
    const game = await Game.open(context, url, LEVEL);
    const axes = () => game.page.evaluate(() => ["Horizontal", "Vertical"].map((a) =>
      Module.ccall("truckgame_axis", "number", ["string"], [a])));
    const setPad = async (f) => {
      await game.page.evaluate(f);
      await game.waitGameSeconds(0.1);
    };
    await setPad(() => { testPad.axes[0] = -0.8; testPad.buttons[7].value = 1; testPad.timestamp++; });
    const [steer, pedals] = await axes();
    assert.ok(steer < -0.6, `the left stick pushed left steered ${steer}`);
    assert.ok(pedals > 0.9, `the right trigger pulled gave ${pedals} gas`);
    await setPad(() => { testPad.axes[0] = 0.1; testPad.buttons[7].value = 0; testPad.buttons[6].value = 1; testPad.timestamp++; });
    const [rest, reverse] = await axes();
    assert.strictEqual(rest, 0, "a stick inside its dead zone still steers");
    assert.ok(reverse < -0.9, `the left trigger pulled gave ${reverse}, not brake`);
    await setPad(() => { testPad.buttons[6].value = 0; testPad.timestamp++; });
    assert.deepStrictEqual(await axes(), [0, 0], "the pad at rest still holds the axes");
    noErrors(game, "with a gamepad");
  } finally {
    await context.close();
  }
});

test("the picture comes back after the GPU takes the WebGL context away", async () => {
  const context = await openIncognito();
  try {
    const game = await Game.open(context, url, LEVEL);
    await game.waitGameSeconds(0.3);
    await game.page.evaluate(() => {
      const gl = document.getElementById("canvas").getContext("webgl2");
      window.testLoseContext = gl.getExtension("WEBGL_lose_context");
      window.testLoseContext.loseContext();
    });
    await game.waitFor("the loss to be logged", async () => game.seen.lines.some((l) => l.includes("lost its WebGL context")), 5000);
    await game.page.evaluate(() => window.testLoseContext.restoreContext());
    await game.waitFor("the context to come back", async () => game.seen.lines.some((l) => l.includes("context is back")), 5000);
    await game.waitGameSeconds(0.5);
    const shot = decodePng(await game.screenshot(path.join(SHOTS, "restored.png")));
    assert.ok(brightnessVariance(shot) > 200 && colourCount(shot) > 50, "the level is not drawn again after the context came back");
    assert.ok((await game.stats()).drawCalls > 0, "nothing is drawn after the context came back");
    const errors = game.seen.errors.filter((e) => !/CONTEXT_LOST|context lost/i.test(e));
    assert.deepStrictEqual(errors, [], `the page logged errors around the lost context:\n${game.seen.lines.join("\n")}`);
  } finally {
    await context.close();
  }
});
