#pragma once
// Drawing the game for tests: one hidden window on SDL's offscreen driver (Mesa's software
// GL) for the whole test binary, and a stage: a game engine with a scene, drawn by the
// renderer into a framebuffer of a chosen size and read back as a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/GameSetup.h"
#include "host/Color.h"
#include "host/Engine.h"
#include "host/Input.h"
#include "host/PrefStore.h"
#include "host/render/Camera.h"
#include "host/scene/SceneManager.h"
#include "platform/desktop/Window.h"
#include "platform/render/Renderer.h"

namespace rendertest {

// What was drawn, addressed as the screen is: x from the left, y from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // bottom row first, as GL reads it

    struct Pixel {
        int r = 0, g = 0, b = 0;
        int brightness() const { return r + g + b; }
    };
    Pixel at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// The box around every pixel that passes `match`; empty (width 0) when none does.
struct Box {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive
    bool empty() const { return x1 < x0; }
    int centreX() const { return (x0 + x1) / 2; }
    int centreY() const { return (y0 + y1) / 2; }
};
template <class Match>
Box boxOf(const Picture& p, Match match) {
    Box b{p.width, p.height, -1, -1};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (match(p.at(x, y))) {
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
            }
    if (b.x1 < 0) return {};
    return b;
}

class GlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (window_ || !reason_.empty()) return;
        // The picture is made without a display; sound is not part of it.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto w = std::make_unique<platform::Window>();
        platform::WindowOptions o;
        o.width = 64;
        o.height = 64;
        o.hidden = true;
        o.vsync = false;
        o.allowHeadless = true;
        if (w->open(o, reason_))
            window_ = w.release();
        else if (reason_.empty())
            reason_ = "no GL ES 3.0 context";
    }
    void SetUp() override {
        if (!window_) GTEST_SKIP() << "cannot draw here: " << reason_;
        window_->makeCurrent();
    }

    static inline platform::Window* window_ = nullptr;  // lives until the process ends
    static inline std::string reason_;
};

// A game engine drawn at a size. Scenes come from the game's folder or from JSON text.
class Stage {
public:
    Stage(int width, int height)
        : engine(game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR)) {
        resize(width, height);
    }
    ~Stage() { renderer.detach(); }

    void resize(int width, int height) {
        target.resize(width, height);
        renderer.setOutput(target.framebuffer(), width, height);
        platform::applyScreenSize(engine->world, width, height);
    }

    // A scene file below the game's folder ("scenes/test/parking.json").
    bool loadFile(const std::string& relative) {
        const bool ok = engine->scenes->loadSceneFile(std::string(TRUCKGAME_SOURCE_DIR) + "/" + relative);
        engine->frame(kFrame);
        return ok;
    }
    // A scene written out for the test.
    bool loadText(const std::string& json) {
        const std::string path = ::testing::TempDir() + "/render-stage-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json";
        std::ofstream(path) << json;
        const bool ok = engine->scenes->loadSceneFile(path);
        engine->frame(kFrame);
        return ok;
    }

    // Game time passes without drawing.
    void run(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) engine->frame(kFrame);
    }

    // One frame of the game with the renderer taking its turn, and what it drew.
    Picture draw() {
        renderer.attach(*engine);
        engine->frame(kFrame);
        renderer.detach();
        Picture p;
        p.width = target.width();
        p.height = target.height();
        p.rgba = target.read();
        return p;
    }

    // Where the main camera shows a world point: screen pixels, y from the top.
    void screenOf(host::Vec3 world, int& x, int& y) const {
        const host::Camera* cam = host::Camera::main(engine->world);
        const host::Vec3 v = cam->worldToViewportPoint(world);
        x = static_cast<int>(v.x * static_cast<float>(target.width()));
        y = static_cast<int>((1 - v.y) * static_cast<float>(target.height()));
    }

    static constexpr float kFrame = 1.0f / 60.0f;
    std::unique_ptr<host::Engine> engine;
    platform::RenderTarget target;
    platform::Renderer renderer;
};

}  // namespace rendertest
