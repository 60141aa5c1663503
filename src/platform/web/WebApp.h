#pragma once
// The game in a browser page: a WebGL2 context on the page's canvas, the frame loop on the
// browser's animation frame with frame time from its clock, the html5 input, Web Audio, and
// the preference store flushed whenever the page goes to the background or away.
// While the player cannot play (the page hidden, or the page's Module.isPlayStopped() saying
// so: the turn-your-phone hint) the frame loop stops the game: no time passes for it, its
// sound is suspended, and it goes on from where it stopped.
#include <cstddef>
#include <memory>
#include <string>

namespace host {
class Engine;
}

namespace platform {

// Frame time as the game gets it in the browser: never negative, and a stall (a tab brought
// back, a garbage collection) counts as at most kWebMaxFrameTime so the physics does not leap.
inline constexpr float kWebMaxFrameTime = 0.1f;
float webFrameTime(double measuredSeconds);

// The largest drawing-buffer pixels per CSS pixel the quality level allows: low quality
// draws fewer pixels on a dense phone screen.
float pixelRatioCap(int qualityLevel);

struct WebOptions {
    std::string canvas = "#canvas";
    std::string scene;       // a list name, or a .json file in the data folder
    std::string fontFolder;  // where the .ttf files were unpacked
    std::string asked;       // the scene as the page's address names it ("" for `scene`)
    std::string notice;      // told on the page once the game shows (an address refused)
};

// A notice names a scene and its problem in a line a phone's screen holds.
inline constexpr std::size_t kNoticeNameLength = 40;
inline constexpr std::size_t kNoticeProblemLength = 90;
// The text with control characters as spaces, cut to at most `most` bytes (on a UTF-8
// character's boundary) and marked "…" where it was cut.
std::string shortened(const std::string& text, std::size_t most);
// "The scene "NAME" could not be opened (PROBLEM); here is the entry menu.", each shortened.
std::string sceneNotice(const std::string& scene, const std::string& problem);

// Starts the game on `engine` and hands the page's frames to it; returns at once (the
// browser calls the frames). A scene that does not load opens the entry menu with a notice
// naming it and its problem. False, with the reason, when there is no WebGL2 or the entry
// menu does not load either.
bool startInBrowser(std::unique_ptr<host::Engine> engine, const WebOptions& options, std::string& error);

}  // namespace platform
