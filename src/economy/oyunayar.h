#pragma once
// A money label that only shows: it follows the stored balance, whoever changes it, and
// never writes.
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
    int totalMoney = 0;  // the stored balance as last read
    std::string totalMoneyKey = host::keys::kTotalMoneyKey;

    void start() override;
    void lateUpdate() override;
    // Shows the stored balance.
    void UpdateDisplay();
};

}  // namespace game
