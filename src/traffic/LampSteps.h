#pragma once
// The lamp changes every light controller makes, each applied head by head in the order
// written, so the green and arrow announcements come out in the same order everywhere.
#include <vector>

#include "traffic/LampViews.h"

namespace game {

using CarLamps = std::vector<ViewCarSemaphore*>;
using PeopleLamps = std::vector<ViewPeopleSemaphore*>;

// Every head's red lit: a controller's starting state and the close of a car phase.
template <class Lamp>
void lightReds(const std::vector<Lamp*>& lamps) {
    for (auto* l : lamps) l->ChangeRed(true);
}

// A flashing green's glow, without announcing it.
template <class Lamp>
void greenGlow(const std::vector<Lamp*>& lamps, bool on) {
    for (auto* l : lamps) l->ChangeGreenEmission(on);
}

void setYellow(const CarLamps& cars, bool on);
void setArrow(const CarLamps& cars, bool on);
void arrowGlow(const CarLamps& cars, bool on);
// Red and yellow dark, green lit; the arrow lit after it where it turns with the green.
void carsGo(const CarLamps& cars, bool arrowToo = false);
// The green (and the arrow with it) darkens and the yellow lights.
void carsGreenToYellow(const CarLamps& cars, bool arrowToo = false);
// The green's and the arrow's glow flashing together.
void greenAndArrowGlow(const CarLamps& cars, bool on);
// Pedestrians may cross: red dark, green lit.
void peopleGo(const PeopleLamps& people);
// Pedestrians stop: green dark, red lit.
void peopleStop(const PeopleLamps& people);

}  // namespace game
