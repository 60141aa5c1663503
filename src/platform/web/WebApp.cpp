#include "platform/web/WebApp.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/ads/AdService.h"
#include "host/scene/SceneManager.h"
#include "host/ui/Canvas.h"
#include "host/ui/InputField.h"
#include "host/ui/Label.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"
#include "host/vehicle/SteeringWheel.h"
#include "host/vehicle/VehicleController.h"
#include "platform/render/HouseAdPanel.h"
#include "platform/render/Renderer.h"
#include "platform/web/WebAudioOutput.h"
#include "platform/web/WebInput.h"
#include "platform/web/WebTextEntry.h"

// clang-format off
EM_JS(void, truckgame_page_ready, (int width, int height), {
    if (Module.onFirstFrame) Module.onFirstFrame(width, height);
});

EM_JS(void, truckgame_page_failed, (const char* text), {
    if (Module.onGameError) Module.onGameError(UTF8ToString(text));
});

// The player cannot play: the page is hidden (another tab, the phone locked) or the page asks
// for the phone to be turned sideways.
EM_JS(int, truckgame_play_stopped, (), {
    if (document.hidden) return 1;
    return Module.isPlayStopped && Module.isPlayStopped() ? 1 : 0;
});

// The local date and time as the browser has them: year, month, day, hour, minute, second,
// millisecond and the minutes the local time is ahead of UTC.
EM_JS(void, truckgame_local_time, (int* out), {
    var d = new Date();
    var v = [d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds(),
             d.getMilliseconds(), -d.getTimezoneOffset()];
    for (var i = 0; i < v.length; ++i) HEAP32[(out >> 2) + i] = v[i];
});

// A store page in a new tab. Browsers let a page open one only soon after a tap or a click,
// which the game's frame that handles it is; a blocked one is named in a notice instead.
EM_JS(void, truckgame_open_address, (const char* address), {
    var a = UTF8ToString(address);
    var w = window.open(a, "_blank");
    if (w) {
        try { w.opener = null; } catch (e) {}
    } else if (Module.showPageNotice) {
        Module.showPageNotice("The browser did not open " + a);
    }
});

// A short notice over the page that goes by itself.
EM_JS(void, truckgame_page_notice, (const char* text), {
    if (Module.showPageNotice) Module.showPageNotice(UTF8ToString(text));
});

EM_JS(void, truckgame_listen_page_hide, (), {
    window.addEventListener("pagehide", function() { Module._truckgame_page_hidden(); });
});
// clang-format on

namespace platform {

namespace {

constexpr const char* kEntryScene = "giris";

bool isSceneFile(const std::string& scene) {
    return scene.size() > 5 && scene.compare(scene.size() - 5, 5, ".json") == 0;
}

// The browser's clock, read each time it is asked.
class BrowserClock : public host::Clock {
public:
    host::DateTime localNow() const override {
        int v[8] = {};
        truckgame_local_time(v);
        host::DateTime t;
        t.year = v[0], t.month = v[1], t.day = v[2], t.hour = v[3], t.minute = v[4], t.second = v[5];
        t.millisecond = v[6];
        return t;
    }
    int utcOffsetMinutes() const override {
        int v[8] = {};
        truckgame_local_time(v);
        return v[7];
    }
};

class BrowserLauncher : public host::Launcher {
public:
    bool open(const std::string& address) override {
        truckgame_open_address(address.c_str());
        return true;
    }
};

class WebGame {
public:
    WebGame(std::unique_ptr<host::Engine> engine, const WebOptions& options)
        : engine_(std::move(engine)), options_(options) {}

    bool start(std::string& error) {
        EmscriptenWebGLContextAttributes attrs;
        emscripten_webgl_init_context_attributes(&attrs);
        attrs.majorVersion = 2;
        attrs.minorVersion = 0;
        attrs.depth = EM_TRUE;
        attrs.antialias = EM_TRUE;
        attrs.alpha = EM_FALSE;
        attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
        context_ = emscripten_webgl_create_context(options_.canvas.c_str(), &attrs);
        if (context_ <= 0) {
            error = "this browser has no WebGL2";
            return false;
        }
        emscripten_webgl_make_context_current(context_);
        resize();
        renderer_ = std::make_unique<Renderer>(options_.fontFolder);
        renderer_->setOutput(0, width_, height_);
        renderer_->attach(*engine_);
        input_ = std::make_unique<WebInput>(*engine_->input, options_.canvas);
        text_ = std::make_unique<WebTextEntry>(*engine_->ui);
        text_->setCssScale(cssScale_);
        input_->setTextEntry(text_.get());
        engine_->services.setClock(clock_);
        engine_->services.application.setLauncher(&launcher_);
        // A page cannot close its own tab.
        engine_->services.application.setCanQuit(false);
        const std::string& scene = options_.scene;
        std::string notice = options_.notice;
        bool ok =
            isSceneFile(scene) ? engine_->scenes->loadSceneFile(scene) : engine_->scenes->loadScene(scene);
        if (!ok && scene != kEntryScene) {
            // An address naming a scene that is not there opens the game anyway.
            const auto& errors = engine_->scenes->lastErrors();
            for (const auto& line : errors) host::log("the scene \"" + scene + "\" does not load: " + line);
            notice = sceneNotice(options_.asked.empty() ? scene : options_.asked,
                                 errors.empty() ? "it does not load" : errors.front());
            ok = engine_->scenes->loadScene(kEntryScene);
        }
        if (!ok) {
            error = std::string("the scene \"") + kEntryScene + "\" does not load";
            for (const auto& line : engine_->scenes->lastErrors()) error += "\n" + line;
            return false;
        }
        if (!notice.empty()) truckgame_page_notice(notice.c_str());
        std::string why;
        if (!audio_.open(*engine_, why)) host::log("no sound: " + why);
        // No ad network in the browser build: the local service fills loads itself and shows the
        // house ad, which the player closes, as on the desktop.
        useLocalAds(*engine_);
        adPanel_ = std::make_unique<HouseAdPanel>(*engine_);
        emscripten_set_visibilitychange_callback(this, EM_FALSE, &WebGame::onVisibility);
        emscripten_set_webglcontextlost_callback(options_.canvas.c_str(), this, EM_FALSE,
                                                 &WebGame::onContextLost);
        emscripten_set_webglcontextrestored_callback(options_.canvas.c_str(), this, EM_FALSE,
                                                     &WebGame::onContextRestored);
        truckgame_listen_page_hide();
        last_ = emscripten_get_now();
        return true;
    }

    void frame() {
        const double now = emscripten_get_now();
        resize();
        // While the player cannot play nothing of the game runs: its clocks (game and real
        // time), its sound and its picture wait where they are, and go on from there.
        if (playStopped()) {
            last_ = now;
            return;
        }
        const double measured = (now - last_) / 1000.0;
        last_ = now;
        input_->update(cssScale_, engine_->prefs->getInt(host::keys::kControll));
        text_->setCssScale(cssScale_);
        text_->takeEdits();
        renderer_->setOutput(0, width_, height_);
        applyScreenSize(engine_->world, width_, height_);
        renderer_->setFrameTime(static_cast<float>(measured));
        engine_->frame(webFrameTime(measured), static_cast<float>(std::min(measured, 1.0)));
        text_->follow();
        audio_.update();
        ++frames_;
        if (frames_ == 1) truckgame_page_ready(width_, height_);
    }

    // The page is going to the background or away: what is unsaved is written now, and
    // nothing stays held down while the player is gone.
    void hidden() {
        input_->letGo();
        engine_->prefs->flush();
    }

    // Stops or resumes the game as the page lets the player play; true while stopped.
    bool playStopped() {
        const bool stopped = truckgame_play_stopped() != 0;
        if (stopped != stopped_) setStopped(stopped);
        return stopped;
    }

    host::Engine& engine() { return *engine_; }
    float cssScale() const { return cssScale_; }
    long long frames() const { return frames_; }
    const Renderer& renderer() const { return *renderer_; }

private:
    // Phones take the GPU back from pages in the background. Taking the event lets the
    // browser give the context back; the game plays on meanwhile and its picture is drawn
    // again from scratch once it is back.
    static EM_BOOL onContextLost(int, const void*, void*) {
        host::log("the page lost its WebGL context; waiting for it to come back");
        return EM_TRUE;
    }

    static EM_BOOL onContextRestored(int, const void*, void* self) {
        static_cast<WebGame*>(self)->rebuildRenderer();
        return EM_TRUE;
    }

    void rebuildRenderer() {
        emscripten_webgl_make_context_current(context_);
        // The old renderer's GL names belonged to the lost context: deleting them is harmless.
        renderer_->detach();
        renderer_ = std::make_unique<Renderer>(options_.fontFolder);
        renderer_->setOutput(0, width_, height_);
        renderer_->attach(*engine_);
        host::log("the WebGL context is back; the picture is drawn again");
    }

    static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        auto* game = static_cast<WebGame*>(self);
        if (e->hidden) {
            game->hidden();
            // At once: a hidden page gets no more frames to notice it in, but its sound plays on.
            if (!game->stopped_) game->setStopped(true);
        }
        return EM_FALSE;
    }

    void setStopped(bool stopped) {
        stopped_ = stopped;
        if (stopped) {
            input_->letGo();
            engine_->prefs->flush();
        } else {
            // The time away is not the game's: the next frame counts from now.
            last_ = emscripten_get_now();
        }
        audio_.setStopped(stopped);
    }

    // The drawing buffer follows the canvas's CSS size at the device's pixel ratio, capped by
    // the quality level.
    void resize() {
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size(options_.canvas.c_str(), &cssW, &cssH);
        if (cssW < 1 || cssH < 1) return;
        // The screen as the game's default picture quality reads it.
        host::GraphicsSettings& graphics = engine_->services.graphics;
        graphics.screenWidth = static_cast<int>(cssW + 0.5);
        graphics.screenHeight = static_cast<int>(cssH + 0.5);
        graphics.pixelRatio = static_cast<float>(emscripten_get_device_pixel_ratio());
        const double ratio =
            std::min(emscripten_get_device_pixel_ratio(),
                     static_cast<double>(pixelRatioCap(engine_->services.graphics.qualityLevel())));
        const double r = std::max(ratio, 0.5);
        const int w = std::max(1, static_cast<int>(cssW * r + 0.5));
        const int h = std::max(1, static_cast<int>(cssH * r + 0.5));
        if (w != width_ || h != height_) {
            emscripten_set_canvas_element_size(options_.canvas.c_str(), w, h);
            width_ = w;
            height_ = h;
        }
        cssScale_ = static_cast<float>(static_cast<double>(width_) / cssW);
    }

    std::unique_ptr<host::Engine> engine_;
    WebOptions options_;
    BrowserClock clock_;
    BrowserLauncher launcher_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<WebInput> input_;
    std::unique_ptr<WebTextEntry> text_;
    std::unique_ptr<HouseAdPanel> adPanel_;
    WebAudioOutput audio_;
    int width_ = 0, height_ = 0;
    float cssScale_ = 1;
    double last_ = 0;
    long long frames_ = 0;
    bool stopped_ = false;
};

// The one game of the page; the browser calls into it from its frames and events.
WebGame* theGame = nullptr;

void frameCallback(void* game) {
    static_cast<WebGame*>(game)->frame();
}

std::string jsonText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

std::string shortened(const std::string& text, std::size_t most) {
    std::string out;
    for (unsigned char c : text) out += c < 0x20 || c == 0x7f ? ' ' : static_cast<char>(c);
    if (out.size() <= most) return out;
    std::size_t cut = most;
    // Never in the middle of a UTF-8 character.
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    return out.substr(0, cut) + "\u2026";
}

std::string sceneNotice(const std::string& scene, const std::string& problem) {
    return "The scene \"" + shortened(scene, kNoticeNameLength) + "\" could not be opened (" +
           shortened(problem, kNoticeProblemLength) + "); here is the entry menu.";
}

float webFrameTime(double measuredSeconds) {
    if (!(measuredSeconds > 0)) return 0;
    return static_cast<float>(std::min(measuredSeconds, static_cast<double>(kWebMaxFrameTime)));
}

float pixelRatioCap(int qualityLevel) {
    return 1.0f + 0.5f * static_cast<float>(std::clamp(qualityLevel, 0, 4));
}

bool startInBrowser(std::unique_ptr<host::Engine> engine, const WebOptions& options, std::string& error) {
    auto game = std::make_unique<WebGame>(std::move(engine), options);
    if (!game->start(error)) {
        truckgame_page_failed(error.c_str());
        return false;
    }
    theGame = game.release();  // lives as long as the page
    emscripten_set_main_loop_arg(frameCallback, theGame, 0, EM_FALSE);
    return true;
}

}  // namespace platform

// What the page (its shell and the browser tests) may ask of the running game.
extern "C" {

EMSCRIPTEN_KEEPALIVE void truckgame_page_hidden() {
    if (platform::theGame) platform::theGame->hidden();
}

// The active scene's name.
EMSCRIPTEN_KEEPALIVE const char* truckgame_scene() {
    static std::string name;
    name = platform::theGame ? platform::theGame->engine().scenes->activeSceneName() : "";
    return name.c_str();
}

// Where an object of the UI is on the page, in CSS pixels from the canvas's top-left corner,
// and whether it is shown: {"found":true,"shown":true,"x":..,"y":..,"width":..,"height":..}.
EMSCRIPTEN_KEEPALIVE const char* truckgame_ui_rect(const char* path) {
    static std::string answer;
    answer = "{\"found\":false}";
    if (!platform::theGame || !path) return answer.c_str();
    host::Object* o = platform::theGame->engine().world.find(path);
    host::Canvas* canvas = o ? host::rootCanvasOf(*o) : nullptr;
    if (!o || !canvas) return answer.c_str();
    const host::UiRect r = host::uiRectOf(*o);
    // Canvas y goes up; the page's goes down.
    const host::Vec3 topLeft = canvas->canvasToScreen({r.x, r.y + r.height, 0});
    const host::Vec3 bottomRight = canvas->canvasToScreen({r.x + r.width, r.y, 0});
    const float s = platform::theGame->cssScale();
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "{\"found\":true,\"shown\":%s,\"x\":%.2f,\"y\":%.2f,\"width\":%.2f,\"height\":%.2f}",
                  o->activeInHierarchy() ? "true" : "false", topLeft.x / s, topLeft.y / s,
                  (bottomRight.x - topLeft.x) / s, (bottomRight.y - topLeft.y) / s);
    answer = buf;
    return answer.c_str();
}

// An input field of the UI as the game holds it: {"found":true,"text":..,"caret":..,"focused":..}
// (the caret in characters).
EMSCRIPTEN_KEEPALIVE const char* truckgame_field(const char* path) {
    static std::string answer;
    answer = "{\"found\":false}";
    if (!platform::theGame || !path) return answer.c_str();
    host::Object* o = platform::theGame->engine().world.find(path);
    const host::InputField* f = o ? o->get<host::InputField>() : nullptr;
    if (!f) return answer.c_str();
    answer = "{\"found\":true,\"text\":" + platform::jsonText(f->text()) +
             ",\"caret\":" + std::to_string(f->caret()) +
             ",\"focused\":" + (f->isFocused() ? "true" : "false") + "}";
    return answer.c_str();
}

// A label of the UI: {"found":true,"text":..}.
EMSCRIPTEN_KEEPALIVE const char* truckgame_label(const char* path) {
    static std::string answer;
    answer = "{\"found\":false}";
    if (!platform::theGame || !path) return answer.c_str();
    host::Object* o = platform::theGame->engine().world.find(path);
    const host::Label* l = o ? o->get<host::Label>() : nullptr;
    if (l) answer = "{\"found\":true,\"text\":" + platform::jsonText(l->text) + "}";
    return answer.c_str();
}

// Frames drawn, the average frame time (ms) and the drawing buffer's figures, as JSON.
EMSCRIPTEN_KEEPALIVE const char* truckgame_stats() {
    static std::string answer;
    if (!platform::theGame) return "{}";
    const platform::Renderer& r = platform::theGame->renderer();
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "{\"frames\":%lld,\"frameMs\":%.3f,\"drawCalls\":%d,\"width\":%d,\"height\":%d,"
                  "\"time\":%.4f,\"scene\":",
                  platform::theGame->frames(), r.averageFrameTime() * 1000.0f, r.stats().drawCalls,
                  r.outputWidth(), r.outputHeight(), platform::theGame->engine().world.time().time());
    answer =
        std::string(buf) + platform::jsonText(platform::theGame->engine().scenes->activeSceneName()) + "}";
    return answer.c_str();
}

// An input axis as the game reads it this frame.
EMSCRIPTEN_KEEPALIVE float truckgame_axis(const char* name) {
    if (!platform::theGame || !name) return 0;
    return platform::theGame->engine().input->getAxis(name);
}

// How the driven vehicle steers this frame (-1 full left .. 1 full right) and the on-screen
// wheel's turn in degrees, clockwise ("wheel" is null where no wheel is shown), as JSON.
EMSCRIPTEN_KEEPALIVE const char* truckgame_steering() {
    static std::string answer;
    if (!platform::theGame) return "{}";
    host::World& world = platform::theGame->engine().world;
    const host::VehicleController* vehicle = world.findFirst<host::VehicleController>();
    const host::SteeringWheel* wheel = world.findFirst<host::SteeringWheel>();
    char buf[128];
    if (wheel)
        std::snprintf(buf, sizeof buf, "{\"steer\":%.4f,\"wheel\":%.3f}",
                      vehicle ? vehicle->steerInput : 0.0f, wheel->angle());
    else
        std::snprintf(buf, sizeof buf, "{\"steer\":%.4f,\"wheel\":null}",
                      vehicle ? vehicle->steerInput : 0.0f);
    answer = buf;
    return answer.c_str();
}

// The driven vehicle as it goes this frame: heading (degrees round the vertical, clockwise
// seen from above), signed speed (m/s) and what it is asked (throttle -1..1, steer -1..1), as
// JSON (with the handbrake 0..1); {} without a vehicle.
EMSCRIPTEN_KEEPALIVE const char* truckgame_vehicle() {
    static std::string answer;
    answer = "{}";
    if (!platform::theGame) return answer.c_str();
    const host::VehicleController* v = platform::theGame->engine().world.findFirst<host::VehicleController>();
    if (!v) return answer.c_str();
    char buf[192];
    std::snprintf(buf, sizeof buf,
                  "{\"heading\":%.3f,\"speed\":%.3f,\"throttle\":%.3f,\"steer\":%.4f,\"handbrake\":%.3f}",
                  v->object().eulerAngles().y, v->speed(), v->throttleInput, v->steerInput,
                  v->handbrakeInput);
    answer = buf;
    return answer.c_str();
}

// An int of the game's preference store as the game holds it now (`fallback` when absent).
EMSCRIPTEN_KEEPALIVE int truckgame_store_int(const char* key, int fallback) {
    if (!platform::theGame || !key) return fallback;
    return platform::theGame->engine().prefs->getInt(key, fallback);
}
}
