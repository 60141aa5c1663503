#pragma once
// A money label that only shows: reads the money key when its scene starts and never
// refreshes afterwards.
#include <string>

#include "host/Component.h"
#include "host/PrefKeys.h"

namespace host {
class Label;
}  // namespace host

namespace game {

class oyunayar : public host::Component {
    HOST_COMPONENT(oyunayar)
public:
    host::Label* totalMoneyText = nullptr;
    int totalMoney = 0;
    std::string totalMoneyKey = host::keys::kTotalMoneyKey;

    void start() override;
    void UpdateDisplay();
};

}  // namespace game
