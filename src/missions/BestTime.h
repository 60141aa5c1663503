#pragma once
// A level's time as the game keeps it (whole minutes and the seconds past them) and the rule
// that decides whether a finish is a new best on its level.
#include <string>

namespace game {

struct LevelTime {
    float minutes = 0;
    float seconds = 0;

    // `total` seconds as whole minutes and the seconds past them; nothing below zero.
    static LevelTime fromSeconds(double total);
    // What a level never finished reads: 0:00.
    bool none() const { return minutes <= 0 && seconds <= 0; }
};

// Whether a finish in `finish` replaces the stored `best`: always when nothing is stored yet;
// on a level with a clock when more time is left, on a level without one when less time was
// taken. Minutes are compared first, then seconds, as they are stored.
bool isNewBest(bool clocked, LevelTime best, LevelTime finish);

// "MM:SS": the minutes and the whole seconds, each with a 0 in front below ten ("03:07").
std::string levelTimeText(LevelTime time);

}  // namespace game
