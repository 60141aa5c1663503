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
