// The picture quality in the browser build at a phone's size: the player's stored level is the
// one drawn (the drawing buffer follows it), and at every level city 1's first level shows its
// road in front of the truck: asphalt, not the grass it lies on.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { Game, openIncognito, startServer, STORE_KEY, PHONE } = require("./browser.js");
const { decodePng } = require("./png.js");

const SHOTS = process.env.TRUCKGAME_WEB_SHOTS || path.join(os.tmpdir(), "truckgame-web-shots");
fs.mkdirSync(SHOTS, { recursive: true });

let server, url;
test.before(async () => ({ server, url } = await startServer()));
test.after(() => server && server.close());

// The drawing buffer's device pixels to a CSS pixel that each level allows (as the page caps them).
const ratioCap = (level) => 1 + 0.5 * Math.min(Math.max(level, 0), 4);

function pixel(png, x, y) {
  const i = (y * png.width + x) * png.channels;
  return [png.pixels[i], png.pixels[i + 1], png.pixels[i + 2]];
}
const isTruck = ([r, g, b]) => r > 120 && g < 70 && b < 70;
const isGrass = ([r, g, b]) => g > r + 12 && g > b + 6;
const isAsphalt = ([r, g, b]) => Math.max(r, g, b) - Math.min(r, g, b) < 30 && g <= r + 12 && Math.max(r, g, b) < 200;

// The red truck's box in the middle of the picture (the HUD has red buttons at the sides).
function truckBox(png) {
  let x0 = png.width, y0 = png.height, x1 = -1, y1 = -1;
  for (let y = Math.floor(png.height * 0.2); y < png.height * 0.8; ++y)
    for (let x = Math.floor(png.width * 0.35); x < png.width * 0.65; ++x)
      if (isTruck(pixel(png, x, y))) {
        x0 = Math.min(x0, x), y0 = Math.min(y0, y), x1 = Math.max(x1, x), y1 = Math.max(y1, y);
      }
  return x1 < 0 ? null : { x0, y0, x1, y1 };
}

// What lies in front of the truck: its own lane above the cab's roof (the chase view looks over
// it) and the other lane beside it.
function roadInFront(png, truck) {
  const w = truck.x1 - truck.x0, h = truck.y1 - truck.y0;
  const areas = [
    { x0: truck.x0 + w * 0.2, x1: truck.x1 - w * 0.2, y0: truck.y0 - h * 0.12, y1: truck.y0 - h * 0.03 },
    { x0: truck.x0 - w * 0.45, x1: truck.x0 - w * 0.15, y0: truck.y0 + h * 0.4, y1: truck.y1 - h * 0.1 },
  ];
  let asphalt = 0, grass = 0, all = 0;
  for (const a of areas)
    for (let y = Math.floor(a.y0); y < a.y1; y += 2)
      for (let x = Math.floor(a.x0); x < a.x1; x += 2) {
        const p = pixel(png, x, y);
        ++all;
        if (isAsphalt(p)) ++asphalt;
        if (isGrass(p)) ++grass;
      }
  return { asphalt: asphalt / all, grass: grass / all };
}

for (const level of [0, 1, 2, 3, 4]) {
  test(`quality ${level}: the stored level is drawn and city 1's first level shows its road in front of the truck`, async () => {
    const context = await openIncognito();
    try {
      // The player's stored choice is in the browser's store before the game first reads it.
      const record = JSON.stringify({ format: "truckgame-preferences", version: 1, entries: { Quality: { int: level } } });
      await context.addInitScript(([key, text]) => {
        if (localStorage.getItem(key) === null) localStorage.setItem(key, text);
      }, [STORE_KEY, record]);
      const game = await Game.open(context, url, { query: "?scene=harita1" });
      await game.waitFor("the level's start cover to go", async () => !(await game.rect("Canvas/StartFade")).shown, 60000);
      const stats = await game.stats();
      const ratio = Math.min(PHONE.deviceScaleFactor, ratioCap(level));
      assert.strictEqual(stats.width, Math.round(PHONE.viewport.width * ratio),
        `the drawing buffer is ${stats.width} wide, not what quality ${level} allows`);
      assert.strictEqual(await game.storeInt("Quality"), level, "the stored choice changed");

      const file = path.join(SHOTS, `quality-${level}.png`);
      const shot = decodePng(await game.screenshot(file));
      const truck = truckBox(shot);
      assert.ok(truck, `no truck in the middle of the picture; see ${file}`);
      const road = roadInFront(shot, truck);
      assert.ok(road.asphalt > 0.6 && road.grass < 0.1,
        `in front of the truck ${(road.asphalt * 100).toFixed(0)}% asphalt and ${(road.grass * 100).toFixed(0)}% grass; see ${file}`);
      assert.deepStrictEqual(game.seen.errors, [], `the page logged errors:\n${game.seen.lines.join("\n")}`);
    } finally {
      await context.close();
    }
  });
}
