#pragma once
// Where an installed game keeps its data: `share/truckgame` beside the `bin` folder of the
// running executable (`PREFIX/bin/truckgame` reads `PREFIX/share/truckgame`).
#include <string>

namespace platform {

// The folder holding the running executable, or empty where the system does not say.
std::string executableFolder();

// `<executable folder>/../share/truckgame` when it holds the game's scenes; otherwise empty.
std::string installedDataFolder();

// The same, for an executable in `folder` (the rule itself, for tests).
std::string installedDataFolderFor(const std::string& folder);

}  // namespace platform
