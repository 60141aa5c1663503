#pragma once
// Registers the sound components (AudioSource, AudioListener) with the class registry.
namespace host {

class Registry;

void registerAudio(Registry& registry);

}  // namespace host
