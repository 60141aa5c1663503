#pragma once
// The driving scene's fuel pump and money counter: shows the player's money, opens the fuel
// panel while a body is in its volume, sells fuel into the player's vehicle, takes the
// collision penalty, closes the accident screen and gives the free repair. Money is taken
// from and paid into the stored balance, so what other holders of the scene did counts.
#include <string>

#include "host/Component.h"
#include "host/PrefKeys.h"
#include "host/Sequence.h"

namespace host {
class AudioSource;
class Collider;
class Label;
class Object;
class VehicleController;
}  // namespace host

namespace game {

class ParkingManager;

class FuelStation : public host::Component {
    HOST_COMPONENT(FuelStation)
public:
    static constexpr float kVehicleLookupDelay = 2;  // seconds after start
    static constexpr int kFailBalance = -100;
    static constexpr int kPenalty = 50;
    static constexpr int kRoadHelpPayout = 250;

    host::Label* totalMoneyText = nullptr;
    int totalMoney = 0;  // the stored balance as last read
    std::string totalMoneyKey = host::keys::kTotalMoneyKey;
    host::Object* benzinpanel = nullptr;
    host::Object* yetersizbakiye = nullptr;
    host::AudioSource* cash = nullptr;
    host::Object* fail = nullptr;
    host::VehicleController* arac = nullptr;  // found 2 seconds after start
    ParkingManager* parklar = nullptr;        // found at start
    host::Object* kazaekran = nullptr;

    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    void onTriggerEnter(host::Collider& other) override;
    void onTriggerExit(host::Collider& other) override;

    // Fuel sales: what fits in the vehicle's tank of the listed amount, its share of the
    // price off the stored balance. Refused with the not-enough-money panel below that share.
    void fuelbir();
    void fueliki();
    void fueluc();
    void fueldort();
    void fuelbes();
    void sosyardimfuel();

    // Shows the stored balance.
    void UpdateDisplay();
    // Collision penalty: 50 off while the balance is 1 or more.
    void ceza();
    // A fine of `amount` off the balance while it is 1 or more; returns what was taken.
    int charge(int amount);
    // Hides the accident screen.
    void kazakapat();
    // Free repair: the level's accidents back to none.
    void reapir();
    // A watched video: repair and 50 fuel for nothing.
    void videoads();
    // Roadside help pays 250 into the balance.
    void fuelyolyardim();
    // Hides the fuel panel.
    void guncelle();

private:
    host::Sequence findVehicle();
    // The vehicle to fill now, looking it up if the 2-second lookup has not run yet.
    host::VehicleController* vehicleNow();
    void sell(int price, float fuel);
    // The stored balance, taken into the held copy.
    int balance();
    // Adds to the stored balance and shows it.
    void change(int value);
};

}  // namespace game
