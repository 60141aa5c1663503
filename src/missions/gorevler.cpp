#include "missions/gorevler.h"

#include "host/Math.h"
#include "host/Object.h"
#include "host/World.h"

namespace game {

namespace {

// Puts an actor at a world position, turned about the vertical axis only.
void place(host::Object* actor, host::Vec3 position, float yawDegrees) {
    if (!actor) return;
    actor->setPosition(position);
    actor->setRotation(host::angleAxis(yawDegrees, host::Vec3::up()));
}

}  // namespace

void gorevler::gorev1() {
    if (yol1) yol1->setActive(true);
    if (yol0) {
        world().destroy(yol0);
        yol0 = nullptr;
    }
    // Where task 1 starts in the level that carries it.
    place(kamyon, {1706.033f, 1.289999f, 2983.604f}, -449.174f);
    place(kamyonai, {1705.04f, 1.289999f, 2958.28f}, -449.174f);
    place(kamyonpark, {1110.44f, 0.03000069f, 2168.45f}, -266.569f);
    place(kamyonaidur, {1119.05f, 1.4f, 2145.94f}, -174.594f);
    place(baslat, {1702.54f, 0.4500008f, 2966.86f}, -87.701f);
    place(dozer, {1711.456f, 1.549999f, 2996.055f}, -466.372f);
}

}  // namespace game
