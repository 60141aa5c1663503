#pragma once
// `truckgame components [NAME] [--json]`: the component classes the game registers, each
// with the file it lives in, its fields and its operations, as text or as one JSON document
// (what the scene generators check the fields they write against).
#include <ostream>
#include <string>

namespace game {

// `name` empty: every class. Returns the exit status; an unknown name is named on `err`.
int componentsCommand(const std::string& name, bool json, const std::string& dataFolder, std::ostream& out,
                      std::ostream& err);

}  // namespace game
