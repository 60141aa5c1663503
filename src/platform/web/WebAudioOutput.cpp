/*
 * Plays the game's mix through a Web Audio script node. Once open has made the context and the
 * node, the page pulls: onaudioprocess calls truckgame_audio_fill, which has the mixer write one
 * block and answers its address in the wasm heap. Meanwhile update() syncs the mixer with the
 * engine's audio once a frame. Module.truckgameAudio is the page's side of the state, shared by
 * the open, stop and close scripts.
 */
#include "platform/web/WebAudioOutput.h"

#include <emscripten.h>

#include "host/Engine.h"
#include "host/audio/AudioSystem.h"

// clang-format off
// Answers the output rate, or 0 when there is no Web Audio. The node calls back into the
// game with the frames it needs and copies them out of the returned buffer.
EM_JS(int, truckgame_audio_open, (void* output, int frames), {
    var AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return 0;
    var ctx;
    try { ctx = new AC(); } catch (e) { return 0; }
    var node = ctx.createScriptProcessor(frames, 0, 2);
    node.onaudioprocess = function(ev) {
        var out = ev.outputBuffer;
        var n = out.length;
        var left = out.getChannelData(0), right = out.getChannelData(1);
        Module.truckgameAudio.framesPlayed += n;
        var ptr = Module._truckgame_audio_fill(output, n);
        // A null answer means fill refused the request, so the block is played as silence.
        if (!ptr) { left.fill(0); right.fill(0); return; }
        // The pointer counts bytes and HEAPF32 counts floats, hence the shift by two. Samples lie
        // in left-right pairs: frame 3 is f[6] and f[7].
        var f = HEAPF32.subarray(ptr >> 2, (ptr >> 2) + 2 * n);
        for (var i = 0; i < n; ++i) { left[i] = f[2 * i]; right[i] = f[2 * i + 1]; }
    };
    node.connect(ctx.destination);
    // Browsers start audio only from a gesture of the player's; not while the game is stopped.
    var resume = function() {
        // A gesture made while stopped is not lost: truckgame_audio_stop checks
        // navigator.userActivation when the game goes on.
        if (ctx.state !== "suspended" || Module.truckgameAudio.stopped) return;
        ctx.resume();
    };
    ["pointerdown", "touchend", "mousedown", "keydown"].forEach(function(t) {
        window.addEventListener(t, resume, true);
    });
    Module.truckgameAudio = {context: ctx, node: node, resume: resume, framesPlayed: 0, stopped: false,
                             suspendedByGame: false};
    return ctx.sampleRate | 0;
});

EM_JS(void, truckgame_audio_stop, (int stop), {
    var a = Module.truckgameAudio;
    if (!a) return;
    a.stopped = !!stop;
    if (stop) {
        // Only a running context is marked, so one still waiting for its first gesture is not
        // taken for one the game silenced.
        if (a.context.state === "running") {
            a.suspendedByGame = true;
            a.context.suspend();
        }
        return;
    }
    var touched = navigator.userActivation && navigator.userActivation.hasBeenActive;
    if (a.suspendedByGame || (touched && a.context.state === "suspended")) a.context.resume();
    a.suspendedByGame = false;
});

EM_JS(void, truckgame_audio_close, (), {
    var a = Module.truckgameAudio;
    if (!a) return;
    a.node.onaudioprocess = null;
    a.node.disconnect();
    ["pointerdown", "touchend", "mousedown", "keydown"].forEach(function(t) {
        window.removeEventListener(t, a.resume, true);
    });
    a.context.close();
    Module.truckgameAudio = null;
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE float* truckgame_audio_fill(void* output, int frames) {
    return static_cast<platform::WebAudioOutput*>(output)->fill(frames);
}

namespace platform {

WebAudioOutput::~WebAudioOutput() {
    close();
}

bool WebAudioOutput::open(host::Engine& engine, std::string& error) {
    // Opening again first drops the old node, which would otherwise keep pulling from the same
    // mixer.
    close();
    const int rate = truckgame_audio_open(this, kBufferFrames);
    if (rate <= 0) {
        error = "the browser has no Web Audio";
        return false;
    }
    engine_ = &engine;
    mixer_.clear();
    mixer_.setOutputRate(rate);
    open_ = true;
    return true;
}

void WebAudioOutput::update() {
    if (!open_ || !engine_ || !engine_->audio) return;
    mixer_.sync(*engine_->audio);
}

void WebAudioOutput::setStopped(bool stopped) {
    if (open_) truckgame_audio_stop(stopped ? 1 : 0);
}

void WebAudioOutput::close() {
    if (!open_) return;
    // The page's callback is unhooked before the mixer is cleared.
    truckgame_audio_close();
    open_ = false;
    engine_ = nullptr;
    mixer_.clear();
}

float* WebAudioOutput::fill(int frames) {
    // buffer_ holds kBufferFrames frames, so a larger request is refused rather than written past
    // its end.
    if (!open_ || frames <= 0 || frames > kBufferFrames) return nullptr;
    mixer_.mix(buffer_, frames);
    return buffer_;
}

}  // namespace platform
