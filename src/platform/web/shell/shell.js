// The page around the game: the loading bar while the data downloads, the message where the
// browser cannot run it, full screen and the landscape lock on the first tap, the hint to turn
// the phone sideways (the game stands still while it shows), and the notice the game raises
// (such as progress that could not be saved), and the service worker that keeps the game's
// files for playing offline.
(function () {
  "use strict";
  var loading = document.getElementById("loading");
  var bar = document.querySelector("#bar div");
  var status = document.getElementById("status");
  var problem = document.getElementById("problem");
  var notice = document.getElementById("notice");
  var canvas = document.getElementById("canvas");
  window.truckgameTimes = { start: performance.now() };

  function showProblem(title, text) {
    loading.style.display = "none";
    problem.querySelector(".title").textContent = title;
    problem.querySelector(".text").textContent = text;
    problem.style.display = "flex";
  }

  function hasWebGL2() {
    try {
      var gl = document.createElement("canvas").getContext("webgl2");
      return !!gl;
    } catch (e) {
      return false;
    }
  }

  if (typeof WebAssembly !== "object") {
    showProblem("This browser cannot run the game", "It has no WebAssembly. Please open the game in an up-to-date browser.");
    return;
  }
  if (!hasWebGL2()) {
    showProblem("This browser cannot run the game",
      "The game draws with WebGL2, which this browser or device does not offer (or has switched off). " +
      "Please open it in an up-to-date Chrome, Firefox, Edge or Safari, with hardware acceleration on.");
    return;
  }

  // Full screen and landscape from the first tap, as browsers allow them only then.
  function firstTap() {
    window.removeEventListener("pointerup", firstTap, true);
    window.removeEventListener("touchend", firstTap, true);
    var root = document.documentElement;
    var request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request || document.fullscreenElement || new URLSearchParams(location.search).has("windowed")) return;
    try {
      var p = request.call(root, { navigationUI: "hide" });
      var lock = function () {
        if (screen.orientation && screen.orientation.lock) screen.orientation.lock("landscape").catch(function () {});
      };
      if (p && p.then) p.then(lock).catch(function () {}); else lock();
    } catch (e) { /* the page stays as it is */ }
  }
  window.addEventListener("pointerup", firstTap, true);
  window.addEventListener("touchend", firstTap, true);

  var turn = document.getElementById("turn");
  var noticeTimer = null;
  window.Module = {
    // The game stands still while the page asks for the phone to be turned sideways.
    isPlayStopped: function () { return getComputedStyle(turn).display !== "none"; },
    canvas: canvas,
    // The build names its files by their content (index.html lists them); run from a plain
    // build folder the names are the game's own.
    locateFile: function (name, prefix) {
      var files = window.truckgameFiles || {};
      return (prefix || "") + (files[name] || name);
    },
    print: function (text) { console.log(text); },
    // The game's log lines: worth reading, not errors of the page.
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      // "Downloading data... (done/total)" while the data file comes in.
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || "");
      if (m && +m[2] > 0) {
        var pct = Math.min(100, (100 * +m[1]) / +m[2]);
        bar.style.width = pct.toFixed(1) + "%";
        status.textContent = "Loading… " + Math.round(pct) + "%";
      } else if (text) {
        status.textContent = text.indexOf("Running") === 0 ? "Starting…" : text;
      }
    },
    onFirstFrame: function () {
      window.truckgameTimes.firstFrame = performance.now();
      loading.style.display = "none";
      document.body.classList.add("playing");
      canvas.focus();
      keepForOffline();
    },
    onGameError: function (text) {
      console.error("truckgame: " + text);
      showProblem("The game could not start", text);
    },
    showNotice: function (text) {
      if (noticeTimer) clearTimeout(noticeTimer);
      notice.textContent = text;
      notice.style.display = text ? "block" : "none";
    },
    // The page's own notices (a scene in the address that could not be opened) go by themselves.
    showPageNotice: function (text) {
      if (noticeTimer) clearTimeout(noticeTimer);
      notice.textContent = text;
      notice.style.display = "block";
      noticeTimer = setTimeout(function () {
        noticeTimer = null;
        notice.style.display = "none";
      }, 10000);
    },
    onAbort: function (what) {
      showProblem("The game stopped", String(what));
    },
  };
  window.addEventListener("error", function (e) {
    if (loading.style.display !== "none") showProblem("The game could not start", e.message || "a script failed to load");
  });

  // After the first frame, so keeping the files never slows the first visit (they come from the
  // browser's cache then). Browsers offer service workers only over https and on localhost.
  function keepForOffline() {
    if (!("serviceWorker" in navigator) || !window.isSecureContext || !window.truckgameFiles) return;
    navigator.serviceWorker.register("sw.js").then(function () {
      return navigator.serviceWorker.ready;
    }).then(function () {
      window.truckgameTimes.offlineReady = performance.now();
    }).catch(function (e) {
      console.warn("truckgame: the game's files are not kept for offline play: " + e.message);
    });
  }

  var script = document.createElement("script");
  script.src = (window.truckgameFiles && window.truckgameFiles["truckgame.js"]) || "truckgame.js";
  script.async = true;
  script.onerror = function () { showProblem("The game could not load", "truckgame.js did not download."); };
  document.body.appendChild(script);
})();
