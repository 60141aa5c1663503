#pragma once
// The game's sounds, made in code when the game starts: the engine loop, horn, car alarm,
// cash register, door, hydraulic whine, success and lost jingles, crash, voice-prompt
// chime and the button click.
#include "host/Assets.h"

namespace game {

constexpr int kSoundRate = 22050;

// Registers every clip under its scene name ("clip:engine", "clip:success", ...).
void addSounds(host::Assets& assets);

}  // namespace game
