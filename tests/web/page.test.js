// What a browser page can and cannot do, as the game meets it: no Quit where the page cannot
// close its tab, "Rate us" opening the store address in a new tab, the phone clock on the
// local time, and an address naming a scene that is not there opening the entry menu with a
// short notice.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const { Game, openIncognito, startServer, STORE_KEY } = require("./browser.js");

let server, url;
test.before(async () => ({ server, url } = await startServer()));
test.after(() => server && server.close());

// A browser whose store holds a played game, so the entry menu shows no profile form.
async function openPlayed() {
  const context = await openIncognito();
  await context.addInitScript((k) => {
    if (!localStorage.getItem(k))
      localStorage.setItem(k, JSON.stringify({ format: "truckgame-preferences", version: 1,
        entries: { FirstRun: { int: 3 }, PlayerName: { string: "Ada" } } }));
  }, STORE_KEY);
  return context;
}

test("the entry menu in a page: no Quit, Rate us opens the store page in a new tab, the clock on local time", async () => {
  const context = await openPlayed();
  try {
    const store = [];
    await context.route("https://play.google.com/**", (route) => {
      store.push(route.request().url());
      route.fulfill({ status: 200, contentType: "text/html", body: "<title>store</title>" });
    });
    const game = await Game.open(context, url);
    await game.waitScene("giris");
    await game.waitShown("Canvas/MainMenu/Rate", 10000);
    assert.strictEqual((await game.rect("Canvas/MainMenu/Quit")).shown, false, "the entry menu offers Quit in a page");
    // Escape (the phone's back) opens no "Quit the game?" there is no quitting from.
    await game.page.keyboard.press("Escape");
    await game.waitGameSeconds(0.3);
    assert.strictEqual((await game.rect("Canvas/ExitMenu")).shown, false, "Escape opened the quit confirmation");

    const opened = context.waitForEvent("page", { timeout: 10000 });
    await game.tap("Canvas/MainMenu/Rate");
    const tab = await opened;
    await tab.waitForLoadState().catch(() => {});
    assert.deepStrictEqual(store, ["https://play.google.com/store/apps/details?id=com.truckgame.parking"],
      "Rate us did not open the configured store address");
    assert.notStrictEqual(tab, game.page, "the store page replaced the game");
    assert.strictEqual((await game.stats()).scene, "giris", "the game left the entry menu");

    // The clock reads as the page's own clock does (either side of a minute's turn).
    const { shown, times } = await game.page.evaluate(() => {
      const at = (d) => String(d.getHours()).padStart(2, "0") + ":" + String(d.getMinutes()).padStart(2, "0");
      const before = at(new Date());
      const shown = JSON.parse(Module.UTF8ToString(Module.ccall("truckgame_label", "number", ["string"], ["DecorCanvas/PhoneClock/Time"])));
      return { shown, times: [before, at(new Date())] };
    });
    assert.ok(shown.found, "the entry menu has no phone clock label");
    assert.ok(times.includes(shown.text), `the phone clock shows ${shown.text}, the page's local time is ${times[0]}`);
    assert.deepStrictEqual(game.seen.errors, [], `the page logged errors:\n${game.seen.lines.join("\n")}`);
  } finally {
    await context.close();
  }
});

test("a scene in the address that is unknown, refused or overlong opens the entry menu with a short notice", async () => {
  const cases = [
    // [the scene parameter, what the notice must say]
    ["nowhere", /"nowhere" could not be opened/],
    ["scenes/nowhere.json", /"scenes\/nowhere\.json" could not be opened/],
    ["../../etc/passwd.json", /not a file of the game/],
    ["/data/scenes/giris.json", /not a file of the game/],
    ["x".repeat(10000), /"x{40}…" could not be opened/],
  ];
  const context = await openPlayed();
  try {
    for (const [scene, says] of cases) {
      const game = await Game.open(context, url, { query: "?scene=" + encodeURIComponent(scene) });
      await game.waitScene("giris");
      const notice = await game.page.evaluate(() => {
        const n = document.getElementById("notice");
        const r = n.getBoundingClientRect();
        return { text: n.textContent, shown: getComputedStyle(n).display !== "none", right: r.right, left: r.left, width: innerWidth };
      });
      const what = `?scene= ${scene.slice(0, 30)} (${scene.length} characters)`;
      assert.ok(notice.shown, `${what}: no notice`);
      assert.match(notice.text, says, what);
      assert.match(notice.text, /entry menu/, what);
      assert.ok(notice.text.length <= 200, `${what}: the notice is ${notice.text.length} characters long`);
      assert.ok(notice.left >= 0 && notice.right <= notice.width, `${what}: the notice runs off the screen (${notice.left}..${notice.right} of ${notice.width})`);
      const problem = await game.page.evaluate(() => getComputedStyle(document.getElementById("problem")).display);
      assert.strictEqual(problem, "none", `${what}: the page shows its "could not start" panel`);
      await game.waitShown("Canvas/MainMenu/Rate", 10000);
    }
  } finally {
    await context.close();
  }
});
