/*
 * Checks that the panel's children are shown according to the state of the vehicle tagged as the
 * player's. Each step changes one condition, runs a frame and reads the children's own active
 * flags.
 */
#include "equipment/EquipmentPanel.h"

#include "EquipmentFixture.h"
#include "equipment/RearArron.h"
#include "host/Object.h"
#include "host/vehicle/VehicleController.h"

namespace equipmenttest {
namespace {

class EquipmentPanelTest : public EquipmentFixture {
protected:
    EquipmentPanelTest() {
        vehicle->setTag("Player");
        controller = vehicle->add<host::VehicleController>();
        host::Object* panelObj = world.createObject("Panel");
        legs = world.createObject("Legs", panelObj);
        boom = world.createObject("Boom", panelObj);
        hiddenByScene = world.createObject("Help", panelObj);
        // Hidden before the panel component is added, so the panel meets it in that state. A panel
        // that simply switched all its children on would reveal it.
        hiddenByScene->setActive(false);
        panel = panelObj->add<game::EquipmentPanel>();
    }
    host::VehicleController* controller = nullptr;
    host::Object *legs, *boom, *hiddenByScene;
    game::EquipmentPanel* panel = nullptr;
};

TEST_F(EquipmentPanelTest, ShownOnlyWhileTheDrivenVehicleCarriesEquipment) {
    frames(1);
    EXPECT_FALSE(legs->activeSelf());
    EXPECT_FALSE(boom->activeSelf());

    // The equipment sits on a child of the vehicle, so looking at the vehicle object alone would
    // miss it.
    host::Object* hydraulics = world.createObject("Hydraulics", vehicle);
    hydraulics->add<game::RearArron>();
    frames(1);
    EXPECT_TRUE(legs->activeSelf());
    EXPECT_TRUE(boom->activeSelf());
    EXPECT_FALSE(hiddenByScene->activeSelf()) << "a child the scene hid stays hidden";

    // Not driven by the player: put away again.
    controller->playerControl = false;
    frames(1);
    EXPECT_FALSE(legs->activeSelf());
    controller->playerControl = true;
    frames(1);
    EXPECT_TRUE(legs->activeSelf());
}

}  // namespace
}  // namespace equipmenttest
