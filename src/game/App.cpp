#include "game/App.h"

#include <cstdio>
#include <string>
#include <vector>

namespace game {

namespace {
void printHelp() {
    std::printf(
        "truckgame: a truck parking and delivery game\n"
        "\n"
        "usage:\n"
        "  truckgame [--headless] [--store DIR] [--scene NAME]   play (headless runs a short demo)\n"
        "  truckgame scenario FILE...                             play scenario scripts headless\n"
        "  truckgame store dump|get KEY|set KEY TYPE VALUE|delete-all\n"
        "  truckgame scenes check                                 load every scene strictly\n"
        "  truckgame --help\n");
}
}  // namespace

int runApp(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        printHelp();
        return 0;
    }
    printHelp();
    return 0;
}

}  // namespace game
