#pragma once
// A long headless run of one scene at fixed frame time, as fast as the machine goes: memory
// every game minute, the light cycles' beat, and the log's error lines, judged at the end.
#include <iosfwd>
#include <string>

namespace host {
class Engine;
}

namespace game {

struct SoakOptions {
    std::string scene;
    double minutes = 120;
    float frameTime = 1.0f / 60;
    double memorySlack = 0.05;  // growth allowed after the first game minutes, as a fraction
};

// Plays `options.scene` on `engine` and prints a line a game minute; 0 when memory stayed
// flat, every signal kept its beat and no error was logged; 1 otherwise, saying why.
int runSoak(host::Engine& engine, const SoakOptions& options, std::ostream& out);

}  // namespace game
