#pragma once
// The garage zone of a level: drops the graphics quality when the level starts, and swaps
// the driving controls for the garage screen or the level-skip panel when the matching
// body arrives.
#include "host/Component.h"

namespace host {
class Collider;
class Object;
}  // namespace host

namespace game {

class modifiye : public host::Component {
    HOST_COMPONENT(modifiye)
public:
    host::Object* modifiyeekran = nullptr;  // garage (modification) screen
    host::Object* kontrolpaneli = nullptr;  // driving control panel
    host::Object* levelatla = nullptr;      // level-skip panel

    void start() override;
    void onTriggerEnter(host::Collider& other) override;
};

}  // namespace game
