/*
 * Loads one scene, steps it through a number of simulated minutes and turns what it saw into an
 * exit code. Listeners on the signal heads record green times while the frames run; after each
 * minute the new log lines are searched for errors and resident memory is sampled. The judging
 * waits until the last frame is done, so one failure does not hide another.
 */
#include "game/Soak.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <vector>

#include "host/Engine.h"
#include "host/Log.h"
#include "host/scene/SceneManager.h"
#include "platform/headless/ProcessMemory.h"
#include "traffic/LampViews.h"

namespace game {

namespace {

// Matches anywhere in the line and in any letter case, so a line that merely mentions one of these
// words counts against the run.
bool isErrorLine(const std::string& line) {
    std::string lower(line);
    // The unsigned char parameter keeps bytes above 127 from reaching tolower as negative values,
    // which it does not accept.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("error") != std::string::npos || lower.find("failed") != std::string::npos ||
           lower.find("cannot") != std::string::npos;
}

// When each car signal head turned green, by head.
struct Beats {
    std::map<const ViewCarSemaphore*, std::vector<double>> greens;
    // Moved by every green event, flashes included, while greens receives just the first of each
    // phase.
    std::map<const ViewCarSemaphore*, double> lastGreen;
};
// A flashing green lights again within a second; a new green phase comes after the red ones.
constexpr double kQuietBeforeABeat = 3.0;

}  // namespace

int runSoak(host::Engine& engine, const SoakOptions& options, std::ostream& out) {
    host::Log& log = host::Log::instance();
    // Taken before the load, so error lines written by the load count and earlier ones do not.
    const std::size_t logStart = log.written();
    // A name ending in .json is loaded as a file, any other as a scene name; the length test also
    // keeps size() - 5 from wrapping around.
    const bool loaded = options.scene.size() > 5 && options.scene.compare(options.scene.size() - 5, 5, ".json") == 0
                            ? engine.scenes->loadSceneFile(options.scene)
                            : engine.scenes->loadScene(options.scene);
    if (!loaded) {
        out << "soak: the scene " << options.scene << " does not load\n";
        for (const auto& line : engine.scenes->lastErrors()) out << "  " << line << "\n";
        return 1;
    }
    engine.frame(options.frameTime);  // the switch happens at the start of a frame

    Beats beats;
    for (ViewCarSemaphore* head : engine.world.findAll<ViewCarSemaphore>())
        head->OnCarGreenChanged.add([&beats, head, &engine](bool green) {
            if (!green) return;
            const double now = engine.world.time().time();
            auto last = beats.lastGreen.find(head);
            // Measured from the last green event, not the last beat: greens at 10, 11, 12 and 40 s
            // give beats at 10 and 40.
            if (last == beats.lastGreen.end() || now - last->second > kQuietBeforeABeat)
                beats.greens[head].push_back(now);
            beats.lastGreen[head] = now;
        });

    const auto started = std::chrono::steady_clock::now();
    // Rounded because 1.0f / 60 is slightly above a sixtieth: the quotient falls just under 3600
    // and truncation would lose a frame.
    const int framesPerMinute = static_cast<int>(std::lround(60.0 / options.frameTime));
    const int minutes = static_cast<int>(std::ceil(options.minutes));
    long settled = 0, highest = 0;
    std::size_t errors = 0, seen = logStart;
    auto countErrors = [&] {
        // Line i sits at i - first once the log has dropped its oldest lines. With seen at 90 and
        // 100 dropped, counting resumes at 100.
        const std::size_t first = log.dropped();
        for (std::size_t i = std::max(seen, first); i < log.written(); ++i)
            if (isErrorLine(log.lines()[i - first])) {
                if (errors < 5) out << "  log: " << log.lines()[i - first] << "\n";
                ++errors;
            }
        seen = log.written();
    };
    for (int minute = 1; minute <= minutes; ++minute) {
        for (int f = 0; f < framesPerMinute; ++f) engine.frame(options.frameTime);
        countErrors();
        const long kb = platform::residentMemoryKb();
        // The first minutes fill pools and caches; from then on memory must stay flat.
        if (minute == std::min(5, minutes)) settled = kb;
        // In a run of five minutes or fewer highest stays 0, so the growth check cannot fail.
        if (minute > 5) highest = std::max(highest, kb);
        char line[160];
        std::snprintf(line, sizeof line, "minute %d: %ld KB resident, %zu objects, %zu error lines\n", minute, kb,
                      engine.world.allShown().size(), errors);
        out << line << std::flush;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    int failures = 0;
    char line[200];
    std::snprintf(line, sizeof line, "soak: %d game minutes in %.1f s (%.0fx real time)\n", minutes, seconds,
                  seconds > 0 ? minutes * 60.0 / seconds : 0.0);
    out << line;
    // With the default slack, 200000 KB settled allows up to 210000 KB; a settled reading of 0
    // skips the check.
    if (settled > 0 && highest > settled * (1 + options.memorySlack)) {
        std::snprintf(line, sizeof line, "soak: FAILED: memory grew from %ld KB to %ld KB (allowed %.0f%%)\n", settled,
                      highest, options.memorySlack * 100);
        out << line;
        ++failures;
    }
    // Every head keeps one beat: the time from one green to the next never changes by more
    // than a frame or two, however long the junction runs.
    std::size_t heads = 0;
    for (const auto& [head, greens] : beats.greens) {
        // Drift needs two intervals to compare, hence three greens.
        if (greens.size() < 3) continue;
        ++heads;
        double lo = 1e300, hi = -1e300;
        for (std::size_t i = 1; i < greens.size(); ++i) {
            lo = std::min(lo, greens[i] - greens[i - 1]);
            hi = std::max(hi, greens[i] - greens[i - 1]);
        }
        // At 1/60 s a frame the limit is about 0.042 s: cycles of 30.000 and 30.033 s pass, 30.000
        // and 30.050 s fail.
        if (hi - lo > 2.5 * options.frameTime) {
            std::snprintf(line, sizeof line, "soak: FAILED: a signal on %s drifted: cycles of %.3f to %.3f s\n",
                          head->object().path().c_str(), lo, hi);
            out << line;
            ++failures;
        }
    }
    std::snprintf(line, sizeof line, "soak: %zu signal heads kept their beat; %zu error lines\n", heads, errors);
    out << line;
    if (errors > 0) ++failures;
    return failures == 0 ? 0 : 1;
}

}  // namespace game
