#pragma once
// The game's desktop window: an SDL2 window with an OpenGL ES 3.0 context (the same GL the
// browser build gets through WebGL2), resizable, with a fullscreen switch and vsync.
#include <string>

struct SDL_Window;

namespace platform {

struct WindowOptions {
    std::string title = "Truck Parking";
    int width = 1280;
    int height = 720;
    bool hidden = false;
    bool fullscreen = false;
    bool vsync = true;
    // Tools and tests draw without a display: they take SDL's offscreen driver (asked for
    // first) or its dummy one. A player's window treats those as "no display" unless
    // SDL_VIDEODRIVER names them.
    bool allowHeadless = false;
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False, with the reason, when there is no display or no GL ES 3.0 context to be had.
    bool open(const WindowOptions& options, std::string& error);
    void close();
    bool isOpen() const { return window_ != nullptr; }

    // Makes its GL context the current one again (after another window's was).
    void makeCurrent();
    void swap();
    // The size of what GL draws on, in pixels.
    void drawableSize(int& width, int& height) const;
    bool fullscreen() const;
    // Hidden or minimised: the player cannot see the game.
    bool outOfSight() const;
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!fullscreen()); }

    std::string videoDriver() const;
    std::string glVersion() const;  // "OpenGL ES 3.2 Mesa ..."
    SDL_Window* handle() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoUp_ = false;
};

}  // namespace platform
