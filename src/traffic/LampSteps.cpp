/*
 * Turns one signal step into calls on each head of a list, finishing one head before the next.
 * List entries must not be null, and an empty list does nothing.
 */
#include "traffic/LampSteps.h"

namespace game {

void setYellow(const CarLamps& cars, bool on) {
    for (auto* l : cars) l->ChangeYellow(on);
}

void setArrow(const CarLamps& cars, bool on) {
    for (auto* l : cars) l->ChangeArrow(on);
}

void arrowGlow(const CarLamps& cars, bool on) {
    for (auto* l : cars) l->ChangeArrowEmission(on);
}

// The green is announced before the arrow, so listeners to both hear them in that order.
void carsGo(const CarLamps& cars, bool arrowToo) {
    for (auto* l : cars) {
        l->ChangeRed(false);
        l->ChangeYellow(false);
        l->ChangeGreen(true);
        if (arrowToo) l->ChangeArrow(true);
    }
}

void carsGreenToYellow(const CarLamps& cars, bool arrowToo) {
    for (auto* l : cars) {
        l->ChangeGreen(false);
        if (arrowToo) l->ChangeArrow(false);
        l->ChangeYellow(true);
    }
}

// Changes the glow only and raises no event, so listeners keep their go state while the lamps
// flash.
void greenAndArrowGlow(const CarLamps& cars, bool on) {
    for (auto* l : cars) {
        l->ChangeGreenEmission(on);
        l->ChangeArrowEmission(on);
    }
}

void peopleGo(const PeopleLamps& people) {
    for (auto* l : people) {
        l->ChangeRed(false);
        l->ChangeGreen(true);
    }
}

void peopleStop(const PeopleLamps& people) {
    for (auto* l : people) {
        l->ChangeGreen(false);
        l->ChangeRed(true);
    }
}

}  // namespace game
