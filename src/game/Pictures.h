#pragma once
// The game's built-in pictures, drawn in code when the game starts: the profile form's four
// avatars ("texture:avatar0" .. "texture:avatar3") and the on-screen steering wheel
// ("texture:steeringwheel").
#include "host/Assets.h"

namespace game {

inline constexpr int kAvatarCount = 4;

void addPictures(host::Assets& assets);

}  // namespace game
