// The browser build played as on a phone: two thumbs at once on the driving controls, typing
// with the phone's own keyboard, and the game standing still while the player cannot play
// (the phone held upright, the page hidden).
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { Game, openIncognito, startServer, STORE_KEY } = require("./browser.js");

const SHOTS = process.env.TRUCKGAME_WEB_SHOTS || path.join(os.tmpdir(), "truckgame-web-shots");
fs.mkdirSync(SHOTS, { recursive: true });

let server, url;
test.before(async () => ({ server, url } = await startServer()));
test.after(() => server && server.close());

function noErrors(game, when) {
  assert.deepStrictEqual(game.seen.errors, [], `the page logged errors ${when}:\n${game.seen.lines.join("\n")}`);
}

const LEVEL = { query: "?scene=scenes/test/parking.json" };

// A browser whose store already holds a played game with the control choice `scheme`.
async function openWithControls(scheme) {
  const context = await openIncognito();
  await context.addInitScript(([k, s]) => {
    if (!sessionStorage.getItem("seeded")) {
      sessionStorage.setItem("seeded", "1");
      localStorage.setItem(k, JSON.stringify({ format: "truckgame-preferences", version: 1,
        entries: { FirstRun: { int: 3 }, Controll: { int: s } } }));
    }
  }, [STORE_KEY, scheme]);
  return context;
}

// Degrees turned from heading a to heading b, clockwise positive.
const turnedBy = (a, b) => ((b - a + 540) % 360) - 180;

test("two thumbs: the gas stays held while the steering thumb lifts, slides off or is cancelled", async () => {
  for (const scheme of [0, 1]) {
    const context = await openWithControls(scheme);
    try {
      const game = await Game.open(context, url, LEVEL);
      const what = scheme === 0 ? "the right button" : "the wheel";
      const gas = { id: 1, objectPath: "Canvas/Controls/Gas" };
      await game.waitShown(gas.objectPath, 10000);
      await game.fingers("touchStart", [gas]);
      await game.waitGameSeconds(1);
      const straight = await game.vehicle();
      assert.ok(straight.speed > 1 && straight.throttle === 1, `the gas held by one thumb: ${JSON.stringify(straight)}`);

      // The second thumb steers right.
      let steerThumb;
      if (scheme === 0) {
        steerThumb = { id: 2, ...(await game.centreOf("Canvas/Controls/Right")) };
        await game.touchAt("touchStart", [steerThumb]);
      } else {
        const r = await game.rect("Canvas/Controls/Wheel");
        const cx = r.x + r.width / 2, cy = r.y + r.height / 2, radius = r.width * 0.4;
        await game.touchAt("touchStart", [{ id: 2, x: cx, y: cy - radius }]);
        await game.waitGameSeconds(0.05);
        for (const d of [60, 30, 0]) {
          steerThumb = { id: 2, x: cx + radius * Math.cos((d * Math.PI) / 180), y: cy - radius * Math.sin((d * Math.PI) / 180) };
          await game.touchAt("touchMove", [steerThumb]);
          await game.waitGameSeconds(0.03);
        }
      }
      await game.waitGameSeconds(0.6);
      const steering = await game.steering();
      assert.ok(steering.steer > 0.4, `${what} held by the second thumb steered ${steering.steer}`);
      const turning = await game.vehicle();
      assert.ok(turnedBy(straight.heading, turning.heading) > 2, `the truck did not turn right: ${straight.heading} -> ${turning.heading}`);
      await game.screenshot(path.join(SHOTS, `two-thumbs-${scheme}.png`));

      // Only the steering thumb lifts: the steering lets go, the gas stays.
      await game.touchAt("touchEnd", [steerThumb]);
      await game.waitGameSeconds(0.6);
      const after = await game.steering();
      assert.strictEqual(after.steer, 0, `${what} still steers ${after.steer} after its thumb lifted`);
      if (scheme === 1) assert.strictEqual(after.wheel, 0, `the wheel stays at ${after.wheel} degrees after its thumb lifted`);
      const onward = await game.vehicle();
      assert.strictEqual(onward.throttle, 1, "lifting the steering thumb let go of the gas");
      await game.waitGameSeconds(0.6);
      const later = await game.vehicle();
      assert.ok(Math.abs(turnedBy(onward.heading, later.heading)) < 0.5,
        `the truck kept turning with the steering thumb up: ${onward.heading} -> ${later.heading}`);
      assert.ok(later.speed > onward.speed - 0.01, `the truck slowed with the gas held: ${onward.speed} -> ${later.speed}`);

      if (scheme === 0) {
        // A thumb that slides off the button lets it go; sliding back does not press it again.
        await game.touchAt("touchStart", [steerThumb]);
        await game.waitGameSeconds(0.1);
        assert.strictEqual((await game.steering()).steer, 1, "the right button pressed again does not steer");
        const off = { id: 2, x: steerThumb.x, y: steerThumb.y - 120 };
        await game.touchAt("touchMove", [off]);
        await game.waitGameSeconds(0.1);
        assert.strictEqual((await game.steering()).steer, 0, "a thumb slid off the right button still steers");
        await game.touchAt("touchMove", [steerThumb]);
        await game.waitGameSeconds(0.1);
        assert.strictEqual((await game.steering()).steer, 0, "sliding back onto the button pressed it again");
        assert.strictEqual((await game.vehicle()).throttle, 1, "the slide let go of the gas");
        await game.touchAt("touchEnd", [steerThumb]);
      }

      // The browser cancels the touches (a system gesture): every control lets go.
      await game.touchAt("touchStart", [{ id: 2, ...(await game.centreOf("Canvas/Controls/Handbrake")) }]);
      await game.waitGameSeconds(0.1);
      assert.strictEqual((await game.vehicle()).handbrake, 1, "the handbrake under the second thumb is not held");
      await game.touchAt("touchCancel", []);
      await game.waitGameSeconds(0.6);
      const cancelled = await game.vehicle();
      assert.deepStrictEqual([cancelled.throttle, cancelled.steer, cancelled.handbrake], [0, 0, 0],
        `cancelled thumbs still drive: ${JSON.stringify(cancelled)}`);
      noErrors(game, `with two thumbs on ${what}`);
    } finally {
      await context.close();
    }
  }
});

// The page's text box that stands in for the field being edited.
async function textBox(game) {
  return game.page.evaluate(() => {
    const b = document.getElementById("truckgame-text");
    if (!b) return null;
    const r = b.getBoundingClientRect();
    return { focused: document.activeElement === b, shown: getComputedStyle(b).display !== "none",
      inputMode: b.getAttribute("inputmode"), value: b.value, x: r.x, y: r.y, width: r.width, height: r.height };
  });
}

async function field(game, objectPath) {
  return JSON.parse(await game.page.evaluate((p) => Module.UTF8ToString(Module.ccall("truckgame_field", "number", ["string"], [p])), objectPath));
}

// Keys as a phone's keyboard sends them: the key is "Unidentified" with code 229, the text comes
// as an insertion.
async function softType(cdp, text) {
  for (const ch of text) {
    await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", key: "Unidentified", code: "", windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229 });
    await cdp.send("Input.insertText", { text: ch });
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key: "Unidentified", code: "", windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229 });
  }
}

async function press(cdp, key, keyCode) {
  await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", key, code: key, windowsVirtualKeyCode: keyCode });
  await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key, code: key, windowsVirtualKeyCode: keyCode });
}

test("the phone's keyboard types into the profile form through a box over the tapped field", async () => {
  const context = await openIncognito();
  try {
    const game = await Game.open(context, url);
    const cdp = await context.newCDPSession(game.page);
    await game.waitShown("Canvas/Profile", 5000);
    const NAME = "Canvas/Profile/Name", AGE = "Canvas/Profile/Age";
    assert.ok(!(await textBox(game)).shown, "the text box is there before any field is tapped");

    // A tap on the name: the box lies over the field with the keyboard's focus.
    await game.tap(NAME);
    let box = await textBox(game);
    const r = await game.rect(NAME);
    assert.ok(box.focused && box.shown, "tapping the name field gave no text element the focus, so no keyboard");
    for (const k of ["x", "y", "width", "height"])
      assert.ok(Math.abs(box[k] - r[k]) < 1.5, `the box is not over the name field: ${k} ${box[k]} against ${r[k]}`);
    assert.strictEqual(box.inputMode, "text");
    await game.waitFor("the name field to take the typing", async () => (await field(game, NAME)).focused, 15000);

    const mirrored = async (path, text, caret, what) => {
      await game.waitFor(`${what}: "${text}"`, async () => {
        const f = await field(game, path);
        return f.text === text && f.caret === caret;
      }, 15000).catch(async (e) => {
        throw new Error(`${e.message}; the field holds ${JSON.stringify(await field(game, path))}, the box ${JSON.stringify(await textBox(game))}`);
      });
    };
    await cdp.send("Input.insertText", { text: "Ada" });
    await mirrored(NAME, "Ada", 3, "inserted text");
    await softType(cdp, " Lo");
    await mirrored(NAME, "Ada Lo", 6, "text typed with 229 keys");
    // A word composed: shown in the field while composing, kept once committed.
    await cdp.send("Input.imeSetComposition", { text: "ka", selectionStart: 2, selectionEnd: 2 });
    await mirrored(NAME, "Ada Loka", 8, "the word being composed");
    await cdp.send("Input.insertText", { text: "か" });
    await mirrored(NAME, "Ada Loか", 7, "the composed word");
    // The caret moved in the box moves in the field; typing goes in there, deleting takes one.
    await press(cdp, "ArrowLeft", 37);
    await press(cdp, "ArrowLeft", 37);
    await mirrored(NAME, "Ada Loか", 5, "the caret moved back two");
    await softType(cdp, "x");
    await mirrored(NAME, "Ada Lxoか", 6, "a letter typed at the caret");
    await press(cdp, "Backspace", 8);
    await mirrored(NAME, "Ada Loか", 5, "one letter deleted");

    // The keyboard hidden: the edit ends, the text stays.
    await game.page.evaluate(() => document.activeElement.blur());
    await game.waitFor("the edit to end with the keyboard", async () => !(await field(game, NAME)).focused, 15000);
    assert.strictEqual((await field(game, NAME)).text, "Ada Loか");
    await game.waitFor("the box to go", async () => !(await textBox(game)).shown, 15000);

    // The age takes digits: the phone shows its number keys, and the box holds what the field kept.
    await game.tap(AGE);
    box = await textBox(game);
    assert.ok(box.focused, "tapping the age field opened no keyboard");
    assert.strictEqual(box.inputMode, "numeric", "the age field does not ask for the number keys");
    const before = (await field(game, AGE)).text;
    await mirrored(AGE, before, before.length, "the age field taking the typing");
    for (let i = 0; i < before.length; ++i) await press(cdp, "Backspace", 8);
    await softType(cdp, "3a5");
    await mirrored(AGE, "35", 2, "digits only");
    await game.waitFor("the box to hold what the field kept", async () => (await textBox(game)).value === "35", 15000);

    // Enter ends the edit, and the keyboard goes.
    await press(cdp, "Enter", 13);
    await game.waitFor("Enter to end the edit", async () => !(await field(game, AGE)).focused, 15000);
    assert.ok(!(await textBox(game)).focused, "the box kept the keyboard after Enter");

    // Where hiding the keyboard leaves the box focused, the page growing back ends the edit.
    await game.tap(NAME);
    await game.waitFor("the name field to take the typing again", async () => (await field(game, NAME)).focused, 15000);
    await game.page.setViewportSize({ width: 915, height: 190 });
    await game.waitGameSeconds(0.1);
    assert.ok((await field(game, NAME)).focused, "the keyboard coming up ended the edit");
    await game.page.setViewportSize({ width: 915, height: 412 });
    await game.waitFor("the keyboard going away to end the edit", async () => !(await field(game, NAME)).focused, 15000);

    // Typed, and at once another field tapped: the letters stay with the field they were typed for.
    await game.tap(NAME);
    await game.waitFor("the name field to take the typing once more", async () => (await field(game, NAME)).focused, 15000);
    // In one go, with no frame of the game's in between.
    const ageAt = await game.centreOf(AGE);
    await game.page.evaluate(({ x, y }) => {
      document.execCommand("insertText", false, "!");
      const canvas = document.getElementById("canvas");
      const finger = new Touch({ identifier: 7, target: canvas, clientX: x, clientY: y });
      canvas.dispatchEvent(new TouchEvent("touchstart", { touches: [finger], changedTouches: [finger], targetTouches: [finger], cancelable: true, bubbles: true }));
      canvas.dispatchEvent(new TouchEvent("touchend", { touches: [], changedTouches: [finger], targetTouches: [], cancelable: true, bubbles: true }));
    }, ageAt);
    await game.waitFor("the age field to take the typing", async () => (await field(game, AGE)).focused, 15000);
    assert.strictEqual((await field(game, NAME)).text, "Ada Loか!", "a letter typed just before tapping another field was lost");
    assert.strictEqual((await textBox(game)).value, "35", "the box does not hold the age");

    await game.screenshot(path.join(SHOTS, "typed-profile.png"));
    await game.tap("Canvas/Profile/Submit");
    await game.waitScene("Garage");
    assert.strictEqual(await game.storeInt("PlayerAge"), 35, "the age typed with the phone's keyboard was not stored");
    await game.waitFor("the name in the browser's storage", async () => {
      const e = await game.storedEntries();
      return e && e.PlayerName && e.PlayerName.string === "Ada Loか!";
    }, 15000);
    noErrors(game, "typing with the phone's keyboard");
  } finally {
    await context.close();
  }
});

test("the turn-your-phone hint and a hidden page stop the game's clock and its sound; play goes on where it stopped", async () => {
  const context = await openWithControls(0);
  try {
    const game = await Game.open(context, url, LEVEL);
    await game.waitShown("Canvas/Controls/Gas", 10000);
    const sound = () => game.page.evaluate(() => ({ state: Module.truckgameAudio.context.state, frames: Module.truckgameAudio.framesPlayed }));
    const frames = (n) => game.page.evaluate((n) => new Promise((done) => {
      const next = () => (n-- > 0 ? requestAnimationFrame(next) : done());
      next();
    }), n);
    // The gas for a second, then let go: the truck rolls on, slowing.
    await game.fingers("touchStart", [{ id: 1, objectPath: "Canvas/Controls/Gas" }]);
    await game.waitFor("the sound to start with the touch", async () => (await sound()).state === "running", 10000);
    await game.waitGameSeconds(1);
    await game.fingers("touchEnd", []);

    const ways = [
      { name: "the phone held upright",
        stop: () => game.page.setViewportSize({ width: 412, height: 915 }),
        go: () => game.page.setViewportSize({ width: 915, height: 412 }),
        stopped: () => game.page.evaluate(() => getComputedStyle(document.getElementById("turn")).display !== "none") },
      { name: "the page hidden",
        stop: () => game.page.evaluate(() => {
          Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
          Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
          document.dispatchEvent(new Event("visibilitychange"));
        }),
        go: () => game.page.evaluate(() => {
          delete document.hidden;
          delete document.visibilityState;
          document.dispatchEvent(new Event("visibilitychange"));
        }),
        stopped: () => game.page.evaluate(() => document.hidden) },
    ];
    for (const way of ways) {
      const rolling = await game.vehicle();
      assert.ok(rolling.speed > 0.5, `the truck is not rolling before ${way.name}: ${JSON.stringify(rolling)}`);
      await way.stop();
      await game.waitFor(way.name, way.stopped, 10000);
      await frames(2);  // a frame begun before the page changed is let through
      const at = { stats: await game.stats(), truck: await game.vehicle(), sound: await sound() };
      await game.page.waitForTimeout(1500);
      await frames(3);
      const later = { stats: await game.stats(), truck: await game.vehicle(), sound: await sound() };
      assert.strictEqual(later.stats.time, at.stats.time, `${way.name}: the game's clock ran on (${at.stats.time} -> ${later.stats.time})`);
      assert.strictEqual(later.truck.speed, at.truck.speed, `${way.name}: the truck moved on`);
      assert.strictEqual(later.sound.state, "suspended", `${way.name}: the sound plays on`);
      assert.ok(later.sound.frames - at.sound.frames <= 2 * 2048,
        `${way.name}: the game's mixer gave ${later.sound.frames - at.sound.frames} frames of sound meanwhile`);
      if (way.name === "the phone held upright") await game.screenshot(path.join(SHOTS, "upright-stopped.png"));

      // Back: the clock goes on from where it stood, the truck rolls on at the speed it had.
      await way.go();
      await game.waitFor(`the game to go on after ${way.name}`, async () => (await game.stats()).time > at.stats.time, 15000);
      const back = await game.vehicle();
      assert.ok(Math.abs(back.speed - at.truck.speed) < 0.3, `${way.name}: the truck's speed went ${at.truck.speed} -> ${back.speed} across the stop`);
      assert.ok((await game.stats()).time - at.stats.time < 0.25, `${way.name}: the game leapt on when it resumed`);
      await game.waitFor(`the sound to come back after ${way.name}`, async () => (await sound()).state === "running", 10000);
    }
    noErrors(game, "stopping and going on");
  } finally {
    await context.close();
  }
});
