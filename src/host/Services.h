#pragma once
// The host services the game reaches instead of the machine: log, random numbers, the
// local date and time, the application (quit, product name, web addresses), the
// graphics settings holders, the preference store and the picture folders.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/GameConfig.h"
#include "host/Log.h"

namespace host {

class PrefStore;
class FileService;

// Uniform random integers from a seedable generator that gives the same draws on every
// platform (the standard distributions differ between libraries).
class Random {
public:
    explicit Random(std::uint64_t seed = 0x5eedu) { setSeed(seed); }
    void setSeed(std::uint64_t seed);
    std::uint32_t next();
    // A whole number in [lo, hi); when hi <= lo the answer is lo.
    int range(int lo, int hi);
    // A float in [lo, hi].
    float rangeFloat(float lo, float hi);

private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

// A calendar date and time of day in the player's local time.
struct DateTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int millisecond = 0;
    bool operator==(const DateTime&) const = default;
    // Seconds since 0001-01-01 00:00:00 (proleptic Gregorian), and back.
    std::int64_t toSeconds() const;
    static DateTime fromSeconds(std::int64_t seconds);
    // "YYYY-MM-DDTHH:MM:SS"; parse returns false on anything else.
    std::string iso() const;
    static bool parse(const std::string& text, DateTime& out);
};

// Where the local date and time come from; tests and scenarios replace it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime localNow() const = 0;
    // Minutes the local time is ahead of UTC now (east positive): local = UTC + offset.
    virtual int utcOffsetMinutes() const { return 0; }
};

// A clock that shows what it was set to; `advance` moves it on.
class ManualClock : public Clock {
public:
    explicit ManualClock(DateTime start = {}) : now_(start) {}
    DateTime localNow() const override { return now_; }
    int utcOffsetMinutes() const override { return offset_; }
    void set(DateTime t) { now_ = t; }
    void advance(double seconds);
    // A change of time zone: the same moment, read in another local time.
    void setUtcOffset(int minutes);

private:
    DateTime now_;
    int offset_ = 0;
};

// Opens web and store addresses in the system browser or store, without a shell.
class Launcher {
public:
    virtual ~Launcher() = default;
    virtual bool open(const std::string& address) = 0;
};

class Application {
public:
    std::string productName = "Truck Parking";
    void setLauncher(Launcher* launcher) { launcher_ = launcher; }
    // Only http, https and app-store addresses made of plain URL characters (no spaces, control
    // characters or shell marks) are opened; anything else is refused with a log line.
    bool openUrl(const std::string& address);
    static bool allowedAddress(const std::string& address);
    const std::vector<std::string>& openedUrls() const { return opened_; }
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // False where the game cannot close itself (a browser page): no Quit is offered there.
    bool canQuit() const { return canQuit_; }
    void setCanQuit(bool can) { canQuit_ = can; }

private:
    Launcher* launcher_ = nullptr;
    bool canQuit_ = true;
    std::vector<std::string> opened_;
    bool quitRequested_ = false;
};

// The graphics settings the game sets and reads: quality level, per-pixel lights, and
// the main camera's aspect ratio.
class GraphicsSettings {
public:
    GraphicsSettings();
    const std::vector<std::string>& qualityNames() const { return qualityNames_; }
    int qualityLevel() const { return quality_; }
    // Levels outside the list are clamped to it.
    void setQualityLevel(int level, bool applyExpensiveChanges = true);
    bool lastChangeExpensive() const { return lastExpensive_; }
    // The level whose expensive settings (anti-aliasing) are in force: the last level set
    // with expensive changes applied.
    int expensiveLevel() const { return expensive_; }
    int pixelLightCount = 4;
    float cameraAspect = 16.0f / 9.0f;
    // The share of the output's resolution the scene is drawn at (the resolution entry).
    float resolutionScale = 1;
    // The screen the game is shown on, as the platform last told it: its size in CSS (logical)
    // pixels and how many device pixels make one of those. 0 x 0 until a platform tells.
    int screenWidth = 0;
    int screenHeight = 0;
    float pixelRatio = 1;

private:
    std::vector<std::string> qualityNames_;
    int quality_ = 3;
    int expensive_ = 3;
    bool lastExpensive_ = false;
};

class Services {
public:
    Services(PrefStore& prefs, Clock& clock) : prefs_(&prefs), clock_(&clock) {}
    PrefStore& prefs() const { return *prefs_; }
    void setPrefs(PrefStore& prefs) { prefs_ = &prefs; }
    Clock& clock() const { return *clock_; }
    void setClock(Clock& clock) { clock_ = &clock; }
    // The picture folders; a device with nothing on them until the platform sets its own.
    FileService& files() const;
    void setFiles(FileService& files) { files_ = &files; }
    Log& log() const { return Log::instance(); }
    Random random;
    Application application;
    GraphicsSettings graphics;
    GameConfig config;

private:
    PrefStore* prefs_;
    Clock* clock_;
    FileService* files_ = nullptr;
};

}  // namespace host
