#pragma once
// Plays scenario scripts headless against a fresh engine each and checks what happened:
// one command a line (scenes, frames, keys, touches, calls, fields, moves, the clock,
// advertising answers) and `expect` checks. Prints one line per failed check and a
// closing "N passed, N failed"; can write a JSON report of the final state. A command with a
// word too many or a number out of its range (frame 0.0001..10 s, timescale 0..100, at most
// 10,000,000 frames a run, floats within the float range) is an error of its line.
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace host {

class Engine;

class ScenarioRunner {
public:
    using EngineFactory = std::function<std::unique_ptr<Engine>()>;
    // A script is a page of commands; a larger file is not one.
    static constexpr std::size_t kMaxScriptBytes = 16u * 1024 * 1024;
    explicit ScenarioRunner(EngineFactory factory) : factory_(std::move(factory)) {}

    struct Outcome {
        int passed = 0;
        int failed = 0;
        int errors = 0;  // lines not understood, unknown addresses, files that would not load
        bool ok() const { return failed == 0 && errors == 0; }
    };

    // Runs one script; `report` (if not empty) receives the JSON report of the final state.
    Outcome run(const std::string& file, std::ostream& out, const std::string& report = {});
    // Runs every script, prints the closing line; the exit code for the command line. A folder
    // stands for the ".txt" scripts in it and below it, in order of their paths; a folder
    // without scripts, and a run of no scripts at all, are errors.
    int runAll(const std::vector<std::string>& files, std::ostream& out, const std::string& report = {});

private:
    EngineFactory factory_;
};

}  // namespace host
