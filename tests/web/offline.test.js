// The browser build delivered as a player gets it: compressed, kept by the browser, and
// playable with no network at all after one visit.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const { Game, openIncognito, startServer, STORE_KEY } = require("./browser.js");

test("after one visit the game reloads with no network and drives", async () => {
  const sent = [];
  const { server, url } = await startServer({ onSent: (name, bytes) => sent.push({ name, bytes }) });
  const context = await openIncognito();
  let serverUp = true;
  const stopServer = () => new Promise((done) => {
    serverUp = false;
    server.close(done);
    server.closeAllConnections();
  });
  try {
    await context.addInitScript((k) => {
      if (!localStorage.getItem(k))
        localStorage.setItem(k, JSON.stringify({ format: "truckgame-preferences", version: 1,
          entries: { FirstRun: { int: 3 }, Controll: { int: 0 } } }));
    }, STORE_KEY);
    const game = await Game.open(context, url, { query: "?scene=scenes/test/parking.json" });
    // Every big file came under its hashed name.
    await game.waitFor("the game's files to be kept for offline play",
      () => game.page.evaluate(() => window.truckgameTimes.offlineReady), 30000);
    const names = await game.page.evaluate(() => window.truckgameFiles);
    for (const f of ["truckgame.js", "truckgame.wasm", "truckgame.data"])
      assert.match(names[f], /^truckgame\.[0-9a-f]{12}\.(js|wasm|data)$/, `${f} is not served under a hashed name`);

    const scene = (await game.stats()).scene;
    // No network, no server: the page and the game come from what the browser kept.
    await context.setOffline(true);
    await stopServer();
    const before = sent.length;
    game.seen.errors.length = 0;
    await game.page.reload();
    await game.waitForFirstFrame();
    assert.strictEqual(sent.length, before, "the server was asked while it was down");
    await game.waitScene(scene);

    // And it plays: the gas held, the truck drives off.
    const gas = { id: 1, objectPath: "Canvas/Controls/Gas" };
    await game.waitShown(gas.objectPath, 15000);
    await game.fingers("touchStart", [gas]);
    await game.waitGameSeconds(1);
    const truck = await game.vehicle();
    await game.fingers("touchEnd", []);
    assert.ok(truck.speed > 1 && truck.throttle === 1, `the truck did not drive offline: ${JSON.stringify(truck)}`);
    assert.deepStrictEqual(game.seen.errors, [], `the page logged errors offline:\n${game.seen.lines.join("\n")}`);
  } finally {
    await context.close();
    if (serverUp) server.close();
  }
});
