/*
 * Turns key, mouse, touch and text events into input state that holds still for a frame. Event
 * calls add to pending queues and totals, and beginFrame() latches them once per frame number into
 * what the getters read. A key or finger gets only as many changes as one frame can show; the rest
 * wait, in order, for later frames. Mouse position, screen size and held axes skip this and apply
 * at once. The name tables in front turn key names and numbers into key codes for fields and
 * callers.
 */
#include "host/Input.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

namespace host {

namespace {

EnumInfo buildKeyNames() {
    EnumInfo info;
    info.name = "key";
    auto add = [&](const std::string& n, KeyCode k) { info.values.emplace_back(n, static_cast<int>(k)); };
    add("None", KeyCode::None);
    // These loops count up from the first enumerator, so KeyCode must number A to Z, Alpha0 to
    // Alpha9 and F1 to F12 without gaps: i = 2 gives "C" with the code of A plus 2.
    for (int i = 0; i < 26; ++i)
        add(std::string(1, static_cast<char>('A' + i)),
            static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i));
    for (int i = 0; i < 10; ++i)
        add("Alpha" + std::to_string(i), static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i));
    // A second name for the same codes: "7" and "Alpha7" are one key.
    for (int i = 0; i < 10; ++i)
        add(std::to_string(i), static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i));
    add("Space", KeyCode::Space);
    add("Escape", KeyCode::Escape);
    add("Return", KeyCode::Return);
    add("Backspace", KeyCode::Backspace);
    add("Tab", KeyCode::Tab);
    add("Delete", KeyCode::Delete);
    add("UpArrow", KeyCode::UpArrow);
    add("DownArrow", KeyCode::DownArrow);
    add("LeftArrow", KeyCode::LeftArrow);
    add("RightArrow", KeyCode::RightArrow);
    add("Insert", KeyCode::Insert);
    add("Home", KeyCode::Home);
    add("End", KeyCode::End);
    add("PageUp", KeyCode::PageUp);
    add("PageDown", KeyCode::PageDown);
    for (int i = 0; i < 12; ++i)
        add("F" + std::to_string(i + 1), static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i));
    add("RightShift", KeyCode::RightShift);
    add("LeftShift", KeyCode::LeftShift);
    add("RightControl", KeyCode::RightControl);
    add("LeftControl", KeyCode::LeftControl);
    add("RightAlt", KeyCode::RightAlt);
    add("LeftAlt", KeyCode::LeftAlt);
    add("Mouse0", KeyCode::Mouse0);
    add("Mouse1", KeyCode::Mouse1);
    add("Mouse2", KeyCode::Mouse2);
    return info;
}

// Makes spellings comparable: "Left Shift", "left_shift" and "LEFT-SHIFT" all become "leftshift".
// Only ASCII letters are lowered; other bytes pass unchanged.
std::string squeeze(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c == ' ' || c == '-' || c == '_') continue;
        out.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return out;
}

const std::unordered_map<std::string, int>& squeezedNames() {
    static const std::unordered_map<std::string, int> table = [] {
        std::unordered_map<std::string, int> t;
        // emplace keeps the first entry for a spelling, so the aliases added below cannot displace
        // a real key name.
        for (auto& [n, v] : keyCodeNames().values) t.emplace(squeeze(n), v);
        // Spellings people type in scripts and settings files.
        const std::pair<const char*, KeyCode> aliases[] = {
            {"enter", KeyCode::Return},         {"esc", KeyCode::Escape},
            {"up", KeyCode::UpArrow},           {"down", KeyCode::DownArrow},
            {"left", KeyCode::LeftArrow},       {"right", KeyCode::RightArrow},
            {"leftctrl", KeyCode::LeftControl}, {"rightctrl", KeyCode::RightControl},
            {"del", KeyCode::Delete},
        };
        for (auto& [n, k] : aliases) t.emplace(n, static_cast<int>(k));
        return t;
    }();
    return table;
}

// A number inside the range still has to carry a name, so gaps in the key codes are refused.
bool knownKeyNumber(long n) {
    if (n < 0 || n >= Input::kKeyCount) return false;
    return keyCodeNames().nameOf(static_cast<int>(n)) != nullptr;
}

// Opposite directions cancel and two keys for one direction do not add up: D with RightArrow gives
// 1, D with LeftArrow gives 0. It asks getKey(), so the axis rests at 0 while text input has the
// keys.
float keyAxis(const Input& in, KeyCode plusA, KeyCode plusB, KeyCode minusA, KeyCode minusB) {
    const bool plus = in.getKey(plusA) || in.getKey(plusB);
    const bool minus = in.getKey(minusA) || in.getKey(minusB);
    return (plus ? 1.0f : 0.0f) - (minus ? 1.0f : 0.0f);
}

}  // namespace

const EnumInfo& keyCodeNames() {
    static const EnumInfo info = buildKeyNames();
    return info;
}

bool keyFromName(const std::string& name, KeyCode& out) {
    const std::string s = squeeze(name);
    // A name made only of spaces, dashes and underscores is empty by now.
    if (s.empty()) return false;
    if (std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // A single digit is the key with that digit on it, not a key number: "7" gives Alpha7,
        // while "13" is looked up as key number 13.
        if (s.size() == 1) {
            out = static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (s[0] - '0'));
            return true;
        }
        // Four digits at most keep std::stol from throwing on a number too long for it.
        if (s.size() > 4) return false;
        const long n = std::stol(s);
        if (!knownKeyNumber(n)) return false;
        out = static_cast<KeyCode>(n);
        return true;
    }
    const auto& table = squeezedNames();
    auto it = table.find(s);
    if (it == table.end()) return false;
    out = static_cast<KeyCode>(it->second);
    return true;
}

std::string keyName(KeyCode key) {
    const std::string* n = keyCodeNames().nameOf(static_cast<int>(key));
    return n ? *n : std::string();
}

bool FieldTraits<KeyCode>::set(KeyCode& k, const Value& v, std::string& err) {
    if (v.kind == Value::Kind::None) {
        k = KeyCode::None;
        return true;
    }
    if (v.kind == Value::Kind::String) {
        if (keyFromName(v.s, k)) return true;
        err = "unknown key \"" + v.s + "\"";
        return false;
    }
    // Whole floats count as integers, so 32.0 works like 32 and 32.5 is refused. A number here is
    // a key code even with one digit: the value 5 means code 5, the text "5" means the digit key.
    if (v.kind == Value::Kind::Int || (v.kind == Value::Kind::Float && std::floor(v.f) == v.f)) {
        const double n = v.number();
        // The range is checked on the double first, because converting a huge or infinite value to
        // long is undefined.
        if (n >= 0 && n < Input::kKeyCount && knownKeyNumber(static_cast<long>(n))) {
            k = static_cast<KeyCode>(static_cast<int>(n));
            return true;
        }
        err = "unknown key number " + v.toString();
        return false;
    }
    err = "expected a key name or number";
    return false;
}

const char* touchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
    }
    return "?";
}

// Maps a key to its place in the state arrays. Codes outside 1 to kKeyCount - 1 give -1, which
// callers take as "no such key".
int Input::index(KeyCode key) {
    const int k = static_cast<int>(key);
    return (k > 0 && k < kKeyCount) ? k : -1;
}

void Input::beginFrame(World& world) {
    const std::uint64_t frame = world.time().frameCount();
    // A second call in the same frame must do nothing, or it would wipe the presses and releases
    // just latched. The flag lets the first call through whatever latchedFrame_ holds.
    if (everLatched_ && latchedFrame_ == frame) return;
    everLatched_ = true;
    latchedFrame_ = frame;
    latch();
}

void Input::latch() {
    // The claim on the keys lapses at each latch, so it has to be made again in every frame that
    // needs it.
    keysTakenByText_ = false;
    latchKeys();
    latchTouches();
    mouseDelta_ = pendingMouseDelta_;
    pendingMouseDelta_ = Vec3();
    scroll_ = pendingScroll_;
    pendingScroll_ = 0;
    // Typed text lasts one frame: the new text moves in, and the old text, now in the pending
    // buffer, is cleared.
    typed_.swap(pendingTyped_);
    pendingTyped_.clear();
}

// Press, release, press of one key between two frames takes three frames to play out: down in the
// first, up in the second, down again in the third.
void Input::latchKeys() {
    down_.fill(false);
    up_.fill(false);
    // At most one change per key per frame, so a press and release between two frames
    // still shows as a press in one frame and a release in the next.
    std::array<bool, kKeyCount> changed{};
    std::array<bool, kKeyCount> deferred{};
    std::deque<KeyEvent> later;
    for (const KeyEvent& e : pendingKeys_) {
        const auto k = static_cast<std::size_t>(e.key);
        // Once one event of a key waits, its later ones wait behind it, or they would overtake it.
        // Other keys carry on.
        if (deferred[k]) {
            later.push_back(e);
            continue;
        }
        if (held_[k] == e.down) continue;  // auto-repeat, or releasing a key that is up
        if (changed[k]) {
            deferred[k] = true;
            later.push_back(e);
            continue;
        }
        changed[k] = true;
        held_[k] = e.down;
        (e.down ? down_ : up_)[k] = true;
    }
    pendingKeys_.swap(later);
}

void Input::latchTouches() {
    // An ended touch has been visible for one frame by now. The others start as Stationary, since
    // a finger that rests may send no event.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    // start[i] is where touches_[i] stood when the frame began. The two grow together, and nothing
    // is erased from touches_ until the deltas are taken.
    std::vector<Vec3> start;
    start.reserve(touches_.size());
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.delta = Vec3();
        start.push_back(t.position);
    }
    auto find = [&](int id) -> int {
        for (std::size_t i = 0; i < touches_.size(); ++i)
            if (touches_[i].id == id) return static_cast<int>(i);
        return -1;
    };
    std::set<int> deferred;
    std::deque<TouchEvent> later;
    for (const TouchEvent& e : pendingTouches_) {
        if (deferred.count(e.id)) {
            later.push_back(e);
            continue;
        }
        const int at = find(e.id);
        // Looked up anew for each event, because a push_back below can move the touches in memory.
        Touch* t = at >= 0 ? &touches_[static_cast<std::size_t>(at)] : nullptr;
        // A finger that went down this frame is reported as down for one whole frame, and one
        // that lifted is reported as ended before its id can go down again.
        const bool ends = e.kind == TouchEventKind::Up || e.kind == TouchEventKind::Cancel;
        // Down, Move, Up between two frames shows Began at the moved position, then Ended one
        // frame later. A move need not wait for a finger that just began, but after Ended every
        // event of that id waits.
        const bool mustWait = t && (t->phase == TouchPhase::Ended || (ends && t->phase == TouchPhase::Began));
        if (mustWait) {
            deferred.insert(e.id);
            later.push_back(e);
            continue;
        }
        switch (e.kind) {
            case TouchEventKind::Down:
                if (!t) {
                    touches_.push_back({e.id, TouchPhase::Began, e.position, Vec3(), false});
                    start.push_back(e.position);
                    break;
                }
                [[fallthrough]];  // a second down for a finger already down is a move
            case TouchEventKind::Move:
                // A move without a finger down is dropped; so is an up or a cancel below.
                if (!t) break;
                // Going away and back within one frame still reads as Moved, though the delta
                // comes out as zero.
                if (t->phase != TouchPhase::Began && !(t->position == e.position))
                    t->phase = TouchPhase::Moved;
                t->position = e.position;
                break;
            case TouchEventKind::Up:
            case TouchEventKind::Cancel:
                if (!t) break;
                t->phase = TouchPhase::Ended;
                t->position = e.position;
                t->canceled = e.kind == TouchEventKind::Cancel;
                break;
        }
    }
    pendingTouches_.swap(later);
    // The delta spans the whole frame: x going 10, 14, 19 gives 9. A new touch keeps a zero delta
    // even if it moved before the latch.
    for (std::size_t i = 0; i < touches_.size(); ++i)
        if (touches_[i].phase != TouchPhase::Began) touches_[i].delta = touches_[i].position - start[i];
}

void Input::pressKey(KeyCode key) {
    // The index is checked here, before queueing, so latchKeys() can use it on the arrays
    // directly.
    if (int k = index(key); k >= 0) pendingKeys_.push_back({k, true});
}

void Input::releaseKey(KeyCode key) {
    if (int k = index(key); k >= 0) pendingKeys_.push_back({k, false});
}

void Input::releaseAllKeys() {
    // Plays the queue over the held keys to see what would end up down. A key whose release is
    // already queued gets no second one, and a press not yet latched still gets its release.
    std::array<bool, kKeyCount> willHold = held_;
    for (const KeyEvent& e : pendingKeys_) willHold[static_cast<std::size_t>(e.key)] = e.down;
    for (int k = 0; k < kKeyCount; ++k)
        if (willHold[static_cast<std::size_t>(k)]) pendingKeys_.push_back({k, false});
}

void Input::holdAxis(const std::string& axis, float value) {
    // The value stays, ahead of keys and mouse, until releaseAxis(). NaN is stored as 0 so that it
    // cannot spread into the game's sums.
    heldAxes_[axis] = std::isnan(value) ? 0.0f : value;
}

void Input::releaseAxis(const std::string& axis) {
    heldAxes_.erase(axis);
}

void Input::addMouseMotion(float dx, float dy) {
    // Motion adds up until the next latch, where a single NaN or infinity would spoil the total.
    // Each direction is checked alone, so a bad dx does not lose a good dy.
    if (std::isfinite(dx)) pendingMouseDelta_.x += dx;
    if (std::isfinite(dy)) pendingMouseDelta_.y += dy;
}

void Input::addScroll(float delta) {
    if (std::isfinite(delta)) pendingScroll_ += delta;
}

void Input::setMousePosition(float x, float y) {
    mousePosition_ = Vec3(x, y, 0);
}

void Input::touchDown(int id, float x, float y) {
    pendingTouches_.push_back({TouchEventKind::Down, id, Vec3(x, y, 0)});
}

void Input::touchMove(int id, float x, float y) {
    pendingTouches_.push_back({TouchEventKind::Move, id, Vec3(x, y, 0)});
}

void Input::touchUp(int id, float x, float y) {
    pendingTouches_.push_back({TouchEventKind::Up, id, Vec3(x, y, 0)});
}

void Input::touchCancel(int id) {
    // Where the finger was last: the platform's cancel may come without a position.
    Vec3 at;
    if (const Touch* t = findTouch(id)) at = t->position;
    // Queued events are newer than the latched touch, so the last one for this id decides the
    // position.
    for (const TouchEvent& e : pendingTouches_)
        if (e.id == id) at = e.position;
    pendingTouches_.push_back({TouchEventKind::Cancel, id, at});
}

void Input::cancelAllTouches() {
    // For each id: whether the finger is down once the queue has played, and where it was last. An
    // id known only from a stray move starts as not down and gets no cancel.
    std::map<int, std::pair<bool, Vec3>> state;
    for (const Touch& t : touches_) state[t.id] = {t.phase != TouchPhase::Ended, t.position};
    for (const TouchEvent& e : pendingTouches_) {
        auto& s = state[e.id];
        if (e.kind == TouchEventKind::Down) s.first = true;
        if (e.kind == TouchEventKind::Up || e.kind == TouchEventKind::Cancel) s.first = false;
        s.second = e.position;
    }
    for (auto& [id, s] : state)
        if (s.first) pendingTouches_.push_back({TouchEventKind::Cancel, id, s.second});
}

void Input::typeText(const std::string& utf8) {
    if (pendingTyped_.size() >= kMaxTypedBytesPerFrame) return;
    // Appending only what still fits keeps the size within the limit, so the subtraction cannot
    // wrap. Text beyond it is dropped, not kept for the next frame.
    pendingTyped_.append(utf8, 0, kMaxTypedBytesPerFrame - pendingTyped_.size());
}

void Input::setScreenSize(int width, int height) {
    // Neither side drops below 1, even when a window reports 0 x 0.
    screenWidth_ = std::max(1, width);
    screenHeight_ = std::max(1, height);
}

int Input::gameIndex(KeyCode key) const {
    const bool mouseButton = key == KeyCode::Mouse0 || key == KeyCode::Mouse1 || key == KeyCode::Mouse2;
    // While text input has the keyboard, the getters see its keys as absent; the three mouse
    // buttons still pass.
    return keysTakenByText_ && !mouseButton ? -1 : index(key);
}

// Goes past that claim through index(), so a text field can read the keys it has taken from the
// game.
bool Input::keyDownForText(KeyCode key) const {
    const int k = index(key);
    return k >= 0 && down_[static_cast<std::size_t>(k)];
}

bool Input::getKey(KeyCode key) const {
    const int k = gameIndex(key);
    return k >= 0 && held_[static_cast<std::size_t>(k)];
}

bool Input::getKeyDown(KeyCode key) const {
    const int k = gameIndex(key);
    return k >= 0 && down_[static_cast<std::size_t>(k)];
}

bool Input::getKeyUp(KeyCode key) const {
    const int k = gameIndex(key);
    return k >= 0 && up_[static_cast<std::size_t>(k)];
}

bool Input::anyKey() const {
    // Filtered through gameIndex() as well: with the keys taken by text, only a mouse button
    // counts.
    for (int k = 0; k < kKeyCount; ++k)
        if (held_[static_cast<std::size_t>(k)] && gameIndex(static_cast<KeyCode>(k)) >= 0) return true;
    return false;
}

bool Input::anyKeyDown() const {
    for (int k = 0; k < kKeyCount; ++k)
        if (down_[static_cast<std::size_t>(k)] && gameIndex(static_cast<KeyCode>(k)) >= 0) return true;
    return false;
}

bool Input::isStandardAxis(const std::string& axis) {
    return axis == "Horizontal" || axis == "Vertical" || axis == "Mouse X" || axis == "Mouse Y" ||
           axis == "Mouse ScrollWheel";
}

float Input::getAxis(const std::string& axis) const {
    // A held axis is looked up first, so it overrides a standard axis of the same name and also
    // serves names unknown below, which otherwise read 0.
    if (auto it = heldAxes_.find(axis); it != heldAxes_.end()) return it->second;
    if (axis == "Horizontal")
        return keyAxis(*this, KeyCode::RightArrow, KeyCode::D, KeyCode::LeftArrow, KeyCode::A);
    if (axis == "Vertical")
        return keyAxis(*this, KeyCode::UpArrow, KeyCode::W, KeyCode::DownArrow, KeyCode::S);
    if (axis == "Mouse X") return mouseDelta_.x;
    if (axis == "Mouse Y") return mouseDelta_.y;
    if (axis == "Mouse ScrollWheel") return scroll_;
    return 0;
}

const Touch& Input::touch(int index) const {
    // A bad index gets this shared ended touch, so callers have a valid reference without
    // checking.
    static const Touch none{0, TouchPhase::Ended, Vec3(), Vec3(), false};
    if (index < 0 || index >= touchCount()) return none;
    return touches_[static_cast<std::size_t>(index)];
}

// The pointer leads into touches_ and may dangle after the next latch. A touch in its Ended frame
// is still found.
const Touch* Input::findTouch(int id) const {
    for (const Touch& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

}  // namespace host
