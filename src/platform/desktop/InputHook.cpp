#include "platform/desktop/InputHook.h"

namespace platform {

namespace {

using host::KeyCode;

KeyCode keyOf(SDL_Keycode k) {
    if ((k >= 'a' && k <= 'z') || (k >= '0' && k <= '9')) return static_cast<KeyCode>(k);
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;  // the device's back button
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_LALT: return KeyCode::LeftAlt;
        default: return KeyCode::None;
    }
}

// Window points to drawable pixels (they differ on high-density screens).
void toPixels(SDL_Window* window, float& x, float& y) {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    if (ww > 0 && wh > 0) {
        x *= static_cast<float>(dw) / static_cast<float>(ww);
        y *= static_cast<float>(dh) / static_cast<float>(wh);
    }
}

constexpr int kMouseTouch = 0;
constexpr int kFingerBase = 1000;  // finger ids apart from the mouse's

}  // namespace

void forwardToGameInput(const SDL_Event& e, host::Input& input, SDL_Window* window) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) return;
            const KeyCode k = keyOf(e.key.keysym.sym);
            if (k == KeyCode::None) return;
            if (e.type == SDL_KEYDOWN)
                input.pressKey(k);
            else
                input.releaseKey(k);
            return;
        }
        case SDL_TEXTINPUT:
            input.typeText(e.text.text);
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;  // the finger events carry it
            float x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y);
            toPixels(window, x, y);
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const KeyCode key = e.button.button == SDL_BUTTON_LEFT    ? KeyCode::Mouse0
                                : e.button.button == SDL_BUTTON_RIGHT ? KeyCode::Mouse1
                                                                      : KeyCode::Mouse2;
            if (down)
                input.pressKey(key);
            else
                input.releaseKey(key);
            if (e.button.button == SDL_BUTTON_LEFT) {
                if (down)
                    input.touchDown(kMouseTouch, x, y);
                else
                    input.touchUp(kMouseTouch, x, y);
            }
            return;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            float x = static_cast<float>(e.motion.x), y = static_cast<float>(e.motion.y);
            toPixels(window, x, y);
            input.setMousePosition(x, y);
            input.addMouseMotion(static_cast<float>(e.motion.xrel) * 0.1f, -static_cast<float>(e.motion.yrel) * 0.1f);
            if (e.motion.state & SDL_BUTTON_LMASK) input.touchMove(kMouseTouch, x, y);
            return;
        }
        case SDL_MOUSEWHEEL:
            input.addScroll(e.wheel.preciseY * 0.1f);
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int dw = 0, dh = 0;
            SDL_GL_GetDrawableSize(window, &dw, &dh);
            const float x = e.tfinger.x * static_cast<float>(dw), y = e.tfinger.y * static_cast<float>(dh);
            const int id = kFingerBase + static_cast<int>(e.tfinger.fingerId % 1000);
            if (e.type == SDL_FINGERDOWN)
                input.touchDown(id, x, y);
            else if (e.type == SDL_FINGERMOTION)
                input.touchMove(id, x, y);
            else
                input.touchUp(id, x, y);
            return;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                input.releaseAllKeys();
                input.cancelAllTouches();
            }
            return;
        default:
            return;
    }
}

}  // namespace platform
