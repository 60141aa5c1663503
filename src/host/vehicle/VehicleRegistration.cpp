/*
 * Binds the vehicle components to text names, so that code holding only a name can reach their
 * fields and operations through the registry. One call to registerVehicle() adds
 * VehicleController, DrivingControls and SteeringWheel, each as a single chain of field, operation
 * and property bindings. Fields are bound as pointers to members and operations as pointers to
 * methods, while properties go through a getter and a setter. The function keeps no state of its
 * own: everything it sets up lives in the registry passed in.
 */
#include "host/vehicle/VehicleRegistration.h"

#include "host/Registry.h"
#include "host/audio/AudioSource.h"
#include "host/ui/Image.h"
#include "host/vehicle/DrivingControls.h"
#include "host/vehicle/SteeringWheel.h"
#include "host/vehicle/VehicleController.h"

namespace host {

void registerVehicle(Registry& registry) {
    // The quoted names are separate from the C++ identifiers. Renaming a member only needs its
    // pointer changed here, while editing the string changes the name that lookups must use. A
    // bound field is the plain member, so no VehicleController code runs on a write: fuelLevel can
    // be set above fuelCapacity this way.
    registry.add<VehicleController>()
        .field("maxSpeed", &VehicleController::maxSpeed)
        .field("reverseSpeed", &VehicleController::reverseSpeed)
        .field("acceleration", &VehicleController::acceleration)
        .field("brakeDeceleration", &VehicleController::brakeDeceleration)
        .field("handbrakeDeceleration", &VehicleController::handbrakeDeceleration)
        .field("rollingDeceleration", &VehicleController::rollingDeceleration)
        .field("wheelBase", &VehicleController::wheelBase)
        .field("maxSteerAngle", &VehicleController::maxSteerAngle)
        .field("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle)
        .field("steerRate", &VehicleController::steerRate)
        .field("engineRunning", &VehicleController::engineRunning)
        .field("playerControl", &VehicleController::playerControl)
        .field("startDuration", &VehicleController::startDuration)
        .field("fuelLevel", &VehicleController::fuelLevel)
        .field("fuelCapacity", &VehicleController::fuelCapacity)
        .field("consumption", &VehicleController::consumption)
        .field("idleConsumption", &VehicleController::idleConsumption)
        .field("engineSound", &VehicleController::engineSound)
        .field("minPitch", &VehicleController::minPitch)
        .field("maxPitch", &VehicleController::maxPitch)
        .field("sosekran", &VehicleController::sosekran)
        .field("throttleInput", &VehicleController::throttleInput)
        .field("steerInput", &VehicleController::steerInput)
        .field("handbrakeInput", &VehicleController::handbrakeInput)
        .field("fuelInput", &VehicleController::fuelInput)
        .op("StartEngine", &VehicleController::StartEngine)
        .op("StopEngine", &VehicleController::StopEngine)
        .op("fuel1", &VehicleController::fuel1)
        .op("fuel2", &VehicleController::fuel2)
        .op("fuel3", &VehicleController::fuel3)
        .op("fuel4", &VehicleController::fuel4)
        .op("fuel5", &VehicleController::fuel5)
        .op("yolbenzin", &VehicleController::yolbenzin)
        .op("doldursoslar", &VehicleController::doldursoslar)
        .op("doldur", &VehicleController::doldur)
        .op("gazver", &VehicleController::gazver)
        .op("gazkes", &VehicleController::gazkes)
        .op("motordurdur", &VehicleController::motordurdur)
        .op("motorcalistir", &VehicleController::motorcalistir);
    // The operations are bound apart from the fields they sit beside, so a new public method on
    // DrivingControls has no registered name until it gets its own line here.
    registry.add<DrivingControls>()
        .field("vehicle", &DrivingControls::vehicle)
        .field("wheel", &DrivingControls::wheel)
        .field("steerButtons", &DrivingControls::steerButtons)
        .field("left", &DrivingControls::left)
        .field("right", &DrivingControls::right)
        .field("gas", &DrivingControls::gas)
        .field("brake", &DrivingControls::brake)
        .field("handbrake", &DrivingControls::handbrake)
        .op("solbas", &DrivingControls::solbas)
        .op("soldur", &DrivingControls::soldur)
        .op("sagbas", &DrivingControls::sagbas)
        .op("sagdur", &DrivingControls::sagdur)
        .op("gazbas", &DrivingControls::gazbas)
        .op("gazdur", &DrivingControls::gazdur)
        .op("frenbas", &DrivingControls::frenbas)
        .op("frendur", &DrivingControls::frendur)
        .op("elfrenbas", &DrivingControls::elfrenbas)
        .op("elfrendur", &DrivingControls::elfrendur)
        .op("frenbirak", &DrivingControls::frenbirak);
    // SteeringWheel needs properties where a plain member will not do. A write to "interactable"
    // has to pass through setInteractable(), and "angle" can be read but not set: its setter
    // ignores the value, so writing 30 leaves the wheel where it is.
    registry.add<SteeringWheel>()
        .property<bool>(
            "interactable", [](const SteeringWheel& w) { return w.interactable(); },
            [](SteeringWheel& w, const bool& on) { w.setInteractable(on); })
        .field("maxAngle", &SteeringWheel::maxAngle)
        .field("returnSpeed", &SteeringWheel::returnSpeed)
        .field("rim", &SteeringWheel::rim)
        .property<float>(
            "angle", [](const SteeringWheel& w) { return w.angle(); }, [](SteeringWheel&, const float&) {});
}

}  // namespace host
