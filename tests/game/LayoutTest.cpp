// Every authored screen at the three phone and tablet shapes: what a panel shows at once
// (buttons, labels, panels inside it) never overlaps and stays on the screen. Panels that are
// hidden when the scene starts (menus, dialogs, alternate texts) are checked on their own, as
// they are shown one at a time. Rectangles come from the engine's own layout.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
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
