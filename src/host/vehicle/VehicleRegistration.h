#pragma once
// Registers the vehicle components (VehicleController, DrivingControls) with the class registry.
namespace host {

class Registry;

void registerVehicle(Registry& registry);

}  // namespace host
