#pragma once
// The music volume control: a slider chooses the volume, applied to the music every frame.
// Not stored: each scene starts at full volume.
#include "host/Component.h"

namespace host {
class AudioSource;
class Slider;
}  // namespace host

namespace game {

class ayar : public host::Component {
    HOST_COMPONENT(ayar)
public:
    host::Slider* sesdeger = nullptr;
    host::AudioSource* muzik = nullptr;

    void setvolume(float vol) { musicvolume = vol; }
    void update() override;

    float volume() const { return musicvolume; }

private:
    float musicvolume = 1;
};

}  // namespace game
