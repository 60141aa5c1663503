/*
 * Plays text scripts of game commands against an engine and tallies the checks that passed, the
 * checks that failed and the script errors. runAll turns the named files and folders into a list
 * of scripts and gives each to run, which parses the whole script before it feeds the lines to a
 * Session with an engine of its own. The Session picks a command method by the first word of the
 * line. It plays frames only through step, reached from scene, run, frames and drive, so input
 * given by other commands waits for one of those. A failed check or an error lets the script go
 * on; only a scene that did not load ends it.
 */
#include "host/scenario/ScenarioRunner.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "host/Binding.h"
#include "host/Engine.h"
#include "host/FileRead.h"
#include "host/Input.h"
#include "host/ads/AdService.h"
#include "host/audio/AudioSystem.h"
#include "host/scenario/RouteDriver.h"
#include "host/scenario/ScriptLine.h"
#include "host/scene/Address.h"
#include "host/scene/SceneManager.h"
#include "host/ui/Selectable.h"
#include "host/ui/UiSystem.h"
#include "host/ui/Utf8.h"
#include "host/vehicle/VehicleController.h"

namespace host {

namespace {

// Two floats this close count as equal in compareNumbers, because a value stored as a float rarely
// equals the decimal written in the script: 0.1 held in a float is about 0.1000000015.
constexpr double kFloatSlack = 1e-4;

// Reduces the reader's result to yes or no; the reason for a failure stays in error, which the
// callers quote in their messages.
bool readFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string& error) {
    return readRegularFile(path, maxBytes, out, error) == FileRead::Read;
}

// Takes the text only if the whole of it is a finite number: "12abc" leaves characters unread, and
// "inf", "nan" and "1e999" fail the finite test. The later range checks rely on this, since a NaN
// would slip through comparisons such as n < 0. The output may be overwritten even when the result
// is false, so a caller with a default must set it again.
bool parseNumber(const std::string& text, double& out) {
    // For an empty text strtod stops at the terminating zero at once, which the test below would
    // take for a complete number 0.
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// A number that a float holds without becoming infinite (a plain conversion of a larger
// double is undefined).
bool parseFloat(const std::string& text, float& out) {
    double n = 0;
    // The range is tested on the double, before the cast. On failure the caller's float keeps its
    // old value.
    if (!parseNumber(text, n) || std::fabs(n) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    out = static_cast<float>(n);
    return true;
}

// Limits of the script's time commands: a frame shorter than this would make `run` count
// frames past any sensible end, and a faster clock than kMaxTimeScale overflows game time.
constexpr double kMinFrame = 1e-4;
constexpr double kMaxFrame = 10;
// Well inside the range of int, so a frame count checked against it can be cast for step.
constexpr double kMaxFrames = 10000000;
constexpr double kMaxTimeScale = 100;

// The gate for the two compare functions below: they treat an operator they do not know as ">=",
// so the checks call this first and report an unknown one as an error.
bool isOperator(const std::string& op) {
    return op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=";
}

// With floats set, equality has the slack of kFloatSlack and the other operators follow from it,
// so that exactly one of <, == and > holds. For 0.30005 against 0.3 the difference is 0.00005:
// "==", "<=" and ">=" hold, while "<", ">" and "!=" do not.
bool compareNumbers(double a, const std::string& op, double b, bool floats) {
    const bool eq = floats ? std::fabs(a - b) <= kFloatSlack : a == b;
    if (op == "==") return eq;
    if (op == "!=") return !eq;
    if (op == "<") return a < b && !eq;
    if (op == "<=") return a < b || eq;
    if (op == ">") return a > b && !eq;
    return a > b || eq;
}

// Texts are ordered character by character, not by numeric value: "10" < "9" is true because '1'
// comes before '9'.
bool compareTexts(const std::string& a, const std::string& op, const std::string& b) {
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == ">") return a > b;
    return a >= b;
}

// The state of one script being played: its engine, the line being run, the frame time, the keys
// waiting to be released and the tally. Each script gets a new Session, so none of this carries
// over to the next one.
class Session {
public:
    Session(std::unique_ptr<Engine> engine, std::string file, std::ostream& out)
        : engine_(std::move(engine)), file_(std::move(file)), out_(out) {
        const auto slash = file_.find_last_of('/');
        // The folder of the script, against which resolvePath tries relative file names:
        // "tests/a.txt" gives "tests" and "a.txt" gives ".". For "/a.txt" the result is empty, and
        // resolvePath's added slash then makes "/name".
        dir_ = slash == std::string::npos ? std::string(".") : file_.substr(0, slash);
        // The log is shared by the whole process and may already hold lines of earlier scripts.
        // The count at this moment marks where this script's own lines begin.
        logStart_ = Log::instance().written();
        engine_->input->setScreenSize(1920, 1080);
    }

    ScenarioRunner::Outcome outcome;
    bool aborted = false;  // a scene did not load: nothing after it can mean anything

    // Expects at least one word in the line. The line is kept by pointer for the messages, so it
    // must outlive the call; run holds all lines in a vector until the Session is done with them.
    void runLine(const ScriptLine& line) {
        line_ = &line;
        const auto& w = line.words;
        const std::string& cmd = w[0].text;
        if (cmd == "store") return store(w);
        if (cmd == "scene") return scene(w);
        if (cmd == "frame") return frameTime(w);
        if (cmd == "timescale") return timeScale(w);
        if (cmd == "setting") return setting(w);
        if (cmd == "run") return run(w);
        if (cmd == "frames") return frames(w);
        if (cmd == "key") return key(w);
        if (cmd == "type") return type(w);
        if (cmd == "axis") return axis(w);
        if (cmd == "touch") return touch(w);
        if (cmd == "tap") return tap(w);
        if (cmd == "call") return call(w);
        if (cmd == "set") return set(w);
        if (cmd == "move") return move(w);
        if (cmd == "clock") return clock(w);
        if (cmd == "ad") return ad(w);
        if (cmd == "expect") return expect(w);
        if (cmd == "drive") return drive(w);
        // An unknown command counts as an error, and the lines after it still run.
        error("unknown command \"" + cmd + "\"");
    }

    // Writes the state the script ended in as JSON: the stored preferences, the shown objects and
    // their texts, the script's log lines, the sounds started, the ads and the tally. It reads the
    // live engine, so it describes the moment of the call.
    void writeReport(const std::string& path) {
        nlohmann::json r;
        r["script"] = file_;
        r["scene"] = engine_->scenes->activeSceneName();
        nlohmann::json store = nlohmann::json::object();
        for (auto& [key, value] : engine_->prefs->entries()) {
            // Each entry is written with its type as the key, as in {"int": 5} or {"float": 5.0},
            // so a reader can tell an int from a float of the same value. What is neither int nor
            // float is taken as a string; std::get would throw on another alternative.
            if (auto* i = std::get_if<int32_t>(&value))
                store[key] = {{"int", *i}};
            else if (auto* f = std::get_if<float>(&value))
                store[key] = {{"float", *f}};
            else
                store[key] = {{"string", std::get<std::string>(value)}};
        }
        r["store"] = store;
        nlohmann::json shownObjects = nlohmann::json::array();
        nlohmann::json texts = nlohmann::json::object();
        for (Object* o : engine_->world.allShown()) {
            shownObjects.push_back(o->path());
            std::string text;
            // An object without a text component gets no entry, while one whose text is empty gets
            // an empty entry.
            if (textOf(*o, nullptr, text)) texts[o->path()] = text;
        }
        r["shown"] = shownObjects;
        r["texts"] = texts;
        const auto& lines = Log::instance().lines();
        nlohmann::json log = nlohmann::json::array();
        for (std::size_t i = firstLogLine(); i < lines.size(); ++i) log.push_back(lines[i]);
        r["log"] = log;
        nlohmann::json sounds = nlohmann::json::array();
        for (const auto& e : engine_->audio->events())
            if (e.kind == SoundEvent::Kind::Started)
                sounds.push_back(
                    {{"clip", e.clip}, {"source", e.source}, {"pitch", e.pitch}, {"volume", e.volume}});
        r["sounds"] = sounds;
        r["ads"] = {{"videoLoaded", engine_->ads->rewardedVideo().isLoaded()},
                    {"fullScreenShowing", engine_->ads->fullScreenShowing()},
                    {"bannerShown", engine_->ads->bannerVisible()}};
        r["passed"] = outcome.passed;
        r["failed"] = outcome.failed;
        r["errors"] = outcome.errors;
        r["failures"] = failures_;
        std::ofstream f(path, std::ios::binary);
        // The replace handler puts a replacement character where a text is not valid UTF-8; the
        // default handler would throw and no report would be written.
        f << r.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        // A file that could not be opened leaves the stream in a failed state too, so this one
        // test covers both opening and writing. The outcome is not changed by it.
        if (!f) out_ << file_ << ": could not write the report " << path << "\n";
    }

private:
    // --- messages ---
    std::string where() const { return file_ + ":" + std::to_string(line_ ? line_->number : 0); }
    // Messages quote the script's words and the game's texts, which may hold anything: they
    // reach the terminal with control characters escaped.
    static std::string shown(const std::string& message) {
        return utf8::printable(message, std::string::npos, true);
    }
    // For a line that cannot be understood or carried out, as opposed to a check that came out
    // false. The commands return right after it, often as "return error(...)", which works because
    // both return void.
    void error(const std::string& what) {
        outcome.errors++;
        const std::string line = shown(where() + ": error: " + what);
        out_ << line << "\n";
        failures_.push_back(line);
    }
    // Ends a check: a pass is only counted, a failure is printed with the script's own line and
    // the actual value. Must run while line_ is set, because the source text is read from it.
    void check(bool ok, const std::string& actual) {
        if (ok) {
            outcome.passed++;
            return;
        }
        outcome.failed++;
        const std::string line = shown(where() + ": failed: " + line_->source + " (actual: " + actual + ")");
        out_ << line << "\n";
        failures_.push_back(line);
    }
    // A command takes exactly its own words: one missing or one too many is an error, so a
    // mistyped check never passes by ignoring half of itself.
    bool need(const std::vector<ScriptWord>& w, std::size_t least, const char* usage) {
        // The exact form: the same number serves as both limits. The count includes the command
        // itself, so "frames N" needs 2.
        return need(w, least, least, usage);
    }
    // Reports the error itself, so a caller only has to return on false. After true, the words up
    // to index least - 1 can be read without a further test; those between least and most need a
    // look at w.size().
    bool need(const std::vector<ScriptWord>& w, std::size_t least, std::size_t most, const char* usage) {
        if (w.size() < least) {
            error(std::string("usage: ") + usage);
            return false;
        }
        if (w.size() > most) {
            std::string extra;
            // Joins the surplus words with single spaces and none before the first, so the message
            // shows exactly what was not expected.
            for (std::size_t i = most; i < w.size(); ++i) extra += (i > most ? " " : "") + w[i].text;
            error("unexpected words after the command: \"" + extra + "\" (usage: " + usage + ")");
            return false;
        }
        return true;
    }
    std::string resolvePath(const std::string& path) const {
        if (path.empty() || path[0] == '/') return path;
        // Looked up, not opened: opening a FIFO would wait for a writer.
        struct stat info;
        // A relative name that exists from the working directory wins; otherwise it is taken from
        // the script's folder. The fallback is not tested here, so a missing file is reported by
        // whoever opens it.
        if (::stat(path.c_str(), &info) == 0) return path;
        return dir_ + "/" + path;
    }

    // The first kept log line written since the script began.
    std::size_t firstLogLine() const {
        const std::size_t dropped = Log::instance().dropped();
        // The log drops its oldest lines, which shifts the indices of the rest. With 100 lines
        // written before the script and 30 dropped since, the script's first line is at index 70;
        // with 120 dropped, all kept lines are the script's and the index is 0.
        return logStart_ > dropped ? logStart_ - dropped : 0;
    }

    // --- time ---
    void step(int count) {
        // All frames of the script are played here, with the frame time in force. The releases
        // come after the frame, so the game sees a pressed key as down while that frame runs.
        for (int i = 0; i < count; ++i) {
            engine_->frame(dt_, dt_);
            for (KeyCode k : releaseAfterFrame_) engine_->input->releaseKey(k);
            releaseAfterFrame_.clear();
            // The list just emptied changes places with releaseNext_. A key put there by "key
            // press" therefore moves on at the end of one played frame and is released at the end
            // of the following one.
            std::swap(releaseAfterFrame_, releaseNext_);
        }
    }

    // --- addressing ---
    bool resolve(const std::string& text, AddressTarget& out) {
        // Reports the failure itself, so callers just return on false. callObjectOperation calls
        // resolveAddress directly because it must stay silent.
        std::string err;
        if (resolveAddress(engine_->world, engine_->registry, text, out, err)) return true;
        error("unknown address \"" + text + "\": " + err);
        return false;
    }
    // Returns null only after it has reported an error, so callers return without a message of
    // their own.
    Object* objectAt(const std::string& text) {
        AddressTarget t;
        if (!resolve(text, t)) return nullptr;
        Object* o = t.referredObject();
        if (!o) error("\"" + text + "\" names no object");
        return o;
    }
    // "X.operation" or "X.field": the component and the member name.
    bool member(const std::string& text, Component*& component, std::string& name) {
        // The last dot separates the name, so the address may hold dots of its own:
        // "Canvas/Panel.field" gives "Canvas/Panel" and "field". A dot at either end would leave
        // one half empty and is refused.
        const auto dot = text.rfind('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == text.size()) {
            error("expected ADDRESS.name, got \"" + text + "\"");
            return false;
        }
        name = text.substr(dot + 1);
        AddressTarget t;
        if (!resolve(text.substr(0, dot), t)) return false;
        component = t.referredComponent();
        // A component named by the address itself is returned without a look at whether it has the
        // member; that is why the callers search the class information again and report a missing
        // field or operation.
        if (component) return true;
        Object* o = t.referredObject();
        if (o) {
            // When the address names only an object, the first component in its order with a field
            // or operation of that name is taken. If two components share the name, the script
            // must name the component to reach the second.
            for (auto& c : o->components()) {
                const ClassInfo* info = engine_->registry.of(*c);
                if (info && (info->field(name) || info->operation(name))) {
                    component = c.get();
                    return true;
                }
            }
        }
        error("no component at \"" + text.substr(0, dot) + "\" has \"" + name + "\"");
        return false;
    }

    // A script word as a value for a field or an operation argument of the given kind.
    bool valueOf(const ScriptWord& w, FieldKind kind, Value& out) {
        // The order of the tests matters. Quotes come first, so "null", "true" or "5" in quotes
        // stay texts; without quotes they become no value, a bool and a number even where a string
        // is wanted.
        if (w.quoted) {
            out = Value::ofString(w.text);
            return true;
        }
        if (w.text == "null") {
            out = Value::none();
            return true;
        }
        if (w.text == "true" || w.text == "false") {
            out = Value::ofBool(w.text == "true");
            return true;
        }
        double n = 0;
        if (parseNumber(w.text, n)) {
            if (kind == FieldKind::Float)
                out = Value::ofFloat(n);
            else if (std::floor(n) == n && std::fabs(n) < 9.2e18)
                out = Value::ofInt(static_cast<std::int64_t>(n));
            else
                out = Value::ofFloat(n);
            return true;
        }
        // An unquoted word can be an enumeration name or a plain text. This comes before the
        // address lookup, which would report an error for such a word.
        if (kind == FieldKind::Enum || kind == FieldKind::String) {
            out = Value::ofString(w.text);
            return true;
        }
        AddressTarget t;
        if (!resolve(w.text, t)) return false;
        // The address decides between component and object, not the wanted kind; whether the value
        // suits is left to the field's set or to the argument test in call.
        out = t.component ? Value::ofComponent(t.component) : Value::ofObject(t.object);
        return true;
    }

    // The text a label, 3D text or input field shows (the first component with a text).
    bool textOf(Object& o, Component* preferred, std::string& text) {
        // Reads a registered field called "text" and accepts it only if its value is a string. The
        // output is written only on success, so a component that does not match leaves it alone.
        auto fromComponent = [&](Component& c) {
            const ClassInfo* info = engine_->registry.of(c);
            const FieldInfo* f = info ? info->field("text") : nullptr;
            if (!f) return false;
            Value v = f->get(c);
            if (v.kind != Value::Kind::String) return false;
            text = v.s;
            return true;
        };
        // A component named in the address comes first, so a script can pick one of several texts
        // on the same object. If that one has no text, the object's components are tried in order.
        if (preferred && fromComponent(*preferred)) return true;
        for (auto& c : o.components())
            if (fromComponent(*c)) return true;
        return false;
    }

    // --- commands ---
    void store(const std::vector<ScriptWord>& w) {
        // The wide limits fit all three forms; each branch then calls need again with its exact
        // count before it reads a later word.
        if (!need(w, 2, 5, "store fresh | store load FILE | store set KEY int|float|string VALUE")) return;
        PrefStore& s = *engine_->prefs;
        const std::string& what = w[1].text;
        if (what == "fresh") {
            if (!need(w, 2, "store fresh")) return;
            s.deleteAll();
        } else if (what == "load") {
            if (!need(w, 3, "store load FILE")) return;
            std::string doc, err;
            std::string why;
            if (!readFile(resolvePath(w[2].text), PrefStore::kMaxDocumentBytes, doc, why))
                return error("cannot read " + w[2].text + " (" + why + ")");
            if (!s.loadDocument(doc, err)) return error("store document " + w[2].text + ": " + err);
        } else if (what == "set") {
            if (!need(w, 5, "store set KEY int|float|string VALUE")) return;
            const std::string& key = w[2].text;
            const std::string& type = w[3].text;
            double n = 0;
            // Checked before anything is stored. The value's text matters only for the string
            // type, as the numeric types parse it.
            if (!PrefStore::validText(key) || (type == "string" && !PrefStore::validText(w[4].text))) {
                error("store set: the key or the text is not valid UTF-8");
            } else if (type == "string") {
                // An int must be whole and within 32 bits, so the cast below is defined: "3.5"
                // fails the floor test and "3000000000" the upper limit. Such a value falls
                // through to the error at the end, as does a type other than int, float or string.
                s.setString(key, w[4].text);
            } else if (type == "int" && parseNumber(w[4].text, n) && std::floor(n) == n && n >= -2147483648.0 &&
                       n <= 2147483647.0) {
                s.setInt(key, static_cast<int32_t>(n));
            } else if (float f = 0; type == "float" && parseFloat(w[4].text, f)) {
                s.setFloat(key, f);
            } else {
                error("store set: \"" + w[4].text + "\" is not " +
                      (type == "int" ? std::string("an int") : "a " + type));
            }
        } else {
            error("unknown store command \"" + what + "\"");
        }
    }

    void scene(const std::vector<ScriptWord>& w) {
        if (!need(w, 2, "scene NAME | scene FILE.json")) return;
        const std::string& target = w[1].text;
        // The name must be longer than the ending, so ".json" alone is taken as a scene name. Only
        // files go through resolvePath.
        const bool isFile = target.size() > 5 && target.compare(target.size() - 5, 5, ".json") == 0;
        if (isFile)
            engine_->scenes->loadSceneFile(resolvePath(target));
        else
            engine_->scenes->loadScene(target);
        // The switch takes effect at the start of the next frame: play that frame so the
        // scene's creation, start and first frame calls have happened.
        step(1);
        if (!engine_->scenes->lastErrors().empty()) {
            std::string all;
            for (auto& e : engine_->scenes->lastErrors()) all += "\n  " + e;
            error("scene " + target + " did not load:" + all + "\n  (the rest of the script is skipped)");
            // The loop in run tests this before each line. The report is still written after an
            // abort.
            aborted = true;
        }
    }

    void frameTime(const std::vector<ScriptWord>& w) {
        double n = 0;
        if (!need(w, 2, "frame DT")) return;
        // parseNumber has already refused NaN and infinity, so these two comparisons cover the
        // whole range. The lower limit also keeps the divisions by dt_ in run and drive away from
        // zero.
        if (!parseNumber(w[1].text, n) || n < kMinFrame || n > kMaxFrame)
            return error("frame time must be a number from 0.0001 to 10 seconds");
        dt_ = static_cast<float>(n);
    }

    void timeScale(const std::vector<ScriptWord>& w) {
        double n = 0;
        if (!need(w, 2, "timescale S")) return;
        if (!parseNumber(w[1].text, n) || n < 0 || n > kMaxTimeScale)
            return error("time scale must be a number from 0 to 100");
        engine_->world.time().setTimeScale(static_cast<float>(n));
    }

    // A name of the game's settings file for the rest of the script (`setting developer.keys
    // true`), as if the file said so.
    void setting(const std::vector<ScriptWord>& w) {
        if (!need(w, 3, "setting NAME VALUE")) return;
        if (w[1].text.empty()) return error("setting: the name is empty");
        engine_->services.config.set(w[1].text, w[2].text);
    }

    void run(const std::vector<ScriptWord>& w) {
        double seconds = 0;
        if (!need(w, 2, "run SECONDS")) return;
        if (!parseNumber(w[1].text, seconds) || seconds < 0 || seconds > 36000)
            return error("run: seconds must be a number in [0, 36000]");
        // Rounds up so that at least the time asked for is played: at a frame time of 0.25, "run
        // 1.1" gives 4.4 and so 5 frames. The small subtraction keeps a tiny rounding excess over
        // a whole number from adding a frame.
        const double count = std::ceil(seconds / dt_ - 1e-6);
        if (count > kMaxFrames) return error("run: that is more than 10000000 frames at this frame time");
        // "run 0" is allowed and plays no frame.
        step(static_cast<int>(std::max(count, 0.0)));
    }

    void frames(const std::vector<ScriptWord>& w) {
        double n = 0;
        if (!need(w, 2, "frames N")) return;
        if (!parseNumber(w[1].text, n) || n < 0 || std::floor(n) != n || n > kMaxFrames)
            return error("frames: N must be a whole number");
        step(static_cast<int>(n));
    }

    // The vehicle the player drives: the first shown object tagged "Player" with a vehicle
    // controller on it, above it or below it.
    VehicleController* playerVehicle() const {
        // Each tagged object is searched upwards first and downwards only if that finds nothing,
        // before the next tagged object gets its turn.
        for (Object* o : engine_->world.findAllWithTag("Player")) {
            if (auto* v = o->getInParent<VehicleController>()) return v;
            auto below = o->getInChildren<VehicleController>();
            if (!below.empty()) return below.front();
        }
        return nullptr;
    }

    static std::string secondsText(double s) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", s);
        return buf;
    }

    // drive PATH [SECONDS]: the test driver takes the player's vehicle along the route.
    void drive(const std::vector<ScriptWord>& w) {
        constexpr const char* kUsage = "drive PATH [SECONDS] [push TAG...]";
        // After the route and its seconds, "push" and the tags of what the vehicle is to push
        // along (a backhoe's loads) rather than stop for.
        std::size_t words = w.size();
        std::vector<std::string> pushed;
        // Splits the words at an unquoted "push". For "drive Route 60 push Load" words becomes 3
        // and pushed holds "Load"; for "drive Route push Load" words is 2, so no seconds were
        // given. The search starts after the route's name.
        for (std::size_t k = 2; k < w.size(); ++k) {
            if (w[k].text != "push" || w[k].quoted) continue;
            words = k;
            for (std::size_t t = k + 1; t < w.size(); ++t) pushed.push_back(w[t].text);
            if (pushed.empty())
                return error(std::string("drive: push needs the tags of what to push (usage: ") + kUsage +
                             ")");
            break;
        }
        // Only the part before "push" is counted; with the whole line, the tags would be reported
        // as unexpected words.
        if (!need(std::vector<ScriptWord>(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(words)), 2, 3, kUsage))
            return;
        double seconds = 300;
        if (words > 2 && (!parseNumber(w[2].text, seconds) || seconds <= 0 || seconds > 36000))
            return error("drive: seconds must be a number in (0, 36000]");
        // The same rounding as in run: the default 300 s at 0.0166667 s a frame gives 17999.96, so
        // 18000 frames.
        const double count = std::ceil(seconds / dt_ - 1e-6);
        if (count > kMaxFrames) return error("drive: that is more than 10000000 frames at this frame time");
        Object* route = objectAt(w[1].text);
        if (!route) return;
        std::vector<RouteDriver::Waypoint> points;
        std::string err;
        if (!RouteDriver::waypointsOf(*route, points, err)) return error("drive: " + err);
        VehicleController* vehicle = playerVehicle();
        if (!vehicle) return error("drive: no shown object tagged \"Player\" has a vehicle controller");
        RouteDriver driver(engine_->world, *engine_->input, *vehicle, std::move(points));
        driver.setPushed(pushed);
        const char* traceVar = std::getenv("TRUCKGAME_DRIVE_TRACE");
        // Unset, empty and "0" all mean no trace.
        const bool trace = traceVar && *traceVar && std::string(traceVar) != "0";
        // TRUCKGAME_DRIVE_TRACE=0.2: every 0.2 s instead.
        double every = 1;
        // An interval shorter than a frame is raised to one frame. A value that is not a number
        // above zero still turns the trace on, at one line a second; every is set again in the
        // else because parseNumber may have overwritten it.
        if (trace && parseNumber(traceVar, every) && every > 0) every = std::max<double>(every, dt_);
        else every = 1;
        // The interval in whole frames, so that the remainder test in the loop is exact: 0.2 s at
        // 0.0166667 s a frame gives 12, and 1 s gives 60. It is at least 1, as a remainder by zero
        // would never match.
        const double traceFrames = std::max(1.0, std::round(every / dt_));
        // i is the number of frames already played. Each pass first makes sure the vehicle is
        // still the player's, then lets the driver set the controls, and only then plays the frame
        // that acts on them.
        for (double i = 0;; ++i) {
            // A level that ends or restarts may take the vehicle away under the driver (a new one
            // may even be made where the old one was).
            if (!driver.vehicle() || playerVehicle() != driver.vehicle()) {
                driver.lostVehicle();
                driver.release();
                return check(false, "the player's vehicle went away after " +
                                        std::to_string(std::lround(i * dt_)) + " s; " + driver.progress());
            }
            driver.control(dt_);
            // TRUCKGAME_DRIVE_TRACE=1 prints where the driver is every second of game time, to
            // see where an authored route goes wrong.
            if (trace && std::fmod(i, traceFrames) == 0)
                out_ << where() << ": drive: " << secondsText(i * dt_) << " s: " << driver.progress() << "\n";
            // Tested before the limit, so a vehicle that arrives with the last allowed frame still
            // passes.
            if (driver.finished()) return check(true, {});
            if (i >= count) break;
            step(1);
        }
        // Hands off the wheel and the pedals, foot on the handbrake: it does not drive on by itself.
        driver.release();
        check(false, "not standing at the end after " + (words > 2 ? w[2].text : std::string("300")) +
                         " s: " + driver.progress());
    }

    void key(const std::vector<ScriptWord>& w) {
        if (!need(w, 3, "key down|up|press KEY")) return;
        KeyCode k;
        // The name is checked before the word for how to press it, so with both wrong only the key
        // is reported.
        if (!keyFromName(w[2].text, k)) return error("unknown key \"" + w[2].text + "\"");
        const std::string& how = w[1].text;
        if (how == "down") {
            engine_->input->pressKey(k);
        } else if (how == "up") {
            engine_->input->releaseKey(k);
        } else if (how == "press") {
            engine_->input->pressKey(k);
            // Down for the next frame, up for the one after.
            releaseNext_.push_back(k);
        } else {
            error("key: expected down, up or press");
        }
    }

    // Characters typed for the next frame, as the platform's text events bring them: the
    // focused text field takes them (`key press E` then `type e` is the player typing an e).
    void type(const std::vector<ScriptWord>& w) {
        if (!need(w, 2, "type TEXT")) return;
        engine_->input->typeText(w[1].text);
    }

    void axis(const std::vector<ScriptWord>& w) {
        float v = 0;
        if (!need(w, 3, "axis NAME VALUE")) return;
        if (!parseFloat(w[2].text, v)) return error("axis value must be a number within the float range");
        // The value is set once here, and nothing in this class takes it back later; a script that
        // wants the axis at rest sets it to 0.
        engine_->input->holdAxis(w[1].text, v);
    }

    void touch(const std::vector<ScriptWord>& w) {
        double id = 0;
        float x = 0, y = 0;
        if (!need(w, 5, "touch ID down|move|up X Y")) return;
        // Far outside the canvas is still a place a finger can be reported; a million pixels
        // out keeps the screen conversion finite.
        constexpr float kFar = 1e6f;
        // Everything is checked before any touch is sent. The limits on the ID also make its cast
        // to int exact.
        if (!parseNumber(w[1].text, id) || std::floor(id) != id || id < 0 || id > 1000 || !parseFloat(w[3].text, x) ||
            !parseFloat(w[4].text, y) || std::fabs(x) > kFar || std::fabs(y) > kFar)
            return error("touch: ID must be a whole number from 0 to 1000, X and Y numbers within 1000000");
        // Scripts give positions in the canvas's reference coordinates, while the input system
        // wants screen positions.
        Vec3 screen = engine_->ui->referenceToScreen(Vec3(x, y, 0));
        const std::string& phase = w[2].text;
        if (phase == "down")
            engine_->input->touchDown(static_cast<int>(id), screen.x, screen.y);
        else if (phase == "move")
            engine_->input->touchMove(static_cast<int>(id), screen.x, screen.y);
        else if (phase == "up")
            engine_->input->touchUp(static_cast<int>(id), screen.x, screen.y);
        else
            error("touch: expected down, move or up");
    }

    void tap(const std::vector<ScriptWord>& w) {
        if (!need(w, 2, "tap PATH")) return;
        Object* o = objectAt(w[1].text);
        if (!o) return;
        Selectable* control = o->get<Selectable>();
        if (!control) return error("\"" + w[1].text + "\" is not a control");
        // A control that cannot take input ignores the tap, as it would a finger.
        engine_->ui->tap(*control);
    }

    void call(const std::vector<ScriptWord>& w) {
        if (!need(w, 2, 3, "call X.operation [ARG]")) return;
        // Operations of the object itself are tried first; true means the line is dealt with, even
        // if that was by an error message.
        if (callObjectOperation(w)) return;
        Component* c = nullptr;
        std::string name;
        if (!member(w[1].text, c, name)) return;
        const ClassInfo* info = engine_->registry.of(*c);
        const OperationInfo* op = info ? info->operation(name) : nullptr;
        if (!op) return error(std::string(c->typeName()) + " has no operation \"" + name + "\"");
        Value arg;
        if (op->arg == ArgKind::None && w.size() > 2) return error("operation " + name + " takes no argument");
        if (op->arg != ArgKind::None) {
            if (w.size() < 3) return error("operation " + name + " takes a " + argKindName(op->arg) + " argument");
            // The kind steers how valueOf reads the word: a string argument may stand without
            // quotes, and an object argument becomes an address lookup. Int and bool share the
            // last case, since valueOf recognises true and false whatever the kind.
            const FieldKind kind = op->arg == ArgKind::Float ? FieldKind::Float
                                   : op->arg == ArgKind::String ? FieldKind::String
                                   : op->arg == ArgKind::Object ? FieldKind::ObjectRef
                                                                : FieldKind::Int;
            if (!valueOf(w[2], kind, arg)) return;
            // A bool operation also takes a number, as a binding passes a slider's value.
            const bool fits = op->arg == ArgKind::Bool ? arg.kind == Value::Kind::Bool || arg.isNumber()
                                                       : argumentFits(op->arg, arg);
            if (!fits && op->arg == ArgKind::Int)
                return error("operation " + name +
                             " takes an int argument (a whole number from -2147483648 to 2147483647)");
            if (!fits) return error("operation " + name + " takes a " + argKindName(op->arg) + " argument");
        }
        op->call(*c, arg);
    }

    // Operations every object offers (as button bindings do): `call Canvas/Panel.SetActive true`.
    bool callObjectOperation(const std::vector<ScriptWord>& w) {
        const std::string& text = w[1].text;
        const auto dot = text.rfind('.');
        // False here and below means "not mine" and stays silent: call goes on to member, which
        // resolves the same address again and reports what is wrong with it.
        if (dot == std::string::npos || !Binding::isObjectOperation(text.substr(dot + 1))) return false;
        AddressTarget t;
        std::string err;
        // An address that names a component is left to the component's own operations, even if the
        // name is also one of an object.
        if (!resolveAddress(engine_->world, engine_->registry, text.substr(0, dot), t, err) || t.component) return false;
        Object* o = t.referredObject();
        if (!o) return false;
        if (w.size() != 3 || (w[2].text != "true" && w[2].text != "false")) {
            error("SetActive takes true or false");
            // True although it failed: the error is already reported, and call must not go on to
            // look for a component operation.
            return true;
        }
        o->setActive(w[2].text == "true");
        return true;
    }

    void set(const std::vector<ScriptWord>& w) {
        if (!need(w, 3, "set X.field VALUE")) return;
        Component* c = nullptr;
        std::string name;
        if (!member(w[1].text, c, name)) return;
        const ClassInfo* info = engine_->registry.of(*c);
        const FieldInfo* f = info ? info->field(name) : nullptr;
        if (!f) return error(std::string(c->typeName()) + " has no field \"" + name + "\"");
        Value v;
        // The declared kind of the field decides how the word is read: for a float field "3"
        // becomes a float, and for an enumeration an unquoted name is kept as text.
        if (!valueOf(w[2], f->type.kind, v)) return;
        std::string err;
        // The field may still refuse the value; its reason is reported as an error, not as a
        // failed check.
        if (!f->set(*c, v, err)) error("set " + w[1].text + ": " + err);
    }

    void move(const std::vector<ScriptWord>& w) {
        if (!need(w, 3, 6, "move PATH X Y Z [YAW] | move PATH to PATH2")) return;
        Object* o = objectAt(w[1].text);
        if (!o) return;
        // Only the unquoted word chooses this form. The first count let three words through, so
        // the second object's presence is checked here before w[3] is read.
        if (w[2].text == "to" && !w[2].quoted) {
            if (!need(w, 4, "move PATH to PATH2")) return;
            Object* to = objectAt(w[3].text);
            if (!to) return;
            // Takes over both place and rotation of the other object, once; the two are not tied
            // together afterwards.
            o->setPosition(to->position());
            o->setRotation(to->rotation());
            return;
        }
        if (!need(w, 5, 6, "move PATH X Y Z [YAW]")) return;
        float x = 0, y = 0, z = 0, yaw = 0;
        // All numbers are parsed before the object is touched, so a mistyped one does not leave it
        // half moved.
        if (!parseFloat(w[2].text, x) || !parseFloat(w[3].text, y) || !parseFloat(w[4].text, z) ||
            (w.size() > 5 && !parseFloat(w[5].text, yaw)))
            return error("move: X, Y, Z and YAW must be numbers within the float range");
        o->setPosition({x, y, z});
        // Without YAW the object keeps its rotation; with it, the two other angles become zero.
        if (w.size() > 5) o->setEulerAngles({0, yaw, 0});
    }

    void clock(const std::vector<ScriptWord>& w) {
        if (!need(w, 3, "clock set YYYY-MM-DDTHH:MM:SS | clock advance SECONDS | clock zone +HH:MM")) return;
        if (w[1].text == "set") {
            DateTime t;
            if (!DateTime::parse(w[2].text, t)) return error("clock set: expected YYYY-MM-DDTHH:MM:SS");
            engine_->manualClock.set(t);
        } else if (w[1].text == "advance") {
            double s = 0;
            // The clock shows years 1 to 9999; a step past them is a mistake of the script.
            const double from = static_cast<double>(engine_->manualClock.localNow().toSeconds());
            const double last = static_cast<double>(DateTime{9999, 12, 31, 23, 59, 59, 0}.toSeconds());
            // Negative seconds are accepted and turn the clock back, as long as the result stays
            // within the limits.
            if (!parseNumber(w[2].text, s) || from + s < 0 || from + s > last)
                return error("clock advance: seconds must be a number that keeps the clock within the years 1 to 9999");
            engine_->manualClock.advance(s);
        } else if (w[1].text == "zone") {
            // "+03:00", "-05:30", "+00:00": the same moment read in another local time.
            const std::string& z = w[2].text;
            // The length comes first, so the fixed positions after it can be read. The casts to
            // unsigned char are needed because isdigit is undefined for a negative char.
            if (z.size() != 6 || (z[0] != '+' && z[0] != '-') || z[3] != ':' || !std::isdigit((unsigned char)z[1]) ||
                !std::isdigit((unsigned char)z[2]) || !std::isdigit((unsigned char)z[4]) ||
                !std::isdigit((unsigned char)z[5]))
                return error("clock zone: expected +HH:MM or -HH:MM");
            // Hours and minutes become minutes without a sign: "-05:30" gives 5 * 60 + 30 = 330,
            // and the sign makes it -330 when it is handed to the clock.
            const int minutes = ((z[1] - '0') * 10 + (z[2] - '0')) * 60 + (z[4] - '0') * 10 + (z[5] - '0');
            if (minutes > 14 * 60) return error("clock zone: at most 14 hours from UTC");
            engine_->manualClock.setUtcOffset(z[0] == '-' ? -minutes : minutes);
        } else {
            error("clock: expected set, advance or zone");
        }
    }

    void ad(const std::vector<ScriptWord>& w) {
        // Its own check below names the answers, extra words included.
        if (!need(w, 2, w.size(), "ad load-ok|load-fail|reward|close|show-fail")) return;
        const std::string& what = w[1].text;
        AdAnswer answer;
        if (w.size() != 2 || w[1].quoted || !adAnswerFromWord(what, answer))
            return error("ad: expected load-ok, load-fail, reward, close or show-fail");
        // Nothing waiting for this answer is not a mistake of the script: it just goes unheard.
        engine_->ads->answer(answer);
    }

    void expect(const std::vector<ScriptWord>& w) {
        // Only a first screen for the longest form; each check tests its exact count before it
        // reads further words.
        if (!need(w, 2, 5, "expect ...")) return;
        const std::string& what = w[1].text;
        if (what == "store") return expectStore(w);
        if (what == "absent") {
            if (!need(w, 3, "expect absent KEY")) return;
            return check(!engine_->prefs->hasKey(w[2].text), "present");
        }
        if (what == "text") return expectText(w);
        if (what == "ad") {
            // expect ad showing | expect ad none: a full-screen ad on screen or not.
            if (w.size() != 3 || (w[2].text != "showing" && w[2].text != "none"))
                return error("expect ad showing|none");
            const bool showing = engine_->ads->fullScreenShowing();
            return check(showing == (w[2].text == "showing"), showing ? "showing" : "none");
        }
        if (what == "banner") {
            if (w.size() != 3 || (w[2].text != "shown" && w[2].text != "hidden"))
                return error("expect banner shown|hidden");
            const bool shown = engine_->ads->bannerVisible();
            return check(shown == (w[2].text == "shown"), shown ? "shown" : "hidden");
        }
        if (what == "shown" || what == "hidden") {
            if (!need(w, 3, "expect shown|hidden X")) return;
            Object* o = objectAt(w[2].text);
            if (!o) return;
            const bool shownNow = o->activeInHierarchy();
            return check(shownNow == (what == "shown"), shownNow ? "shown" : "hidden");
        }
        if (what == "interactable" || what == "not-interactable") return expectInteractable(w, what == "interactable");
        if (what == "field") return expectField(w);
        if (what == "log") {
            if (!need(w, 3, "expect log \"line\"")) return;
            const auto& lines = Log::instance().lines();
            bool found = false;
            // The whole line must match, and only lines of this script that the log still keeps
            // are searched. The search stops at the first match.
            for (std::size_t i = firstLogLine(); i < lines.size() && !found; ++i) found = lines[i] == w[2].text;
            return check(found, "no such line");
        }
        if (what == "sound") {
            if (!need(w, 3, "expect sound NAME")) return;
            return check(engine_->audio->consumeStarted(w[2].text), "not started");
        }
        if (what == "scene") {
            if (!need(w, 3, "expect scene NAME")) return;
            const std::string active = engine_->scenes->activeSceneName();
            return check(active == w[2].text, active);
        }
        if (what == "count") return expectCount(w);
        if (what == "focus") return expectFocus(w);
        error("unknown check \"" + what + "\"");
    }

    void expectStore(const std::vector<ScriptWord>& w) {
        if (!need(w, 5, "expect store KEY OP VALUE")) return;
        const std::string& key = w[2].text;
        const std::string& op = w[3].text;
        if (!isOperator(op)) return error("unknown comparison \"" + op + "\"");
        PrefStore& s = *engine_->prefs;
        double n = 0;
        // The type in the store decides how the values are compared, not the look of the word in
        // the script. A missing key fails under every operator, "!=" included; "expect absent" is
        // the check for that.
        switch (s.typeOf(key)) {
            case PrefStore::Type::None: return check(false, "absent");
            case PrefStore::Type::Int:
                // A quoted value is a text and never matches a number: with an int 5 in the store,
                // == "5" fails. This is a failed check and not an error, since the store simply
                // holds another type; the message names the type.
                if (w[4].quoted || !parseNumber(w[4].text, n))
                    return check(false, std::to_string(s.getInt(key)) + " (an int)");
                return check(compareNumbers(s.getInt(key), op, n, false), std::to_string(s.getInt(key)));
            case PrefStore::Type::Float:
                if (w[4].quoted || !parseNumber(w[4].text, n)) return check(false, floatText(s.getFloat(key)) + " (a float)");
                // Floats are compared with the slack, ints above exactly.
                return check(compareNumbers(s.getFloat(key), op, n, true), floatText(s.getFloat(key)));
            case PrefStore::Type::String:
                return check(compareTexts(s.getString(key), op, w[4].text), "\"" + s.getString(key) + "\"");
        }
    }

    void expectText(const std::vector<ScriptWord>& w) {
        if (!need(w, 5, "expect text X OP \"text\"")) return;
        AddressTarget t;
        if (!resolve(w[2].text, t)) return;
        Object* o = t.referredObject();
        if (!o) return error("\"" + w[2].text + "\" names no object");
        if (!isOperator(w[3].text)) return error("unknown comparison \"" + w[3].text + "\"");
        std::string text;
        // The component, if the address names one, is passed as the preferred source of the text.
        // An object that shows no text at all is an error rather than a failed check.
        if (!textOf(*o, t.referredComponent(), text)) return error("\"" + w[2].text + "\" shows no text");
        check(compareTexts(text, w[3].text, w[4].text), "\"" + text + "\"");
    }

    // expect focus X | expect focus none: the control the keys and the pad are on.
    void expectFocus(const std::vector<ScriptWord>& w) {
        if (!need(w, 3, "expect focus X|none")) return;
        Selectable* focus = engine_->ui->keyFocus();
        const std::string actual = focus ? focus->object().path() : "none";
        // In quotes, "none" is looked up as an address, so an object of that name can still be
        // checked.
        if (w[2].text == "none" && !w[2].quoted) return check(focus == nullptr, actual);
        Object* o = objectAt(w[2].text);
        if (!o) return;
        // Compares the objects, so any address that leads to the focused control's object will do.
        // With no focus the check fails.
        check(focus && &focus->object() == o, actual);
    }

    void expectInteractable(const std::vector<ScriptWord>& w, bool wanted) {
        if (!need(w, 3, "expect interactable|not-interactable X")) return;
        AddressTarget t;
        if (!resolve(w[2].text, t)) return;
        Object* o = t.referredObject();
        if (!o) return error("\"" + w[2].text + "\" names no object");
        // The first component with a field of this name decides, whatever its class; the others
        // are not asked.
        for (auto& c : o->components()) {
            const ClassInfo* info = engine_->registry.of(*c);
            const FieldInfo* f = info ? info->field("interactable") : nullptr;
            if (!f) continue;
            const bool on = f->get(*c).b;
            return check(on == wanted, on ? "interactable" : "not interactable");
        }
        error("\"" + w[2].text + "\" has no control");
    }

    void expectField(const std::vector<ScriptWord>& w) {
        if (!need(w, 5, "expect field X.field OP VALUE")) return;
        Component* c = nullptr;
        std::string name;
        if (!member(w[2].text, c, name)) return;
        const ClassInfo* info = engine_->registry.of(*c);
        const FieldInfo* f = info ? info->field(name) : nullptr;
        if (!f) return error(std::string(c->typeName()) + " has no field \"" + name + "\"");
        const std::string& op = w[3].text;
        if (!isOperator(op)) return error("unknown comparison \"" + op + "\"");
        const Value actual = f->get(*c);
        const ScriptWord& want = w[4];
        double n = 0;
        // The kind of the value read now decides the comparison, not the declared type of the
        // field.
        switch (actual.kind) {
            case Value::Kind::Bool:
                // A bool has no order, so only == and != can pass; any other operator fails the
                // check whatever the values are.
                if (want.text != "true" && want.text != "false") return check(false, actual.toString());
                return check(compareTexts(actual.toString(), op, want.text) && (op == "==" || op == "!="),
                             actual.toString());
            case Value::Kind::Int:
            case Value::Kind::Float:
                // A text against a number fails unless the field is an enumeration, whose number
                // is turned into its name for the comparison. A number in the script compares with
                // the enumeration's number in the usual way. A value without a name fails and
                // shows its number.
                if (want.quoted || !parseNumber(want.text, n)) {
                    // An enumeration compares by name too.
                    if (f->type.kind == FieldKind::Enum && f->type.enumInfo) {
                        const std::string* nm = f->type.enumInfo->nameOf(static_cast<int>(actual.i));
                        return check(nm && compareTexts(*nm, op, want.text), nm ? *nm : actual.toString());
                    }
                    return check(false, actual.toString());
                }
                // The kind actually held decides about the slack, so ints are compared exactly.
                return check(compareNumbers(actual.number(), op, n, actual.kind == Value::Kind::Float),
                             actual.toString());
            case Value::Kind::String:
                return check(compareTexts(actual.s, op, want.text), "\"" + actual.s + "\"");
            case Value::Kind::Object:
            case Value::Kind::Component: {
                // Both sides are brought down to an object, so a field that holds a component
                // equals the address of its object, or of another component on the same object. An
                // empty reference becomes null and matches the word null.
                Object* have = actual.kind == Value::Kind::Object ? actual.object
                               : actual.component                ? &actual.component->object()
                                                                 : nullptr;
                Object* expected = nullptr;
                if (want.text != "null") {
                    AddressTarget t;
                    if (!resolve(want.text, t)) return;
                    expected = t.referredObject();
                }
                const bool same = have == expected;
                // References have no order either: an operator other than == and != fails.
                return check(op == "==" ? same : op == "!=" ? !same : false, have ? have->path() : "null");
            }
            default:
                return check(compareTexts(actual.toString(), op, want.text), actual.toString());
        }
    }

    void expectCount(const std::vector<ScriptWord>& w) {
        if (!need(w, 5, "expect count @TAG OP N")) return;
        const std::string& tag = w[2].text;
        // The sign must be followed by at least one character, as the tag is what is left after it
        // is cut off.
        if (tag.size() < 2 || tag[0] != '@') return error("expect count needs @TAG");
        double n = 0;
        if (!isOperator(w[3].text) || !parseNumber(w[4].text, n)) return error("expect count @TAG OP N");
        const auto count = engine_->world.findAllWithTag(tag.substr(1)).size();
        // No object with the tag is a count of 0 and not an error, so a script can check that all
        // of them are gone.
        check(compareNumbers(static_cast<double>(count), w[3].text, n, false), std::to_string(count));
    }

    std::unique_ptr<Engine> engine_;
    std::string file_;
    std::string dir_;
    std::ostream& out_;
    const ScriptLine* line_ = nullptr;
    // Seconds per frame, one sixtieth unless the script's "frame" command changes it; used by
    // every frame played and every conversion from seconds to frames.
    float dt_ = 0.0166667f;
    // Counts all lines ever written to the log, dropped ones included, so it is no index into the
    // kept lines; firstLogLine converts it.
    std::size_t logStart_ = 0;
    // Keys given by "key press" since the last played frame; step moves them to the list below
    // when a frame ends.
    std::vector<KeyCode> releaseNext_;
    // Keys that step releases at the end of the next frame it plays.
    std::vector<KeyCode> releaseAfterFrame_;
    // The printed messages of failed checks and of errors alike, in the order they arose, kept for
    // the report.
    std::vector<std::string> failures_;
};

}  // namespace

ScenarioRunner::Outcome ScenarioRunner::run(const std::string& file, std::ostream& out,
                                            const std::string& report) {
    Outcome o;
    std::string text;
    std::string why;
    // A script that cannot be read or parsed counts as one error and ends here: no engine is made
    // and no report is written.
    if (!readFile(file, ScenarioRunner::kMaxScriptBytes, text, why)) {
        out << file << ": error: cannot read the script (" << why << ")\n";
        o.errors = 1;
        return o;
    }
    std::vector<ScriptLine> lines;
    std::string err;
    // The whole script is parsed before its first line runs, so a malformed line near the end
    // stops it from starting at all.
    if (!parseScript(text, lines, err)) {
        out << file << ": error: " << err << "\n";
        o.errors = 1;
        return o;
    }
    // The factory is called once per script, and the Session owns the engine it returns until this
    // function ends.
    Session session(factory_(), file, out);
    for (const auto& line : lines) {
        if (session.aborted) break;
        session.runLine(line);
    }
    if (!report.empty()) session.writeReport(report);
    return session.outcome;
}

namespace {

// The scripts to run for what the command line names: a file as it is, a folder as the ".txt"
// files in it and in its folders, in byte order of their paths. A folder without scripts, or
// one that cannot be read, is an error of its own: a run must never pass for want of scripts.
std::vector<std::string> scriptsOf(const std::vector<std::string>& given, std::ostream& out, int& errors) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const std::string& g : given) {
        std::error_code ec;
        // A path that does not exist is no directory either, so it is kept as a file and run
        // reports that it cannot be read.
        if (!fs::is_directory(g, ec)) {
            files.push_back(g);
            continue;
        }
        std::vector<std::string> found;
        // The overloads with an error code do not throw. A folder that cannot be opened yields the
        // end iterator, and a failure on the way ends the loop; scripts found before it are still
        // kept and run.
        for (fs::recursive_directory_iterator it(g, ec), end; !ec && it != end; it.increment(ec)) {
            // Has a code of its own, so an entry whose type cannot be read is skipped without
            // ending the walk as a failure of ec would.
            std::error_code kind;
            if (it->path().extension() == ".txt" && it->is_regular_file(kind))
                found.push_back(it->path().string());
        }
        if (ec) {
            out << g << ": error: cannot read the folder: " << ec.message() << "\n";
            ++errors;
        } else if (found.empty()) {
            out << g << ": error: no scenario scripts (.txt files) in the folder\n";
            ++errors;
        }
        // The order of a directory walk is unspecified, and sorting makes runs repeatable. Each
        // folder is sorted by itself, so the order of the arguments is kept, and a script named
        // twice runs twice.
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

}  // namespace

int ScenarioRunner::runAll(const std::vector<std::string>& given, std::ostream& out,
                           const std::string& report) {
    Outcome total;
    // scriptsOf adds its own errors to the total, so a bad folder makes the run fail even if all
    // the scripts found elsewhere pass.
    const std::vector<std::string> files = scriptsOf(given, out, total.errors);
    // Reached with an empty list of arguments; a folder without scripts has already been counted,
    // and the second test avoids another message for it.
    if (files.empty() && total.errors == 0) {
        out << "error: no scenario scripts to run\n";
        ++total.errors;
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string path = report;
        // With several scripts each report gets a number, so that a later one does not overwrite
        // an earlier: "out.json" becomes "out.json.1", "out.json.2" and so on. An empty name must
        // stay empty, because run takes it to mean no report.
        if (!report.empty() && files.size() > 1) path = report + "." + std::to_string(i + 1);
        Outcome o = run(files[i], out, path);
        total.passed += o.passed;
        total.failed += o.failed;
        total.errors += o.errors;
    }
    if (total.errors) out << total.errors << " error(s)\n";
    out << total.passed << " passed, " << total.failed << " failed\n";
    // The exit code for the command line: 0 only if the total of all scripts is in order.
    return total.ok() ? 0 : 1;
}

}  // namespace host
