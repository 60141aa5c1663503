#pragma once
// Hides an accident notice two seconds after it is first shown.
#include "host/Component.h"
#include "host/Sequence.h"

namespace host {
class Object;
}

namespace game {

class kapatkaza : public host::Component {
    HOST_COMPONENT(kapatkaza)
public:
    static constexpr float kDelay = 2;

    host::Object* kazas = nullptr;

    void awake() override;

private:
    host::Sequence hideLater();
};

}  // namespace game
