#include "economy/FuelStation.h"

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
#include "missions/ParkingManager.h"

namespace game {

namespace {

void setShown(host::Object* o, bool shown) {
    if (o) o->setActive(shown);
}

void playFromStart(host::AudioSource* sound) {
    if (sound) sound->Play();
}

}  // namespace

void FuelStation::awake() {
    // A first text before start reads the scene's own money key.
    if (totalMoneyText)
        totalMoneyText->text = moneyText(world().services().prefs().getInt(host::keys::kTotalMoneyKey));
}

void FuelStation::start() {
    UpdateDisplay();
    startSequence(findVehicle(), "findVehicle");
    parklar = world().findFirst<ParkingManager>();
}

host::Sequence FuelStation::findVehicle() {
    // The vehicle loader places the player's vehicle while the scene starts.
    co_await host::wait::seconds(kVehicleLookupDelay);
    arac = world().findFirst<host::VehicleController>();
}

// Covers a sale made before the delayed lookup has run, or after it found nothing. The result can
// still be null, so callers test it.
host::VehicleController* FuelStation::vehicleNow() {
    if (!arac) arac = world().findFirst<host::VehicleController>();
    return arac;
}

// Adding 100 to -100 leaves 0, so the test fails on the next update and the rescue is paid once
// for each fall to -100.
void FuelStation::update() {
    // The rescue watches the one balance, whichever holder brought it to -100.
    if (storedMoney(world().services().prefs(), totalMoneyKey) != kFailBalance) return;
    setShown(fail, true);
    change(-kFailBalance);
}

void FuelStation::lateUpdate() {
    followStoredMoney(world().services().prefs(), totalMoneyKey, totalMoney, totalMoneyText);
}

void FuelStation::onTriggerEnter(host::Collider&) {
    setShown(benzinpanel, true);
}

void FuelStation::onTriggerExit(host::Collider&) {
    setShown(benzinpanel, false);
}

int FuelStation::balance() {
    totalMoney = storedMoney(world().services().prefs(), totalMoneyKey);
    return totalMoney;
}

void FuelStation::change(int value) {
    totalMoney = changeStoredMoney(world().services().prefs(), totalMoneyKey, value);
    showMoney(totalMoneyText, totalMoney);
}

void FuelStation::sell(int price, float fuel) {
    host::VehicleController* vehicle = vehicleNow();
    // Only what fits in the tank is sold, at its share of the price; a full tank buys nothing.
    const FuelSale sale =
        vehicle ? fuelSale(price, fuel, vehicle->fuelLevel, vehicle->fuelCapacity) : FuelSale{fuel, price};
    if (sale.price <= 0) return;
    if (balance() < sale.price) {
        setShown(yetersizbakiye, true);
        return;
    }
    // Nothing is sold that cannot be delivered: no vehicle, no charge.
    if (!vehicle) return;
    change(-sale.price);
    vehicle->fuelLevel += sale.fuel;
    playFromStart(cash);
    UpdateDisplay();
}

void FuelStation::fuelbir() {
    sell(50, 10);
}
void FuelStation::fueliki() {
    sell(150, 30);
}
void FuelStation::fueluc() {
    sell(250, 50);
}
void FuelStation::fueldort() {
    sell(400, 80);
}
void FuelStation::fuelbes() {
    sell(500, 100);
}
void FuelStation::sosyardimfuel() {
    sell(250, 50);
}

void FuelStation::UpdateDisplay() {
    showMoney(totalMoneyText, balance());
}

void FuelStation::ceza() {
    charge(kPenalty);
}

int FuelStation::charge(int amount) {
    const int taken = takeFine(world().services().prefs(), totalMoneyKey, amount);
    if (taken != 0) UpdateDisplay();
    return taken;
}

void FuelStation::kazakapat() {
    setShown(kazaekran, false);
}

void FuelStation::reapir() {
    if (parklar) parklar->repairsifir();
}

void FuelStation::videoads() {
    if (parklar) parklar->repairsifir();
    // The repair stands without a vehicle; the fuel needs one.
    if (host::VehicleController* vehicle = vehicleNow()) vehicle->yolbenzin();
    playFromStart(cash);
}

void FuelStation::fuelyolyardim() {
    change(kRoadHelpPayout);
    playFromStart(cash);
    UpdateDisplay();
}

void FuelStation::guncelle() {
    setShown(benzinpanel, false);
}

}  // namespace game
