#pragma once
// The game on a desktop: the window loop that plays a scene on the machine's clock with
// keyboard, mouse, touch, gamepads, sound and the renderer; and the same picture drawn
// without a display into a PNG file, for tools, tests and the README.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "host/Services.h"
#include "platform/desktop/Window.h"

namespace host {
class Engine;
}

namespace platform {

using EngineFactory = std::function<std::unique_ptr<host::Engine>()>;

// The local date and time of the machine.
class SystemClock : public host::Clock {
public:
    host::DateTime localNow() const override;
    int utcOffsetMinutes() const override;
};

// Frame time as the game gets it: never negative, and a stall (a dragged window, a
// debugger stop) counts as at most kMaxFrameTime so the physics does not leap.
float gameFrameTime(double measuredSeconds);
inline constexpr float kMaxFrameTime = 0.1f;

// Loads a scene by list name, or by file when it ends in ".json". False with the scene's
// error lines when it does not load.
bool loadScene(host::Engine& engine, const std::string& scene, std::string& error);

struct PlayOptions {
    std::string scene;  // a list name or a .json file
    WindowOptions window;
    bool stats = false;  // print frame time and draw calls at exit
};

// Plays until the window is closed or the game quits; prefs are flushed on the way out.
// Returns the exit code (1 when there is no window to be had or the scene does not load).
int playInWindow(host::Engine& engine, const PlayOptions& options, std::ostream& out, std::ostream& err);

struct ScreenshotOptions {
    std::string file;      // the PNG to write
    int frames = 1;        // frames drawn before the picture is taken (after the script, if any)
    std::string scene;     // without a script: the scene to show
    std::string scenario;  // a scenario script played first (its frames are drawn too)
    int width = 1280;
    int height = 720;
    float frameTime = 1.0f / 60.0f;
    bool stats = false;
};

// Draws on SDL's offscreen driver in a hidden window and writes the picture. 0 when the PNG
// was written and the script (if any) ran with every check passing.
int takeScreenshot(const EngineFactory& makeEngine, const ScreenshotOptions& options, std::ostream& out,
                   std::ostream& err);

// RGBA8 pixels, bottom row first (as GL reads them), to a PNG file.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& bottomUp,
              std::string& error);

}  // namespace platform
