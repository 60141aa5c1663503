/*
 * Checks every frame whether the driven vehicle carries the equipment, and hides or restores the
 * panel's children when the answer changes. The panel object itself is not switched off here, so
 * update can go on to bring them back.
 */
#include "equipment/EquipmentPanel.h"

#include <algorithm>

#include "equipment/FrontArrow.h"
#include "equipment/RearArron.h"
#include "host/Object.h"
#include "host/World.h"
#include "host/vehicle/VehicleController.h"

namespace game {

bool EquipmentPanel::wanted() const {
    host::Object* v = vehicle ? vehicle : world().findWithTag("Player");
    if (!v || !v->activeInHierarchy()) return false;
    while (v->parent() && !v->get<host::VehicleController>()) v = v->parent();
    // The climb ends at the nearest object with a controller, or at the root when there is none;
    // the root is then searched without a control check.
    const auto* controller = v->get<host::VehicleController>();
    if (controller && !controller->playerControl) return false;
    return !v->getInChildren<RearArron>().empty() || !v->getInChildren<FrontArrow>().empty();
}

void EquipmentPanel::apply(bool shown) {
    // Also guards the list: a second hiding pass would clear it and find no active child to
    // record.
    if (shown == shown_) return;
    shown_ = shown;
    if (!shown) {
        putAway_.clear();
        for (auto& child : object().children())
            if (child->activeSelf()) {
                putAway_.emplace_back(child.get());
                child->setActive(false);
            }
        return;
    }
    // Only children still there are brought back.
    for (const host::Handle<host::Object>& h : putAway_)
        if (host::Object* child = h.get(); child && child->parent() == &object()) child->setActive(true);
    putAway_.clear();
}

void EquipmentPanel::start() {
    apply(wanted());
}

void EquipmentPanel::update() {
    apply(wanted());
}

}  // namespace game
