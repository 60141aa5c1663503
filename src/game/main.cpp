// truckgame: the game window, the headless scenario runner and the maintenance commands.
#include "game/App.h"

int main(int argc, char** argv) { return game::runApp(argc, argv); }
