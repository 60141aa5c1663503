#pragma once
// The garage parts shop: price tables, lock overlays, price labels and item buttons of the
// seven part kinds, the pending purchase recorded by the last tap of an unowned item, and
// the purchase itself, paid from the wallet.
#include <string>
#include <vector>

#include "host/Component.h"
#include "host/PrefKeys.h"
#include "host/Registry.h"

namespace host {
class AudioSource;
class Button;
class Label;
class Object;
}  // namespace host

namespace game {

class T_Money;

enum class ItemType { Ring = 0, Horn = 1, Guard = 2, Roof = 3, Exhaust = 4, Teker = 5, Sticker = 6 };
const host::EnumInfo& itemTypeNames();
host::keys::PartKind partKindOf(ItemType type);

// The arrays of one kind, as the shop holds them (buttons is null for the horn).
struct ShopRow {
    std::vector<int>* price = nullptr;
    std::vector<host::Object*>* locks = nullptr;
    std::vector<host::Label*>* priceTexts = nullptr;
    std::vector<host::Button*>* buttons = nullptr;
};

class T_Shop : public host::Component {
    HOST_COMPONENT(T_Shop)
public:
    host::Object* shopWindow = nullptr;
    int carID = 0;
    int itemID = 0;
    ItemType itemType = ItemType::Ring;
    std::vector<int> hornPrice;
    std::vector<host::Object*> hornLocks;
    std::vector<host::Label*> hornPriceTexts;
    host::AudioSource* boxSound = nullptr;
    std::vector<int> ringPrice;
    std::vector<host::Object*> ringLocks;
    std::vector<host::Label*> ringPriceTexts;
    std::vector<host::Button*> Flagbutonlar;
    std::vector<int> guardPrice;
    std::vector<host::Object*> guardLocks;
    std::vector<host::Label*> guardPriceTexts;
    std::vector<host::Button*> guardlar;
    std::vector<int> roofPrice;
    std::vector<host::Object*> roofLocks;
    std::vector<host::Label*> roofPriceTexts;
    std::vector<host::Button*> roflar;
    std::vector<int> exhaustPrice;
    std::vector<host::Object*> exhaustLocks;
    std::vector<host::Label*> exhaustPriceTexts;
    std::vector<host::Button*> egzozlar;
    std::vector<int> tekerPrice;
    std::vector<host::Object*> tekerLocks;
    std::vector<host::Label*> tekerPriceTexts;
    std::vector<host::Button*> tekerler;
    std::vector<int> stickerPrice;
    std::vector<host::Object*> stickerLocks;
    std::vector<host::Label*> stickerPriceTexts;
    std::vector<host::Button*> sticbutonlar;
    T_Money* tMoney = nullptr;

    void awake() override;

    void ShowWindow(bool state);
    void BuyItem();
    // Ring item 1 for vehicle `carID`, free.
    void aksesuar();

    ShopRow row(ItemType type);

private:
    void buy(ItemType type);
};

}  // namespace game
