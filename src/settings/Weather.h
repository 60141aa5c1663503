#pragma once
// Weather of a driving scene: havadurumu runs the once-a-scene timetable (sunshine, then
// rain, then sunshine for good) by switching the sky material and the rain effect;
// havas hides three weather objects when the player's vehicle drives into its volume.
#include "host/Component.h"

namespace host {
class Collider;
class Material;
class Object;
}  // namespace host

namespace game {

class havadurumu : public host::Component {
    HOST_COMPONENT(havadurumu)
public:
    float timeLeft = 300;
    float timegeri = 300;
    host::Object* yagmur = nullptr;
    host::Material* gunes = nullptr;
    host::Material* rain = nullptr;

    void update() override;

    bool sunshineRunning() const { return sure; }
    bool rainRunning() const { return geri; }

private:
    void yagmurs();
    void gunesli();

    bool sure = true;
    bool geri = false;
};

class havas : public host::Component {
    HOST_COMPONENT(havas)
public:
    host::Object* hava1 = nullptr;
    host::Object* hava2 = nullptr;
    host::Object* hava3 = nullptr;

    void onTriggerEnter(host::Collider& other) override;
};

}  // namespace game
