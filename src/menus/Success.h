#pragma once
// The buttons of the end-of-level panels: next level, retry, garage, the other modes, the
// helper panel, the low-quality preset and the store pages.
#include <string>

#include "host/Component.h"

namespace host {
class Label;
}

namespace game {

class ParkingManager;

class Success : public host::Component {
    HOST_COMPONENT(Success)
public:
    host::Label* LoadingTXT = nullptr;
    ParkingManager* manager = nullptr;  // found after the first frame
    std::string garageName = "Garage";
    // Prefix of the map's own level keys (host::keys::MapLevelKeys): `Continue` raises that
    // map's index; empty: "TruckLevelID".
    std::string keyPrefix;
    // The game's store page and the publisher's other games; empty takes the addresses from
    // the game's settings ("store.rateUs", "store.moreGames").
    std::string rateUrl;
    std::string moreUrl;

    void awake() override;

    void Continue();
    void Continuemap2();
    void Continueson();
    void Retry();
    void Exit();
    void anamenu();
    void oyungir();
    void drift();
    void ActiveHelper();
    void kalitele();
    void oyver();
    void more();

private:
    host::Sequence findManager();
    void loadingText();
    void next(const std::string& key);
};

}  // namespace game
