#pragma once
// The command line of the game executable.
namespace game {

int runApp(int argc, char** argv);

}  // namespace game
