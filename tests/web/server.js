// A static server for the browser build: serves the page, scripts, wasm and data files at the
// top of one folder (not the rest of the build folder, nor anything outside it), with the types
// browsers need (application/wasm for streaming compilation). A file's brotli or gzip copy
// beside it (made by the build) is sent when the browser accepts it; files whose names carry
// their content's hash are kept by browsers for a year, the rest (the page, the service
// worker) are asked again each time and answered "not modified" by their ETag.
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
};
const HASHED = /\.[0-9a-f]{12}\.[a-z]+$/;

// The encodings the request accepts, best first, as their copies' suffixes.
function accepted(header) {
  const ok = new Set();
  for (const part of String(header || "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";");
    const q = params.map((p) => /^\s*q=([\d.]+)/.exec(p)).find(Boolean);
    if (!q || Number(q[1]) > 0) ok.add(name.trim());
  }
  return [["br", ".br"], ["gzip", ".gz"]].filter(([name]) => ok.has(name));
}

// `onSent(name, bytes)` is told what each answer carried in its body.
function serve(folder, { host = "127.0.0.1", port = 0, onSent = null } = {}) {
  const root = path.resolve(folder);
  const server = http.createServer((req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    } catch (e) {
      res.writeHead(400).end("bad address");
      return;
    }
    if (name.endsWith("/")) name += "index.html";
    const file = path.resolve(root, "." + name);
    if (path.dirname(file) !== root || !TYPES[path.extname(file)]) {
      res.writeHead(404, { "Content-Type": "text/plain" }).end("not a file of the game: " + name);
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { "Content-Type": "text/plain" }).end("not found: " + name);
        return;
      }
      let body = file, size = st.size, encoding = null;
      for (const [enc, suffix] of accepted(req.headers["accept-encoding"])) {
        try {
          const cst = fs.statSync(file + suffix);
          // A copy older than its file is of an earlier build.
          if (cst.isFile() && cst.mtimeMs >= st.mtimeMs) {
            body = file + suffix, size = cst.size, encoding = enc;
            break;
          }
        } catch (e) { /* no such copy */ }
      }
      const etag = `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}${encoding ? "-" + encoding : ""}"`;
      const headers = {
        "Content-Type": TYPES[path.extname(file)],
        "Cache-Control": HASHED.test(name) ? "public, max-age=31536000, immutable" : "no-cache",
        "ETag": etag,
        "Vary": "Accept-Encoding",
      };
      if (encoding) headers["Content-Encoding"] = encoding;
      const known = String(req.headers["if-none-match"] || "").split(",").map((t) => t.trim().replace(/^W\//, ""));
      if (known.includes(etag)) {
        res.writeHead(304, headers).end();
        if (onSent) onSent(name, 0);
        return;
      }
      headers["Content-Length"] = size;
      res.writeHead(200, headers);
      if (req.method === "HEAD") return res.end();
      if (onSent) onSent(name, size);
      fs.createReadStream(body).pipe(res);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const args = process.argv.slice(2);
  let folder = "build/web", host = "127.0.0.1", port = 8080;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === "--host") host = args[++i];
    else if (args[i] === "--port") port = Number(args[++i]);
    else folder = args[i];
  }
  serve(folder, { host, port }).then((s) => {
    const a = s.address();
    const shown = a.address === "0.0.0.0" || a.address === "::" ? "<this machine's address>" : a.address;
    console.log(`serving ${folder} at http://${shown}:${a.port}/`);
  }, (e) => {
    console.error(`cannot serve on ${host}:${port}: ${e.message}`);
    process.exit(1);
  });
}
