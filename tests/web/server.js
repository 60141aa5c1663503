// A plain static server for the browser build: serves the page, scripts, wasm and data files
// at the top of one folder (not the rest of the build folder, nor anything outside it), with
// the types browsers need (application/wasm for streaming compilation).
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

function serve(folder, { host = "127.0.0.1", port = 0 } = {}) {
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
      res.writeHead(200, {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Content-Length": st.size,
        "Cache-Control": "no-cache",
      });
      if (req.method === "HEAD") return res.end();
      fs.createReadStream(file).pipe(res);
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
