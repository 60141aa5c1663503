#include "platform/web/WebApp.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/PrefKeys.h"
#include "host/ads/AdService.h"
#include "host/scene/SceneManager.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/vehicle/SteeringWheel.h"
#include "host/vehicle/VehicleController.h"
#include "platform/render/HouseAdPanel.h"
#include "platform/render/Renderer.h"
#include "platform/web/WebAudioOutput.h"
#include "platform/web/WebInput.h"

// clang-format off
EM_JS(void, truckgame_page_ready, (int width, int height), {
    if (Module.onFirstFrame) Module.onFirstFrame(width, height);
});

EM_JS(void, truckgame_page_failed, (const char* text), {
    if (Module.onGameError) Module.onGameError(UTF8ToString(text));
});

EM_JS(void, truckgame_listen_page_hide, (), {
    window.addEventListener("pagehide", function() { Module._truckgame_page_hidden(); });
});
// clang-format on

namespace platform {

namespace {

bool isSceneFile(const std::string& scene) {
    return scene.size() > 5 && scene.compare(scene.size() - 5, 5, ".json") == 0;
}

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
        const std::string& scene = options_.scene;
        const bool ok =
            isSceneFile(scene) ? engine_->scenes->loadSceneFile(scene) : engine_->scenes->loadScene(scene);
        if (!ok) {
            error = "the scene \"" + scene + "\" does not load";
            for (const auto& line : engine_->scenes->lastErrors()) error += "\n" + line;
            return false;
        }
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
        const double measured = (now - last_) / 1000.0;
        last_ = now;
        resize();
        input_->update(cssScale_, engine_->prefs->getInt(host::keys::kControll));
        renderer_->setOutput(0, width_, height_);
        applyScreenSize(engine_->world, width_, height_);
        renderer_->setFrameTime(static_cast<float>(measured));
        engine_->frame(webFrameTime(measured), static_cast<float>(std::min(measured, 1.0)));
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
        if (e->hidden) static_cast<WebGame*>(self)->hidden();
        return EM_FALSE;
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
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<WebInput> input_;
    std::unique_ptr<HouseAdPanel> adPanel_;
    WebAudioOutput audio_;
    int width_ = 0, height_ = 0;
    float cssScale_ = 1;
    double last_ = 0;
    long long frames_ = 0;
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
        std::snprintf(buf, sizeof buf, "{\"steer\":%.4f,\"wheel\":%.3f}", vehicle ? vehicle->steerInput : 0.0f,
                      wheel->angle());
    else
        std::snprintf(buf, sizeof buf, "{\"steer\":%.4f,\"wheel\":null}", vehicle ? vehicle->steerInput : 0.0f);
    answer = buf;
    return answer.c_str();
}

// An int of the game's preference store as the game holds it now (`fallback` when absent).
EMSCRIPTEN_KEEPALIVE int truckgame_store_int(const char* key, int fallback) {
    if (!platform::theGame || !key) return fallback;
    return platform::theGame->engine().prefs->getInt(key, fallback);
}
}
