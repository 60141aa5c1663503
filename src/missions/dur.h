#pragma once
// A stop zone: holds its vehicle still from the start and whenever the blocking body
// ("engel2") arrives, and hands the vehicle back to the player, with the game-over panel,
// when the parking body ("parket") arrives.
#include "host/Component.h"

namespace host {
class Collider;
class Object;
class VehicleController;
}  // namespace host

namespace game {

class dur : public host::Component {
    HOST_COMPONENT(dur)
public:
    host::VehicleController* muhtardur = nullptr;  // the vehicle held and released
    host::Object* gameover = nullptr;              // shown on release

    void start() override;
    void onTriggerEnter(host::Collider& other) override;

private:
    void hold();
    void release();
};

}  // namespace game
