#pragma once
// A roadside help point: its own trigger volume, fuel panel and money label, and a price list
// of its own for fuel poured straight into the tank of the vehicle inside, paid from the
// stored balance that every money holder of the scene shares.
#include <string>

#include "host/Component.h"
#include "host/PrefKeys.h"

namespace host {
class AudioSource;
class Collider;
class Label;
class Object;
class VehicleController;
}  // namespace host

namespace game {

class yardim : public host::Component {
    HOST_COMPONENT(yardim)
public:
    host::Label* totalMoneyText = nullptr;
    int totalMoney = 0;  // the stored balance as last read
    std::string totalMoneyKey = host::keys::kTotalMoneyKey;
    host::Object* benzinpanel = nullptr;
    host::Object* yetersizbakiye = nullptr;
    host::AudioSource* cash = nullptr;

    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    void onTriggerEnter(host::Collider& other) override;
    void onTriggerExit(host::Collider& other) override;

    // Sales into the vehicle inside: what fits in its tank, at that share of the price;
    // refused with the not-enough-money panel below the share, and not made at all while no
    // vehicle is inside.
    void fuelbir();
    void fueliki();
    void fueluc();
    void fueldort();
    void fuelbes();
    void fuelyolyardim();
    void reapir();  // sells 100 fuel; it repairs nothing

    // Shows the stored balance.
    void UpdateDisplay();
    // Closes the panel on the next frame.
    void guncelle();

    host::VehicleController* targetVehicle() const { return targetVehicle_; }
    void setTargetVehicle(host::VehicleController* vehicle) { targetVehicle_ = vehicle; }
    bool benzin() const { return benzin_; }
    void setBenzin(bool inside) { benzin_ = inside; }

private:
    void sell(int price, float fuel);

    host::VehicleController* targetVehicle_ = nullptr;  // the vehicle inside the volume
    bool benzin_ = false;                               // a body is inside; the panel follows it
};

}  // namespace game
