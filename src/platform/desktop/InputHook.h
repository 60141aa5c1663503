#pragma once
// Where the window's SDL events reach the game's input. Until the full desktop input mapping
// (keyboard, mouse, touch, gamepad) is in, this forwards the basics: keys, the left mouse
// button as finger 0 and as Mouse0, real touches, the wheel and typed text.
#include <SDL2/SDL.h>

#include "host/Input.h"

namespace platform {

void forwardToGameInput(const SDL_Event& event, host::Input& input, SDL_Window* window);

}  // namespace platform
