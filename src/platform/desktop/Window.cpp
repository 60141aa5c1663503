/*
 * Brings up SDL's video subsystem, a window and a GL ES context in that order, and takes them down
 * in reverse. open() records each stage in its member as it goes, so a later failure can call
 * close(), which releases just what exists. The other methods check those members first, so they
 * can be called while nothing is open.
 */
#include "platform/desktop/Window.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/render/Gl.h"

namespace platform {

namespace {

bool isHeadlessDriver(const char* name) {
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

bool startVideo(const char* driver) {
    // The hint lasts for this one attempt, so a driver that fails here does not bind the next try.
    // Null leaves the choice to SDL.
    if (driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (driver) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return ok;
}

}  // namespace

Window::~Window() {
    close();
}

bool Window::open(const WindowOptions& options, std::string& error) {
    close();
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const bool explicitDriver = chosen && *chosen;
    const bool desktopSession = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!options.allowHeadless && !explicitDriver && !desktopSession) {
        // Without a desktop session only a console's own screen can hold the game; asking
        // the X11 and Wayland drivers would only add their complaints to the message.
        videoUp_ = startVideo("kmsdrm");
        if (!videoUp_) {
            error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
            return false;
        }
    }
    // Offscreen first for tools: no window flashes up and no display is needed.
    if (!videoUp_)
        videoUp_ = (options.allowHeadless && !explicitDriver && startVideo("offscreen")) || startVideo(nullptr);
    if (!videoUp_) {
        error = std::string("no display (") + SDL_GetError() + ")";
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!options.allowHeadless && !explicitDriver && isHeadlessDriver(driver)) {
        error = std::string("no display (only SDL's ") + driver + " video driver is available)";
        close();
        return false;
    }
    // SDL keeps these attributes globally and reads them when the window and context are created,
    // so they are reset and set before both.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Each side falls back on its own: 0 x 600 opens as 1280 x 600.
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width > 0 ? options.width : 1280, options.height > 0 ? options.height : 720,
                               flags);
    if (!window_) {
        // Read before close(), whose SDL calls could replace the message.
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("no OpenGL ES 3.0 context (") + SDL_GetError() + ")";
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // GL_MAJOR_VERSION only exists from 3.0 on. An older context leaves the 0 in place, which
    // fails the check below.
    int major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (major < 3) {
        error = "the GL context is older than OpenGL ES 3.0 (" + glVersion() + ")";
        close();
        return false;
    }
    // Applies to the current context, so it follows SDL_GL_MakeCurrent. The result is ignored: a
    // driver that refuses vsync still gets a window.
    if (options.vsync) SDL_GL_SetSwapInterval(1);
    return true;
}

// Clearing each member makes a second call harmless. SDL counts users of the video subsystem, so
// another open window keeps it running.
void Window::close() {
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoUp_ = false;
}

void Window::makeCurrent() {
    if (window_ && context_) SDL_GL_MakeCurrent(window_, context_);
}

void Window::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void Window::drawableSize(int& width, int& height) const {
    width = height = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
}

bool Window::fullscreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the mode setFullscreen() picks counts
    // too.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool Window::outOfSight() const {
    return window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

void Window::setFullscreen(bool on) {
    if (window_) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

std::string Window::videoDriver() const {
    const char* d = videoUp_ ? SDL_GetCurrentVideoDriver() : nullptr;
    return d ? d : "";
}

// GL answers for whichever context is current, so with several windows call makeCurrent() first.
std::string Window::glVersion() const {
    const auto* v = context_ ? reinterpret_cast<const char*>(glGetString(GL_VERSION)) : nullptr;
    return v ? v : "";
}

}  // namespace platform
