// Every authored screen at the three phone and tablet shapes: what a panel shows at once
// (buttons, labels, panels inside it) never overlaps and stays on the screen. Panels that are
// hidden when the scene starts (menus, dialogs, alternate texts) are checked on their own, as
// they are shown one at a time. Rectangles come from the engine's own layout. On a phone and a
// tablet, in CSS pixels: controls a finger can take, texts that read, driving controls that
// cover no other control, and panels titled apart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

#include "game/GameSetup.h"
#include "host/Engine.h"
#include "host/Input.h"
#include "host/Log.h"
#include "host/Object.h"
#include "host/PrefStore.h"
#include "host/World.h"
#include "host/scene/SceneManager.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/Label.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Selectable.h"
#include "host/vehicle/DrivingControls.h"
#include "host/vehicle/SteeringWheel.h"

namespace {

namespace fs = std::filesystem;

struct Shape {
    const char* name;
    int width, height;
};
constexpr Shape kShapes[] = {
    {"16:9 (1920x1080)", 1920, 1080}, {"4:3 (1440x1080)", 1440, 1080}, {"19.5:9 (2340x1080)", 2340, 1080}};

// Half a canvas unit of slack: neighbours that share an edge do not overlap.
constexpr float kSlack = 0.5f;

struct Item {
    const host::Object* object;
    host::UiRect rect;
};

bool isControl(const host::Object& o) {
    return o.get<host::Selectable>() != nullptr;
}

bool hasShownChildren(const host::Object& o) {
    return std::any_of(o.children().begin(), o.children().end(), [](const std::unique_ptr<host::Object>& c) {
        return c->activeSelf() && !c->get<host::Canvas>();
    });
}

bool hasControlBelow(const host::Object& o) {
    return std::any_of(o.children().begin(), o.children().end(), [](const std::unique_ptr<host::Object>& c) {
        return isControl(*c) || hasControlBelow(*c);
    });
}

// An earlier sibling centred on the same point: only one of them is shown at a time.
bool isAlternate(const host::Object& parent, const host::Object& o, const host::UiRect& r) {
    for (const auto& sibling : parent.children()) {
        if (sibling.get() == &o) return false;
        const host::Vec3 a = host::uiRectOf(*sibling).center(), b = r.center();
        if (std::fabs(a.x - b.x) < kSlack && std::fabs(a.y - b.y) < kSlack) return true;
    }
    return false;
}

// A dialog (a panel over a quarter of the screen or more) is shown over the screen below it,
// not beside it: it is checked on its own.
bool isDialog(const host::UiRect& r, const host::UiRect& canvas) {
    return r.width * r.height >= 0.25f * canvas.width * canvas.height;
}

// A control says what it does: a text on it or below it, or a picture.
bool saysWhatItIs(const host::Object& o) {
    if (const auto* label = o.get<host::Label>(); label && !label->text.empty()) return true;
    if (const auto* image = o.get<host::Image>(); image && !image->sprite.empty()) return true;
    return std::any_of(o.children().begin(), o.children().end(), [](const std::unique_ptr<host::Object>& c) {
        return c->activeSelf() && saysWhatItIs(*c);
    });
}

// A colour swatch of the paint shop: its colour is what it says.
bool isSwatch(const host::Object& o) {
    static const std::regex swatch(R"(.*/Paint/Colour\d+)");
    return std::regex_match(o.path(), swatch);
}

// Checks one scene at one shape and collects failures as text.
class LayoutCheck {
public:
    // Alone, a template does not know where a scene puts it: only its overlaps are checked.
    LayoutCheck(std::string scene, const Shape& shape, bool placed)
        : scene_(std::move(scene)), shape_(shape), placed_(placed) {}

    // A shown canvas draws on the same screen as the shown canvases checked before it, so what
    // it shows is also checked against what they show.
    void canvas(const host::Object& root) {
        const host::Canvas* c = root.get<host::Canvas>();
        canvasRect_ = c->rect();
        // A hidden canvas, or one drawn over the rest (a notice, a panel of its own), is a
        // screen of its own.
        if (!root.activeInHierarchy() || c->sortOrder > 0) {
            layer(root);
            return;
        }
        std::vector<Item> items;
        collect(root, items);
        for (const Item& item : items) {
            if (placed_) onScreen(item);
            // Canvases of one screen share the reference size, so their rectangles compare; a
            // strip of one canvas that holds a control of another is its background.
            for (const Item& other : screen_)
                if (!holds(other, item) && !holds(item, other)) overlap(other, item);
        }
        screen_.insert(screen_.end(), items.begin(), items.end());
        for (std::size_t i = 0; i < items.size(); ++i)
            for (std::size_t j = i + 1; j < items.size(); ++j) overlap(items[i], items[j]);
    }

    const std::vector<std::string>& failures() const { return failures_; }

private:
    // The items of one panel, shown together; hidden panels below it are layers of their own.
    void layer(const host::Object& panel) {
        std::vector<Item> items;
        collect(panel, items);
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (placed_) onScreen(items[i]);
            for (std::size_t j = i + 1; j < items.size(); ++j) overlap(items[i], items[j]);
        }
    }

    void collect(const host::Object& parent, std::vector<Item>& items) {
        for (const auto& child : parent.children()) {
            const host::Object& o = *child;
            if (o.get<host::Canvas>()) continue;  // a canvas of its own is checked as one
            const host::UiRect r = host::uiRectOf(o);
            const bool panel = o.get<host::Image>() && hasShownChildren(o) && !isControl(o);
            if (!o.activeSelf()) {
                if (!o.children().empty() && !isControl(o)) layer(o);
                // A hidden display (a clock, a message) is shown beside what is there, unless
                // it takes input (a dialog, checked as a layer of its own) or is an alternate
                // of a sibling in the same place (another star count, the next page).
                const bool display = (o.get<host::Label>() || o.get<host::Image>()) && !isControl(o) &&
                                     !hasControlBelow(o) && !isDialog(r, canvasRect_);
                if (display && !isAlternate(parent, o, r)) items.push_back({&o, r});
                continue;
            }
            if (isControl(o)) {
                items.push_back({&o, r});
                if (o.get<host::Button>() && !saysWhatItIs(o) && !isSwatch(o))
                    fail(o.path() + " shows no word and no picture");
            } else if (panel) {
                if (!isDialog(r, canvasRect_)) items.push_back({&o, r});
                layer(o);
            } else if (o.get<host::Label>()) {
                items.push_back({&o, r});
            } else if (!o.get<host::Image>()) {
                collect(o, items);  // a plain group: its children share the panel
            }
        }
    }

    // `inner` lies within `outer`, a strip or frame that is not a control itself.
    static bool holds(const Item& outer, const Item& inner) {
        const host::UiRect& a = outer.rect;
        const host::UiRect& b = inner.rect;
        return outer.object->get<host::Image>() && !isControl(*outer.object) && b.x >= a.x - kSlack &&
               b.y >= a.y - kSlack && b.x + b.width <= a.x + a.width + kSlack &&
               b.y + b.height <= a.y + a.height + kSlack;
    }

    void onScreen(const Item& item) {
        const host::UiRect& r = item.rect;
        const host::UiRect& c = canvasRect_;
        if (r.x < c.x - kSlack || r.y < c.y - kSlack || r.x + r.width > c.x + c.width + kSlack ||
            r.y + r.height > c.y + c.height + kSlack)
            fail(item.object->path() + " leaves the screen (" + text(r) + " on a canvas of " + text(c) + ")");
    }

    void overlap(const Item& a, const Item& b) {
        const float w =
            std::min(a.rect.x + a.rect.width, b.rect.x + b.rect.width) - std::max(a.rect.x, b.rect.x);
        const float h =
            std::min(a.rect.y + a.rect.height, b.rect.y + b.rect.height) - std::max(a.rect.y, b.rect.y);
        if (w > kSlack && h > kSlack)
            fail(a.object->path() + " " + text(a.rect) + " overlaps " + b.object->path() + " " +
                 text(b.rect));
    }

    static std::string text(const host::UiRect& r) {
        std::ostringstream s;
        s << "[" << r.x << ", " << r.y << " " << r.width << "x" << r.height << "]";
        return s.str();
    }

    void fail(const std::string& what) { failures_.push_back(scene_ + " at " + shape_.name + ": " + what); }

    std::string scene_;
    Shape shape_;
    bool placed_;
    std::vector<Item> screen_;
    host::UiRect canvasRect_;
    std::vector<std::string> failures_;
};

void rootCanvases(const host::Object& o, std::vector<const host::Object*>& out) {
    if (o.get<host::Canvas>() && host::rootCanvasOf(o) == o.get<host::Canvas>()) out.push_back(&o);
    for (const auto& c : o.children()) rootCanvases(*c, out);
}

// Loads a scene file and checks all of its canvases at every shape.
std::vector<std::string> checkScene(const std::string& file, const std::string& label, bool placed = true) {
    auto engine = game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR);
    if (!engine->scenes->loadSceneFile(file)) return {label + ": does not load"};
    engine->frame(0.02f);
    std::vector<std::string> failures;
    for (const Shape& shape : kShapes) {
        engine->input->setScreenSize(shape.width, shape.height);
        std::vector<const host::Object*> canvases;
        for (const auto& r : engine->world.roots()) rootCanvases(*r, canvases);
        LayoutCheck check(label, shape, placed);
        for (const host::Object* c : canvases) check.canvas(*c);
        failures.insert(failures.end(), check.failures().begin(), check.failures().end());
    }
    return failures;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string report(const std::vector<std::string>& failures) {
    std::string out;
    for (const std::string& f : failures) out += "  " + f + "\n";
    return out;
}

const fs::path kScenes = fs::path(TRUCKGAME_SOURCE_DIR) / "scenes";

// Faults already known in screens that other work is rebuilding, as patterns over the
// failure text without its shape and rectangles. Each must still be seen, so a mended one is
// struck from the list rather than left to hide a new fault.
const std::vector<const char*> kKnown = {};

// The failure without its shape and rectangles: "scene: path overlaps path".
std::string plain(const std::string& failure) {
    static const std::regex shape(R"( at [0-9.:]+ \([0-9x]+\))"),
        rect(R"( \(?\[[^\]]*\]( on a canvas of \[[^\]]*\]\))?)");
    return std::regex_replace(std::regex_replace(failure, shape, ""), rect, "");
}

// Takes the known faults out of `failures` and reports the known ones that were not seen.
std::vector<std::string> withoutKnown(std::vector<std::string>& failures) {
    std::vector<std::string> stale;
    for (const char* known : kKnown) {
        const std::regex pattern(known);
        const auto before = failures.size();
        failures.erase(
            std::remove_if(failures.begin(), failures.end(),
                           [&](const std::string& f) { return std::regex_match(plain(f), pattern); }),
            failures.end());
        if (failures.size() == before) stale.push_back(known);
    }
    return stale;
}

TEST(LayoutTest, EveryAuthoredSceneReadsAtEveryShape) {
    host::Log::instance().setEcho(false);
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(kScenes))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    // The test level the level scenarios play carries the panels of a level too.
    files.push_back(kScenes / "test" / "parking.json");
    std::vector<std::string> failures;
    for (const fs::path& f : files) {
        auto found = checkScene(f.string(), fs::relative(f, kScenes).generic_string());
        failures.insert(failures.end(), found.begin(), found.end());
    }
    const std::vector<std::string> mended = withoutKnown(failures);
    EXPECT_TRUE(failures.empty()) << report(failures);
    EXPECT_TRUE(mended.empty()) << "known faults no longer seen (strike them from the list):\n"
                                << report(mended);
}

// A finger on a phone or a tablet: every control it taps at least 44x44 CSS pixels, every
// text at least 11 CSS pixels (its font size), and no two panels of a scene with the same
// title. Sizes in CSS pixels: the screen's pixels over the device's pixel ratio.
struct TouchScreen {
    const char* name;
    int cssWidth, cssHeight;
    float pixelRatio;
};
constexpr TouchScreen kTouchScreens[] = {{"phone 915x412 at 2.6", 915, 412, 2.6f},
                                         {"tablet 1180x820 at 2", 1180, 820, 2.0f}};
constexpr float kFingerCss = 44;
constexpr float kTextCss = 11;

// A panel's title: the first text directly on it.
std::string titleOf(const host::Object& panel) {
    for (const auto& c : panel.children())
        if (const auto* label = c->get<host::Label>();
            label && !label->text.empty() && !c->get<host::Selectable>())
            return label->text;
    return "";
}

void touchCheck(const host::Object& o, const std::string& scene, const TouchScreen& screen, float cssPerUnit,
                std::map<std::string, std::string>& titles, std::vector<std::string>& failures) {
    const std::string where = scene + " at " + screen.name + ": " + o.path();
    const host::UiRect r = host::uiRectOf(o);
    const float w = r.width * cssPerUnit, h = r.height * cssPerUnit;
    auto size = [](float a, float b) {
        std::ostringstream t;
        t.precision(3);
        t << a << "x" << b;
        return t.str();
    };
    if (o.get<host::Selectable>() && (w < kFingerCss - 0.05f || h < kFingerCss - 0.05f))
        failures.push_back(where + " is a control of " + size(w, h) + " CSS px (a finger needs 44x44)");
    if (const auto* label = o.get<host::Label>(); label && !label->text.empty()) {
        const float font =
            static_cast<float>(label->bestFit ? label->minFontSize : label->fontSize) * cssPerUnit;
        if (font < kTextCss - 0.05f) {
            std::ostringstream t;
            t.precision(3);
            t << font;
            failures.push_back(where + " is a text of " + t.str() + " CSS px (at least 11)");
        }
    }
    // A panel of the screen that takes the player's taps (a dialog, a menu) says what it holds.
    const bool panel = o.get<host::Image>() && !o.get<host::Selectable>() && o.parent() &&
                       o.parent()->get<host::Canvas>() && hasControlBelow(o);
    const std::string title = panel ? titleOf(o) : "";
    if (std::any_of(title.begin(), title.end(),
                    [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)); })) {
        auto [it, fresh] = titles.emplace(title, o.path());
        if (!fresh && it->second != o.path())
            failures.push_back(where + " is titled \"" + title + "\" as " + it->second + " is");
    }
    for (const auto& c : o.children())
        if (!c->get<host::Canvas>() || host::rootCanvasOf(*c) != c->get<host::Canvas>())
            touchCheck(*c, scene, screen, cssPerUnit, titles, failures);
}

std::string rectText(const host::UiRect& r) {
    std::ostringstream s;
    s << "[" << r.x << ", " << r.y << " " << r.width << "x" << r.height << "]";
    return s.str();
}

// The driving controls (pedals, buttons, the wheel; one steering is shown, the player's
// choice) are over the level at once: none may cover another control shown with them.
void drivingControlsCheck(const host::Object& canvas, const std::string& scene, const TouchScreen& screen,
                          std::vector<std::string>& failures) {
    std::vector<const host::Object*> driving, others;
    std::function<void(const host::Object&, bool)> walk = [&](const host::Object& o, bool inDriving) {
        const bool here = inDriving || o.get<host::DrivingControls>();
        if (o.get<host::Canvas>() && &o != &canvas) return;
        if (here && (o.get<host::Selectable>() || o.get<host::SteeringWheel>())) driving.push_back(&o);
        if (!here && o.get<host::Selectable>() && o.activeInHierarchy()) others.push_back(&o);
        for (const auto& c : o.children()) walk(*c, here);
    };
    walk(canvas, false);
    for (const host::Object* d : driving)
        for (const host::Object* o : others) {
            const host::UiRect a = host::uiRectOf(*d), b = host::uiRectOf(*o);
            const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
            const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
            if (w > kSlack && h > kSlack)
                failures.push_back(scene + " at " + screen.name + ": " + d->path() + " " + rectText(a) +
                                   " covers " + o->path() + " " + rectText(b));
        }
}

std::vector<std::string> checkTouch(const std::string& file, const std::string& label) {
    auto engine = game::makeEngine(std::make_unique<host::MemoryStoreBackend>(), TRUCKGAME_SOURCE_DIR);
    if (!engine->scenes->loadSceneFile(file)) return {label + ": does not load"};
    engine->frame(0.02f);
    std::vector<std::string> failures;
    for (const TouchScreen& screen : kTouchScreens) {
        engine->input->setScreenSize(static_cast<int>(std::lround(screen.cssWidth * screen.pixelRatio)),
                                     static_cast<int>(std::lround(screen.cssHeight * screen.pixelRatio)));
        std::vector<const host::Object*> canvases;
        for (const auto& r : engine->world.roots()) rootCanvases(*r, canvases);
        for (const host::Object* c : canvases) {
            std::map<std::string, std::string> titles;
            const float cssPerUnit = c->get<host::Canvas>()->scaleFactor() / screen.pixelRatio;
            for (const auto& child : c->children())
                touchCheck(*child, label, screen, cssPerUnit, titles, failures);
            drivingControlsCheck(*c, label, screen, failures);
        }
    }
    return failures;
}

// The failure without its screen and sizes: "scene: path is a control".
std::string plainTouch(const std::string& failure) {
    static const std::regex screen(R"( at (phone|tablet) [0-9x.]+ at [0-9.]+)"),
        size(R"( of [0-9.x]+ CSS px.*)");
    return std::regex_replace(std::regex_replace(failure, screen, ""), size, "");
}

// Touch faults still to mend (tests/game/touch-known.txt), each as "scene: path is ...".
std::vector<std::string> knownTouchFaults() {
    std::ifstream in(fs::path(TRUCKGAME_SOURCE_DIR) / "tests" / "game" / "touch-known.txt");
    std::vector<std::string> known;
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(": ");
        if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
        std::stringstream scenes(line.substr(0, colon));
        for (std::string scene; std::getline(scenes, scene, ',');)
            known.push_back(scene + line.substr(colon));
    }
    return known;
}

TEST(LayoutTest, EveryControlTakesAFingerAndEveryTextReadsOnAPhoneAndATablet) {
    host::Log::instance().setEcho(false);
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(kScenes))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    files.push_back(kScenes / "test" / "parking.json");
    std::vector<std::string> failures;
    for (const fs::path& f : files) {
        auto found = checkTouch(f.string(), fs::relative(f, kScenes).generic_string());
        failures.insert(failures.end(), found.begin(), found.end());
    }
    const std::vector<std::string> known = knownTouchFaults();
    ASSERT_TRUE(fs::exists(fs::path(TRUCKGAME_SOURCE_DIR) / "tests" / "game" / "touch-known.txt"));
    std::vector<std::string> stale;
    for (const std::string& k : known) {
        const auto before = failures.size();
        failures.erase(std::remove_if(failures.begin(), failures.end(),
                                      [&](const std::string& f) { return plainTouch(f) == k; }),
                       failures.end());
        if (failures.size() == before) stale.push_back(k);
    }
    EXPECT_TRUE(failures.empty()) << failures.size() << " touch faults:\n" << report(failures);
    EXPECT_TRUE(stale.empty()) << "known touch faults no longer seen (strike them from the list):\n"
                               << report(stale);
}

// A UI template is checked alone on a canvas; one that needs the scene around it (references
// outside itself) is checked in the scenes that carry it, so one of them must.
TEST(LayoutTest, EveryUiTemplateReadsAtEveryShape) {
    host::Log::instance().setEcho(false);
    std::string carried;
    for (const fs::path& folder : {kScenes, kScenes / "test"})
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().extension() == ".json") carried += readAll(e.path());
    const fs::path tmp = fs::temp_directory_path() / ("layout-test-" + std::to_string(::getpid()));
    fs::create_directories(tmp);
    std::vector<std::string> failures;
    int alone = 0;
    for (const auto& e : fs::recursive_directory_iterator(kScenes / "templates")) {
        if (e.path().extension() != ".json") continue;
        const std::string body = readAll(e.path());
        if (body.find("\"rect\"") == std::string::npos) continue;
        std::string name = fs::relative(e.path(), kScenes / "templates").replace_extension().generic_string();
        const fs::path wrapper = tmp / "wrapper.json";
        std::ofstream(wrapper) << R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
            "children": [{"template": ")"
                               << name << R"("}]}]})";
        auto found = checkScene(wrapper.string(), "template " + name, false);
        if (found.size() == 1 && found[0].find("does not load") != std::string::npos) {
            if (carried.find("\"template\": \"" + name + "\"") == std::string::npos)
                failures.push_back("template " + name + " needs a scene around it but no scene carries it");
            continue;
        }
        ++alone;
        failures.insert(failures.end(), found.begin(), found.end());
    }
    fs::remove_all(tmp);
    EXPECT_GT(alone, 0);
    EXPECT_TRUE(failures.empty()) << report(failures);
}

}  // namespace
