/*
 * Lists the accident components for the registry, pairing field names with member pointers. The
 * strings are separate from the C++ names, so renaming a member does not rename its field.
 */
#include "missions/AccidentsRegistration.h"

#include "host/Registry.h"
#include "host/render/Light.h"
#include "host/ui/Label.h"
#include "missions/CollisionItem.h"
#include "missions/CollisionItemCar.h"
#include "missions/ParkingManager.h"
#include "missions/kapatkaza.h"
#include "missions/kazahesapla.h"

namespace game {

void registerAccidents(host::Registry& registry) {
    registry.add<CollisionItemCar>()
        .field("triggerManager", &CollisionItemCar::triggerManager)
        .field("AlarmLights", &CollisionItemCar::AlarmLights)
        .field("AlarmDelay", &CollisionItemCar::AlarmDelay);

    // CollisionItem::awake assigns triggerManager itself, replacing a value set earlier through
    // this field.
    registry.add<CollisionItem>().field("triggerManager", &CollisionItem::triggerManager);

    registry.add<kazahesapla>().field("kaza", &kazahesapla::kaza);

    registry.add<kapatkaza>().field("kazas", &kapatkaza::kazas);
}

}  // namespace game
