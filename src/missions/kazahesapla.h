#pragma once
// Shows what all accidents ever have cost: 50 for each one, as "-150$".
#include "host/Component.h"

namespace host {
class Label;
}

namespace game {

class kazahesapla : public host::Component {
    HOST_COMPONENT(kazahesapla)
public:
    static constexpr long long kPenalty = 50;

    host::Label* kaza = nullptr;

    void awake() override;
};

}  // namespace game
