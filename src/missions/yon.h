#pragma once
// A turn prompt: plays its voice line when the player's vehicle drives through.
#include "host/Component.h"

namespace host {
class AudioSource;
class Collider;
}  // namespace host

namespace game {

class yon : public host::Component {
    HOST_COMPONENT(yon)
public:
    host::AudioSource* navi = nullptr;  // voice prompt

    void onTriggerEnter(host::Collider& other) override;
};

}  // namespace game
