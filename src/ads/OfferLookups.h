#pragma once
// What the offers pay into when a reward comes before their 2-second lookups have run: the
// reference if it is set, otherwise whatever the scene has at that moment (kept for next
// time), otherwise nothing, and that part of the payout is skipped.
namespace host {
class Object;
class VehicleController;
class World;
}  // namespace host

namespace game {

class FuelStation;
class ParkingManager;

host::VehicleController* vehicleNow(host::World& world, host::VehicleController*& ref);
FuelStation* stationNow(host::World& world, FuelStation*& ref);
ParkingManager* managerNow(host::World& world, ParkingManager*& ref);
// Shows or hides an authored panel; a panel the scene did not give is left alone.
void showObject(host::Object* object, bool shown);

}  // namespace game
