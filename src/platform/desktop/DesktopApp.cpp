#include "platform/desktop/DesktopApp.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>

#include <unistd.h>

#include "host/Engine.h"
#include "host/FileRead.h"
#include "host/Input.h"
#include "host/Log.h"
#include "host/ads/AdService.h"
#include "host/scenario/ScenarioRunner.h"
#include "host/scene/SceneManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/desktop/DesktopNotifier.h"
#include "platform/render/HouseAdPanel.h"
#include "platform/desktop/InputHook.h"
#include "platform/headless/ProcessMemory.h"
#include "platform/render/Gl.h"
#include "platform/render/Renderer.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace platform {

namespace {

using Seconds = std::chrono::duration<double>;

constexpr const char* kWindowHiddenHold = "window out of sight";

// The window as the game's default picture quality reads it: its size in screen coordinates
// and the drawable's pixels to one of those (2 on a high-density display).
void tellScreen(host::GraphicsSettings& graphics, const Window& window, int drawableWidth) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window.handle(), &w, &h);
    if (w <= 0 || h <= 0) return;
    graphics.screenWidth = w;
    graphics.screenHeight = h;
    graphics.pixelRatio =
        drawableWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(w) : 1.0f;
}

// The size test keeps size() - 5 from wrapping on short names and makes a bare ".json" a list
// name. The match is case-sensitive: "a.json" is a file, "a.JSON" a list name.
bool isSceneFile(const std::string& scene) {
    return scene.size() > 5 && scene.compare(scene.size() - 5, 5, ".json") == 0;
}

// The average appears only when both numbers are above zero: 600 frames in 10 s add " in 10.0 s,
// 16.67 ms a frame on average". A caller without a timing passes 0 seconds and gets the bare
// count.
void printStats(const Renderer& renderer, long long frames, double seconds, std::ostream& out) {
    out << "frames: " << frames;
    if (seconds > 0 && frames > 0) {
        char buf[96];
        std::snprintf(buf, sizeof buf, " in %.1f s, %.2f ms a frame on average", seconds,
                      seconds * 1000.0 / static_cast<double>(frames));
        out << buf;
    }
    out << "\n";
    for (const auto& line : renderer.statsLines()) out << line << "\n";
    if (const long kb = peakMemoryKb(); kb > 0) out << "peak memory: " << kb << " KB\n";
}

// A copy of the script with the extra frames played at its end. It sits next to the script
// so that files the script names beside itself are still found; the suffix keeps it out
// of the scenario lists.
class ScriptWithFrames {
public:
    ScriptWithFrames(const std::string& script, int frames, std::string& error) {
        std::string original, why;
        if (host::readRegularFile(script, host::ScenarioRunner::kMaxScriptBytes, original, why) !=
            host::FileRead::Read) {
            error = "cannot read the script " + script + " (" + why + ")";
            return;
        }
        std::ostringstream text;
        text << original << "\nframes " << frames << "\n";
        const auto slash = script.find_last_of('/');
        const std::string dir = slash == std::string::npos ? std::string() : script.substr(0, slash + 1);
        const std::string base = slash == std::string::npos ? script : script.substr(slash + 1);
        const std::string suffix = ".screenshot-" + std::to_string(static_cast<long long>(getpid())) + "-" +
                                   std::to_string(static_cast<long long>(SDL_GetTicks64()));
        for (const std::string& folder : {dir, std::string(P_tmpdir) + "/"}) {
            const std::string candidate = folder + "." + base + suffix;
            std::ofstream o(candidate, std::ios::binary | std::ios::trunc);
            if (!o) continue;
            o << text.str();
            if (!o.flush()) continue;
            path_ = candidate;
            return;
        }
        error = "cannot write a working copy of " + script;
    }
    ~ScriptWithFrames() {
        if (!path_.empty()) std::remove(path_.c_str());
    }
    ScriptWithFrames(const ScriptWithFrames&) = delete;
    ScriptWithFrames& operator=(const ScriptWithFrames&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

// std::tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2.
host::DateTime SystemClock::localNow() const {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    host::DateTime d;
    d.year = local.tm_year + 1900;
    d.month = local.tm_mon + 1;
    d.day = local.tm_mday;
    d.hour = local.tm_hour;
    d.minute = local.tm_min;
    d.second = std::min(local.tm_sec, 59);  // a leap second reads as the one before it
    // Taken from the same `now` as the seconds, so the two cannot straddle a tick. The remainder
    // keeps the sign of a time before 1970: -250 becomes 750.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    d.millisecond = static_cast<int>(ms < 0 ? ms + 1000 : ms);
    return d;
}

// tm_gmtoff is in seconds east of UTC, with daylight saving included: 19800 gives 330 minutes, and
// zones west of UTC come out negative.
int SystemClock::utcOffsetMinutes() const {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return static_cast<int>(local.tm_gmtoff / 60);
}

float gameFrameTime(double measuredSeconds) {
    // Written as a negated comparison so that NaN ends up as 0 too, along with zero and negative
    // times.
    if (!(measuredSeconds > 0)) return 0;
    return static_cast<float>(std::min(measuredSeconds, static_cast<double>(kMaxFrameTime)));
}

bool loadScene(host::Engine& engine, const std::string& scene, std::string& error) {
    const bool ok = isSceneFile(scene) ? engine.scenes->loadSceneFile(scene) : engine.scenes->loadScene(scene);
    if (ok) return true;
    // Its errors are in the host log already, which is on the terminal; once is enough.
    error = "truckgame: the scene \"" + scene + "\" does not load";
    return false;
}

int playInWindow(host::Engine& engine, const PlayOptions& options, std::ostream& out, std::ostream& err) {
    Window window;
    std::string error;
    if (!window.open(options.window, error)) {
        err << "truckgame: cannot open the game window: " << error
            << "; to play without a display run: truckgame --headless-demo\n";
        return 1;
    }
    // The machine's clock while the window plays; the engine keeps its own when it is over.
    SystemClock clock;
    struct ClockTurn {
        host::Services& services;
        host::Clock& before;
        ~ClockTurn() { services.setClock(before); }
    } clockTurn{engine.services, engine.services.clock()};
    engine.services.setClock(clock);
    int width = 0, height = 0;
    window.drawableSize(width, height);
    Renderer renderer;
    renderer.setOutput(0, width, height);
    renderer.attach(engine);
    tellScreen(engine.services.graphics, window, width);
    if (!loadScene(engine, options.scene, error)) {
        renderer.detach();
        err << error << "\n";
        return 1;
    }
    AudioOutput audio;
    if (!audio.open(engine, error)) host::log("no sound: " + error);
    // No ad network on the desktop: the local service fills loads itself and shows the house
    // ad, which the player closes.
    useLocalAds(engine);
    HouseAdPanel adPanel(engine);
    DesktopNotifier notifier(*engine.notifications);

    using Clock = std::chrono::steady_clock;
    constexpr double kShortestFrame = 1.0 / 144.0;
    const auto started = Clock::now();
    auto last = started;
    long long frames = 0;
    bool running = true;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = false;
            if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                if (e.key.keysym.sym == SDLK_F11) window.toggleFullscreen();
                if (e.key.keysym.sym == SDLK_F3) renderer.showOverlay = !renderer.showOverlay;
            }
            forwardToGameInput(e, *engine.input, window.handle());
        }
        if (!running) break;
        // Nobody is playing a hidden or minimised window: its clocks wait for the player.
        engine.world.time().holdPlay(&window, kWindowHiddenHold, window.outOfSight());
        updateGameInput(*engine.input);
        window.drawableSize(width, height);
        if (width > 0 && height > 0) {
            renderer.setOutput(0, width, height);
            applyScreenSize(engine.world, width, height);
            tellScreen(engine.services.graphics, window, width);
        }
        const auto now = Clock::now();
        const double measured = Seconds(now - last).count();
        last = now;
        renderer.setFrameTime(static_cast<float>(measured));
        // Real time is not held back as game time is, but a suspended machine's hours are
        // not a frame either.
        engine.frame(gameFrameTime(measured), static_cast<float>(std::min(measured, 1.0)));
        audio.update();
        window.swap();
        ++frames;
        if (engine.services.application.quitRequested()) running = false;
        if (window.outOfSight()) SDL_Delay(20);
        // Where the driver refuses vsync the loop would spin as fast as the GPU allows and
        // drain a phone's or laptop's battery: no frame is shorter than 1/144 s.
        const double spent = Seconds(Clock::now() - now).count();
        if (spent < kShortestFrame) SDL_Delay(static_cast<Uint32>((kShortestFrame - spent) * 1000.0));
    }
    engine.world.time().releasePlay(&window);
    audio.close();
    adPanel.detach();
    renderer.detach();
    engine.prefs->flush();
    if (options.stats) printStats(renderer, frames, Seconds(Clock::now() - started).count(), out);
    return 0;
}

// Returns 2 without a file name and 1 for any other failure. A script with failed checks still
// gets its picture written, but the code stays 1.
int takeScreenshot(const EngineFactory& makeEngine, const ScreenshotOptions& options, std::ostream& out,
                   std::ostream& err) {
    if (options.file.empty()) {
        err << "truckgame: --screenshot needs a file name\n";
        return 2;
    }
    WindowOptions wo;
    // Zero or negative sizes are raised to 16 pixels, so the framebuffer has an area.
    wo.width = std::max(options.width, 16);
    wo.height = std::max(options.height, 16);
    wo.hidden = true;
    wo.vsync = false;
    wo.allowHeadless = true;
    Window window;
    std::string error;
    if (!window.open(wo, error)) {
        err << "truckgame: cannot draw a screenshot: " << error << "\n";
        return 1;
    }
    // Drawn into a framebuffer of its own: the picture is the asked size whatever the
    // driver makes of a hidden window.
    RenderTarget target;
    if (!target.resize(wo.width, wo.height)) {
        err << "truckgame: cannot draw a screenshot: no " << wo.width << "x" << wo.height << " framebuffer\n";
        return 1;
    }
    Renderer renderer;
    renderer.setOutput(target.framebuffer(), wo.width, wo.height);
    // At least one frame is drawn, so there is a picture to read back.
    const int frames = std::max(options.frames, 1);
    // Stays 0 after a script, which makes printStats leave out the average.
    double drawnSeconds = 0;
    int code = 0;
    if (!options.scenario.empty()) {
        // Lives to the end of this branch, so the working copy is there for the whole run and
        // deleted after it.
        ScriptWithFrames script(options.scenario, frames, error);
        if (script.path().empty()) {
            err << "truckgame: " << error << "\n";
            return 1;
        }
        // The panels outlive every engine the script makes; each is drawn with its own.
        std::vector<std::unique_ptr<HouseAdPanel>> panels;
        // Called for each engine the script asks for: the renderer moves on to the newest one, and
        // a panel is added for it.
        host::ScenarioRunner runner([&] {
            auto engine = makeEngine();
            renderer.attach(*engine);
            panels.push_back(std::make_unique<HouseAdPanel>(*engine));
            // The script answers the service itself; the countdown is the game's.
            engine->ads->setShowSeconds(engine->services.config.number("ads.local.showSeconds", 5));
            return engine;
        });
        const host::ScenarioRunner::Outcome o = runner.run(script.path(), out);
        // The script's engine is gone; its last frame is still in the framebuffer.
        renderer.forgetEngine();
        for (auto& panel : panels) panel->forgetEngine();
        out << o.passed << " passed, " << o.failed << " failed\n";
        if (!o.ok()) code = 1;
    } else {
        auto engine = makeEngine();
        renderer.attach(*engine);
        if (!loadScene(*engine, options.scene, error)) {
            renderer.detach();
            err << error << "\n";
            return 1;
        }
        const auto started = std::chrono::steady_clock::now();
        auto last = started;
        for (int i = 0; i < frames; ++i) {
            // The step is fixed rather than measured, so the game time in the picture does not
            // depend on the machine's speed: 60 frames at the default 1/60 s are one second of
            // play.
            engine->frame(options.frameTime);
            // GL calls only queue work; waiting for it makes the measured time cover the drawing
            // itself.
            glFinish();
            const auto now = std::chrono::steady_clock::now();
            renderer.setFrameTime(static_cast<float>(Seconds(now - last).count()));
            last = now;
        }
        // `last` holds the end of the final frame, so scene loading is not in the total.
        drawnSeconds = Seconds(last - started).count();
        renderer.detach();
    }
    glFinish();
    const std::vector<std::uint8_t> pixels = target.read();
    if (!writePng(options.file, target.width(), target.height(), pixels, error)) {
        err << "truckgame: " << error << "\n";
        return 1;
    }
    out << "screenshot: " << options.file << " (" << target.width() << "x" << target.height() << ", "
        << window.glVersion() << ")\n";
    if (options.stats) printStats(renderer, frames, drawnSeconds, out);
    return code;
}

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& bottomUp,
              std::string& error) {
    // Four bytes a pixel: 1280 pixels make a row of 5120 bytes. A negative width would wrap here,
    // but the test below turns it away before the value is used.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    if (width <= 0 || height <= 0 || bottomUp.size() < row * static_cast<std::size_t>(height)) {
        error = "no picture to write to " + path;
        return false;
    }
    // PNG rows go top first; the framebuffer's alpha is what blending left there, not a cut-out.
    std::vector<std::uint8_t> topDown(row * static_cast<std::size_t>(height));
    // With a height of 3, output row 0 comes from source row 2 and output row 2 from source row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y)), row,
                    topDown.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    // Alpha is each pixel's fourth byte, at 3, 7, 11 and so on; 255 makes it opaque.
    for (std::size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255;
    if (!stbi_write_png(path.c_str(), width, height, 4, topDown.data(), static_cast<int>(row))) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace platform
