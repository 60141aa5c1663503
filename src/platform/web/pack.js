// Makes the browser build ready to serve: the game's files under names that carry a hash of
// their content (so a server can let browsers keep them for a year), the page naming them,
// the service worker listing them (so the game opens offline after one visit), and a gzip and
// a brotli copy beside each served file (so the server sends them compressed without work).
//   node pack.js BUILD_DIR SHELL_DIR
"use strict";
const crypto = require("crypto");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

const [build, shell] = process.argv.slice(2);
if (!build || !shell) {
  console.error("usage: node pack.js BUILD_DIR SHELL_DIR");
  process.exit(2);
}

const HASHED = /^(truckgame|shell)\.[0-9a-f]{12}\.(js|wasm|data)(\.gz|\.br)?$/;

function hashOf(bytes) {
  return crypto.createHash("sha256").update(bytes).digest("hex").slice(0, 12);
}

function writeIfChanged(file, bytes) {
  if (fs.existsSync(file) && fs.readFileSync(file).equals(bytes)) return false;
  fs.writeFileSync(file, bytes);
  return true;
}

// The compressed copies of a file; a hashed name's copies never change, so they are made once.
function compress(file, bytes, changed) {
  if (changed || !fs.existsSync(file + ".gz"))
    fs.writeFileSync(file + ".gz", zlib.gzipSync(bytes, { level: 9 }));
  if (changed || !fs.existsSync(file + ".br"))
    fs.writeFileSync(file + ".br", zlib.brotliCompressSync(bytes, {
      params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: bytes.length > (1 << 20) ? 9 : 11,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
      },
    }));
}

const names = {};
const sources = [
  ["truckgame.js", path.join(build, "truckgame.js")],
  ["truckgame.wasm", path.join(build, "truckgame.wasm")],
  ["truckgame.data", path.join(build, "truckgame.data")],
  ["shell.js", path.join(shell, "shell.js")],
];
for (const [name, from] of sources) {
  const bytes = fs.readFileSync(from);
  const dot = name.lastIndexOf(".");
  const hashed = `${name.slice(0, dot)}.${hashOf(bytes)}${name.slice(dot)}`;
  names[name] = hashed;
  // The plain names stay too: tools and benches read them.
  if (name === "shell.js") writeIfChanged(path.join(build, name), bytes);
  const file = path.join(build, hashed);
  compress(file, bytes, writeIfChanged(file, bytes));
}

// The page names the hashed files; the game's loader asks the page where its files are.
let page = fs.readFileSync(path.join(shell, "index.html"), "utf8");
if (!page.includes('<script src="shell.js"></script>'))
  throw new Error(`${path.join(shell, "index.html")} has no <script src="shell.js"></script> to point at the hashed files`);
const files = { "truckgame.js": names["truckgame.js"], "truckgame.wasm": names["truckgame.wasm"], "truckgame.data": names["truckgame.data"] };
page = page.replace('<script src="shell.js"></script>',
  `<script>window.truckgameFiles = ${JSON.stringify(files)};</script>\n<script src="${names["shell.js"]}"></script>`);
const version = hashOf(Buffer.from(page));

let worker = fs.readFileSync(path.join(shell, "sw.js"), "utf8");
if (!worker.includes("/*FILES*/") || !worker.includes("/*VERSION*/"))
  throw new Error(`${path.join(shell, "sw.js")} lacks the /*FILES*/ or /*VERSION*/ mark`);
worker = worker.replace("/*FILES*/", Object.values(names).map((n) => JSON.stringify(n)).join(", "))
  .replace("/*VERSION*/", JSON.stringify(version));

for (const [name, text] of [["index.html", page], ["sw.js", worker]]) {
  const bytes = Buffer.from(text);
  const file = path.join(build, name);
  compress(file, bytes, writeIfChanged(file, bytes));
}

// Earlier builds' hashed files go.
const keep = new Set(Object.values(names));
for (const f of fs.readdirSync(build)) {
  const m = HASHED.exec(f);
  if (m && !keep.has(f.replace(/\.(gz|br)$/, ""))) fs.unlinkSync(path.join(build, f));
}
