#include "economy/yardim.h"

#include "economy/FuelSale.h"
#include "economy/MoneyText.h"
#include "economy/StoredMoney.h"
#include "host/Object.h"
#include "host/PrefKeys.h"
#include "host/PrefStore.h"
#include "host/Services.h"
#include "host/World.h"
#include "host/audio/AudioSource.h"
#include "host/physics/Collider.h"
#include "host/ui/Label.h"
#include "host/vehicle/VehicleController.h"

namespace game {

void yardim::awake() {
    // A first text before start reads the scene's own money key.
    if (totalMoneyText)
        totalMoneyText->text = moneyText(world().services().prefs().getInt(host::keys::kTotalMoneyKey));
}

void yardim::start() {
    UpdateDisplay();
}

void yardim::update() {
    if (benzinpanel && benzinpanel->activeSelf() != benzin_) benzinpanel->setActive(benzin_);
}

void yardim::lateUpdate() {
    followStoredMoney(world().services().prefs(), totalMoneyKey, totalMoney, totalMoneyText);
}

void yardim::onTriggerEnter(host::Collider& other) {
    if (!targetVehicle_) targetVehicle_ = other.object().getInParent<host::VehicleController>();
    benzin_ = true;
}

void yardim::onTriggerExit(host::Collider& other) {
    // Only the vehicle being served lets go of the point; another one driving through
    // leaves it with the one still inside.
    host::VehicleController* leaving = other.object().getInParent<host::VehicleController>();
    if (leaving && leaving == targetVehicle_) targetVehicle_ = nullptr;
    benzin_ = false;
}

void yardim::sell(int price, float fuel) {
    host::PrefStore& prefs = world().services().prefs();
    // Only what fits in the tank is sold, at its share of the price; a full tank buys nothing.
    const FuelSale sale = targetVehicle_
                              ? fuelSale(price, fuel, targetVehicle_->fuelLevel, targetVehicle_->fuelCapacity)
                              : FuelSale{fuel, price};
    if (sale.price <= 0) return;
    totalMoney = storedMoney(prefs, totalMoneyKey);
    if (totalMoney < sale.price) {
        if (yetersizbakiye) yetersizbakiye->setActive(true);
        return;
    }
    // Nothing is sold that cannot be delivered: no vehicle inside, no charge.
    if (!targetVehicle_) return;
    totalMoney = changeStoredMoney(prefs, totalMoneyKey, -sale.price);
    showMoney(totalMoneyText, totalMoney);
    targetVehicle_->fuelLevel += sale.fuel;
    if (cash) cash->Play();
    UpdateDisplay();
}

void yardim::fuelbir() {
    sell(50, 10);
}
void yardim::fueliki() {
    sell(150, 30);
}
void yardim::fueluc() {
    sell(250, 50);
}
void yardim::fueldort() {
    sell(400, 80);
}
void yardim::fuelbes() {
    sell(500, 100);
}
void yardim::fuelyolyardim() {
    sell(100, 10);
}
void yardim::reapir() {
    sell(1000, 100);
}

void yardim::UpdateDisplay() {
    totalMoney = storedMoney(world().services().prefs(), totalMoneyKey);
    showMoney(totalMoneyText, totalMoney);
}

void yardim::guncelle() {
    benzin_ = false;
}

}  // namespace game
