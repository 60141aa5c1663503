// The build's server: the compressed copy the browser accepts, a year's keeping for hashed
// names, the page asked again each time and answered by its ETag, nothing outside the folder.
"use strict";
const test = require("node:test");
const assert = require("assert");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { serve } = require("./server.js");

function get(port, name, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get({ host: "127.0.0.1", port, path: name, headers }, (res) => {
      const parts = [];
      res.on("data", (d) => parts.push(d));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    }).on("error", reject);
  });
}

test("the server sends the accepted compressed copy, keeps hashed files a year and revalidates the page", async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "truckgame-serve-"));
  const page = Buffer.from("<!doctype html><title>game</title>" + "x".repeat(2000));
  const wasm = Buffer.from("\0asm" + "y".repeat(5000));
  const write = (name, bytes) => fs.writeFileSync(path.join(dir, name), bytes);
  write("index.html", page);
  write("index.html.gz", zlib.gzipSync(page));
  write("index.html.br", zlib.brotliCompressSync(page));
  write("truckgame.0123456789ab.wasm", wasm);
  write("truckgame.0123456789ab.wasm.br", zlib.brotliCompressSync(wasm));
  write("shell.js", "// no copies");
  const sent = [];
  const server = await serve(dir, { onSent: (name, bytes) => sent.push([name, bytes]) });
  const port = server.address().port;
  try {
    const cases = [
      // [address, Accept-Encoding, encoding sent, bytes of]
      ["/", "gzip, deflate, br", "br", page],
      ["/index.html", "gzip", "gzip", page],
      ["/index.html", "br;q=0, gzip", "gzip", page],
      ["/index.html", "", undefined, page],
      ["/truckgame.0123456789ab.wasm", "gzip, br", "br", wasm],
      // Only a brotli copy: a gzip-only browser gets the file itself.
      ["/truckgame.0123456789ab.wasm", "gzip", undefined, wasm],
      ["/shell.js", "br", undefined, Buffer.from("// no copies")],
    ];
    for (const [name, accept, encoding, bytes] of cases) {
      const r = await get(port, name, accept ? { "Accept-Encoding": accept } : {});
      const what = `${name} with Accept-Encoding "${accept}"`;
      assert.strictEqual(r.status, 200, what);
      assert.strictEqual(r.headers["content-encoding"], encoding, what);
      assert.match(r.headers.vary, /Accept-Encoding/, what);
      const body = encoding === "br" ? zlib.brotliDecompressSync(r.body) : encoding === "gzip" ? zlib.gunzipSync(r.body) : r.body;
      assert.ok(body.equals(bytes), `${what}: the body is not the file`);
      assert.strictEqual(Number(r.headers["content-length"]), r.body.length, what);
      if (/\.[0-9a-f]{12}\./.test(name)) assert.strictEqual(r.headers["cache-control"], "public, max-age=31536000, immutable", what);
      else assert.strictEqual(r.headers["cache-control"], "no-cache", what);
    }

    // The page again with its ETag: "not modified", no body; a changed page is sent again.
    const first = await get(port, "/", { "Accept-Encoding": "br" });
    assert.ok(first.headers.etag, "the page has no ETag");
    const again = await get(port, "/", { "Accept-Encoding": "br", "If-None-Match": first.headers.etag });
    assert.strictEqual(again.status, 304);
    assert.strictEqual(again.body.length, 0);
    // Another encoding is another ETag: a gzip copy is not "not modified" for a brotli one.
    const gz = await get(port, "/", { "Accept-Encoding": "gzip", "If-None-Match": first.headers.etag });
    assert.strictEqual(gz.status, 200);
    const later = new Date(Date.now() + 5000);
    write("index.html", Buffer.concat([page, Buffer.from("new build")]));
    fs.utimesSync(path.join(dir, "index.html"), later, later);
    const changed = await get(port, "/", { "Accept-Encoding": "br", "If-None-Match": first.headers.etag });
    assert.strictEqual(changed.status, 200);
    // The old compressed copies are older than the page now: the page itself is sent.
    assert.strictEqual(changed.headers["content-encoding"], undefined);
    assert.ok(changed.body.toString().endsWith("new build"));

    for (const name of ["/index.html.br", "/..%2Fsecret.js", "/sub/index.html"])
      assert.strictEqual((await get(port, name)).status, 404, name);
    assert.ok(sent.some(([name, bytes]) => name === "/index.html" && bytes === 0), "the 304 was not told as 0 bytes");
  } finally {
    server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
