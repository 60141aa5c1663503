#pragma once
// The parking zone: while the player's vehicle stays inside it counts four seconds down on
// its display, then tells the level's mission manager that the vehicle is parked.
#include "host/Component.h"

namespace host {
class Collider;
class Label;
class Object;
}  // namespace host

namespace game {

class ParkingManager;

class parket : public host::Component {
    HOST_COMPONENT(parket)
public:
    static constexpr float kParkSeconds = 4;

    ParkingManager* tManager = nullptr;  // found when the zone starts
    host::Object* finis = nullptr;       // shown once the count completes
    host::Object* sayac = nullptr;       // countdown display, shown while inside
    host::Label* text = nullptr;         // countdown digits

    void start() override;
    void onTriggerEnter(host::Collider& other) override;
    void onTriggerExit(host::Collider& other) override;
    void update() override;

    float secondsLeft() const { return timeLeft; }
    bool counting() const { return kontrol; }

private:
    float timeLeft = kParkSeconds;
    bool kontrol = false;
};

}  // namespace game
