#include "host/ui/UiSystem.h"

#include <algorithm>

#include "host/Object.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Dropdown.h"
#include "host/ui/Graphic.h"
#include "host/ui/InputField.h"
#include "host/ui/Label.h"
#include "host/ui/Selectable.h"
#include "host/ui/Slider.h"

namespace host {

namespace {

void collect(Object& o, Canvas* canvas, const UiRect& parentRect, bool isCanvasObject,
             std::vector<UiItem>& out) {
    if (!o.activeInHierarchy()) return;
    UiRect r = parentRect;
    if (!isCanvasObject)
        if (auto* rt = o.get<RectTransform>()) r = rt->layout(parentRect);
    for (auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (dynamic_cast<Graphic*>(c.get()) || dynamic_cast<Selectable*>(c.get()))
            out.push_back({c.get(), canvas, r});
    }
    for (std::size_t i = 0; i < o.children().size(); ++i) collect(*o.children()[i], canvas, r, false, out);
}

// The control a touch on a graphic of `o` belongs to.
Selectable* ownerControl(const Object& o, const Canvas* canvas) {
    for (const Object* at = &o; at; at = at->parent()) {
        if (auto* s = at->get<Selectable>()) return s;
        if (canvas && at == &canvas->object()) break;
    }
    return nullptr;
}

// The text a button shows: a label on its own object or on one of its shown children.
const Label* labelOf(const Object& o) {
    if (auto* l = o.get<Label>(); l && l->isActiveAndEnabled()) return l;
    for (const auto& child : o.children())
        if (auto* l = child->get<Label>(); l && l->isActiveAndEnabled()) return l;
    return nullptr;
}

enum BackRank { kNotBack = 0, kMarkedBack, kDismisses, kAgrees };

// How a label reads as a way out of its panel. Only its words count (letter case, arrows and
// other signs aside): "◀ Back" and "Close ✕" dismiss, a lone cross does too.
BackRank backRankOfText(const std::string& text) {
    std::string words;
    for (char ch : text) {
        const bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
        if (letter) {
            words.push_back(ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch);
        } else if (!words.empty() && words.back() != ' ') {
            words.push_back(' ');
        }
    }
    while (!words.empty() && words.back() == ' ') words.pop_back();
    if (words.empty()) {
        for (const char* cross : {"\u00d7", "\u2715", "\u2716"})
            if (text.find(cross) != std::string::npos) return kDismisses;
        return kNotBack;
    }
    for (const char* w : {"back", "close", "cancel", "no", "stay", "keep", "not now", "x"})
        if (words == w) return kDismisses;
    for (const char* w : {"ok", "done", "got it", "resume"})
        if (words == w) return kAgrees;
    return kNotBack;
}

BackRank backRankOf(const Button& b) {
    if (b.back == Button::BackKey::Yes) return kMarkedBack;
    if (b.back == Button::BackKey::No) return kNotBack;
    const Label* l = labelOf(b.object());
    return l ? backRankOfText(l->text) : kNotBack;
}

// Pressing it does something: hold buttons that only report being held (pedals, steering)
// and sliders are worked by touch alone.
bool pressable(const Selectable& s) {
    if (auto* b = dynamic_cast<const Button*>(&s))
        return !b->onClick.empty() || b->clicked.listenerCount() > 0;
    return dynamic_cast<const Slider*>(&s) == nullptr;
}

// The dialog a back button belongs to: its nearest ancestor below the root canvas whose own
// graphic catches touches (the dialog's backing). Null for a button on a bar that lets
// touches through or on the canvas itself: those are no dialog of their own.
const Object* dialogOf(const Selectable& control, const Canvas* canvas) {
    for (const Object* at = control.object().parent(); at; at = at->parent()) {
        if (canvas && at == &canvas->object()) return nullptr;
        for (const auto& c : at->components())
            if (auto* g = dynamic_cast<const Graphic*>(c.get());
                g && g->raycastTarget && g->isActiveAndEnabled())
                return at;
    }
    return nullptr;
}

bool isWithin(const Object& o, const Object& ancestor) {
    for (const Object* at = &o; at; at = at->parent())
        if (at == &ancestor) return true;
    return false;
}

Vec3 defaultScreenToCanvas(const Input& in, Vec3 p) {
    const Vec3 ref(Canvas::kDefaultWidth, Canvas::kDefaultHeight, 0);
    const float h = static_cast<float>(in.screenHeight());
    const float s = Canvas::scaleFor(static_cast<float>(in.screenWidth()), h, ref, 0.5f);
    return {p.x / s, (h - p.y) / s, 0};
}

}  // namespace

UiSystem::UiSystem(World& world, Input& input) : world_(world), input_(input) {}

std::vector<Canvas*> UiSystem::canvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : world_.findAll<Canvas>())
        if (c->isActiveAndEnabled() && c->isRoot()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

Canvas* UiSystem::primaryCanvas() const {
    auto all = canvases();
    return all.empty() ? nullptr : all.front();
}

std::vector<UiItem> UiSystem::items() const {
    std::vector<UiItem> out;
    for (Canvas* c : canvases()) collect(c->object(), c, c->rect(), true, out);
    return out;
}

UiHit UiSystem::raycastScreen(Vec3 screenPoint) const {
    return raycastIn(items(), screenPoint);
}

UiHit UiSystem::raycastIn(const std::vector<UiItem>& all, Vec3 screenPoint) const {
    if (Dropdown* d = openDropdown(); d && d->canReceiveInput()) return {d, d, rootCanvasOf(d->object())};
    const Canvas* converted = nullptr;
    Vec3 p;
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->canvas != converted) {
            converted = it->canvas;
            p = it->canvas->screenToCanvas(screenPoint);
        }
        if (!it->rect.contains(p)) continue;
        if (auto* g = dynamic_cast<Graphic*>(it->component)) {
            if (!g->raycastTarget) continue;
            Selectable* owner = ownerControl(g->object(), it->canvas);
            return {g, owner && owner->canReceiveInput() ? owner : nullptr, it->canvas};
        }
        auto* s = static_cast<Selectable*>(it->component);
        if (s->canReceiveInput()) return {s, s, it->canvas};
    }
    return {};
}

Selectable* UiSystem::widgetAt(Vec3 canvasPoint) const {
    Canvas* c = primaryCanvas();
    return c ? widgetAtScreen(c->canvasToScreen(canvasPoint)) : nullptr;
}

Vec3 UiSystem::referenceToScreen(Vec3 p) const {
    if (Canvas* c = primaryCanvas()) return c->canvasToScreen(c->fromTopLeft(p));
    const Vec3 ref(Canvas::kDefaultWidth, Canvas::kDefaultHeight, 0);
    const float s = Canvas::scaleFor(static_cast<float>(input_.screenWidth()),
                                     static_cast<float>(input_.screenHeight()), ref, 0.5f);
    return {p.x * s, p.y * s, 0};
}

Vec3 UiSystem::toCanvasOf(const Selectable& control, Vec3 screenPoint) const {
    if (Canvas* c = rootCanvasOf(control.object())) return c->screenToCanvas(screenPoint);
    return defaultScreenToCanvas(input_, screenPoint);
}

bool UiSystem::tap(Selectable& control) {
    if (!control.canReceiveInput()) return false;
    if (Dropdown* d = openDropdown(); d && d != &control) d->close();
    if (InputField* f = focusedField(); f && f != &control) f->deactivate();
    // A finger already on it: the tap takes over that press.
    control.cancelPress();
    const Vec3 p = control.rect().center();
    control.beginPress(p);
    control.endPress(p, true);
    return true;
}

bool UiSystem::isReachable(const Selectable& control) const {
    return reachableIn(items(), control);
}

bool UiSystem::reachableIn(const std::vector<UiItem>& all, const Selectable& control) const {
    Canvas* c = rootCanvasOf(control.object());
    if (!c) return false;
    return raycastIn(all, c->canvasToScreen(control.rect().center())).control == &control;
}

Selectable* UiSystem::holding(const Hold& h) const {
    Selectable* s = h.control.get();
    return (s && s->isPressed() && s->pressSerial() == h.serial) ? s : nullptr;
}

Selectable* UiSystem::pressedBy(int touchId) const {
    for (const Hold& h : holds_)
        if (h.touchId == touchId) return holding(h);
    return nullptr;
}

InputField* UiSystem::focusedField() const {
    InputField* f = focus_.get();
    return f && f->isFocused() ? f : nullptr;
}

void UiSystem::setFocus(InputField* field) {
    InputField* before = focusedField();
    focus_ = field;
    if (before && before != field) before->deactivate();
}

Dropdown* UiSystem::openDropdown() const {
    Dropdown* d = dropdown_.get();
    return d && d->isOpen() ? d : nullptr;
}

void UiSystem::setOpenDropdown(Dropdown* dropdown) {
    Dropdown* before = openDropdown();
    dropdown_ = dropdown;
    if (before && before != dropdown) before->close();
}

void UiSystem::beginFrame(World& world) {
    input_.beginFrame(world);
    dropStaleHolds();
    // A copy: listeners may feed the input while we go through it.
    const std::vector<Touch> touches = input_.touches();
    for (const Touch& t : touches) {
        switch (t.phase) {
            case TouchPhase::Began:
                fingerDown(t);
                break;
            case TouchPhase::Moved:
                fingerMoved(t);
                break;
            case TouchPhase::Stationary:
                break;
            case TouchPhase::Ended:
                fingerUp(t);
                break;
        }
    }
    if (!typeIntoFocused()) keysInMenus();
}

void UiSystem::dropStaleHolds() {
    std::vector<Hold> holds;
    holds.swap(holds_);
    std::vector<Selectable*> lost;
    for (Hold& h : holds) {
        Selectable* s = holding(h);
        if (!s) continue;
        if (s->canReceiveInput())
            holds_.push_back(std::move(h));
        else
            lost.push_back(s);
    }
    // Normally released the moment the control went away; this catches the rest.
    for (Selectable* s : lost) s->cancelPress();
}

void UiSystem::fingerDown(const Touch& t) {
    // The player went back to pointing: no ring follows the menus until the keys are used again.
    keyFocus_ = {};
    keyNavigating_ = false;
    std::erase_if(holds_, [&](const Hold& h) { return h.touchId == t.id; });
    Selectable* target = raycastScreen(t.position).control;
    if (InputField* f = focusedField(); f && f != target) f->deactivate();
    if (!target || target->isPressed()) return;
    target->beginPress(toCanvasOf(*target, t.position));
    if (target->isPressed()) holds_.push_back({t.id, Handle<Selectable>(target), target->pressSerial()});
}

void UiSystem::fingerMoved(const Touch& t) {
    for (const Hold& h : holds_)
        if (h.touchId == t.id) {
            if (Selectable* s = holding(h)) s->dragPress(toCanvasOf(*s, t.position));
            return;
        }
}

void UiSystem::fingerUp(const Touch& t) {
    auto it = std::find_if(holds_.begin(), holds_.end(), [&](const Hold& h) { return h.touchId == t.id; });
    if (it == holds_.end()) return;
    const Hold h = *it;
    holds_.erase(it);
    Selectable* s = holding(h);
    if (!s) return;
    // A cancelled finger only lets go: the player did not lift it over anything.
    const bool over = !t.canceled && raycastScreen(t.position).control == s;
    s->endPress(toCanvasOf(*s, t.position), over);
}

bool UiSystem::typeIntoFocused() {
    InputField* f = focusedField();
    // Every step may end the editing (a listener hiding the field, say).
    auto stillTyping = [&] { return focusedField() == f && f->canReceiveInput(); };
    const bool typing = f && stillTyping();
    // The whole frame's keys are the field's, also the Escape or Return that ends the editing:
    // a letter of a plate must not sound a horn, nor its Escape open the quit panel.
    input_.setKeysTakenByText(typing);
    if (!typing) return false;
    auto down = [&](KeyCode key) { return stillTyping() && input_.keyDownForText(key); };
    if (!input_.inputString().empty()) f->insertText(input_.inputString());
    if (down(KeyCode::Backspace)) f->backspace();
    if (down(KeyCode::Delete)) f->deleteForward();
    if (down(KeyCode::LeftArrow)) f->moveCaret(-1);
    if (down(KeyCode::RightArrow)) f->moveCaret(1);
    if (down(KeyCode::Home)) f->setCaret(0);
    if (down(KeyCode::End)) f->setCaret(f->length());
    if (down(KeyCode::Escape)) f->deactivate();
    if (down(KeyCode::Return)) f->submit();
    return true;
}

std::vector<Selectable*> UiSystem::focusOrder() const {
    return focusOrderIn(items());
}

std::vector<Selectable*> UiSystem::focusOrderIn(const std::vector<UiItem>& all) const {
    struct Placed {
        Selectable* control;
        float top, bottom, centerX, centerY;  // screen pixels, y down
    };
    // A dialog with a way out on top is the whole menu: the keys stay inside it even where
    // it leaves controls below it uncovered.
    const Button* back = backButtonIn(all);
    const Object* dialog = back ? dialogOf(*back, rootCanvasOf(back->object())) : nullptr;
    std::vector<Placed> placed;
    for (const UiItem& item : all) {
        auto* s = dynamic_cast<Selectable*>(item.component);
        if (!s || !s->canReceiveInput() || !pressable(*s) || !reachableIn(all, *s)) continue;
        if (dialog && !isWithin(s->object(), *dialog)) continue;
        const UiRect& r = item.rect;
        const Vec3 topLeft = item.canvas->canvasToScreen(Vec3(r.x, r.y + r.height, 0));
        const Vec3 bottomRight = item.canvas->canvasToScreen(Vec3(r.x + r.width, r.y, 0));
        placed.push_back({s, topLeft.y, bottomRight.y, (topLeft.x + bottomRight.x) * 0.5f,
                          (topLeft.y + bottomRight.y) * 0.5f});
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.centerY < b.centerY; });
    // Rows: a control whose centre lies within the height of a row's first control is in
    // that row, however the two are aligned.
    std::vector<Selectable*> out;
    out.reserve(placed.size());
    for (std::size_t first = 0; first < placed.size();) {
        std::size_t end = first + 1;
        while (end < placed.size() && placed[end].centerY <= placed[first].bottom) ++end;
        std::stable_sort(placed.begin() + static_cast<std::ptrdiff_t>(first),
                         placed.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const Placed& a, const Placed& b) { return a.centerX < b.centerX; });
        for (std::size_t i = first; i < end; ++i) out.push_back(placed[i].control);
        first = end;
    }
    return out;
}

Selectable* UiSystem::keyFocus() const {
    Selectable* s = keyFocus_.get();
    return s && s->canReceiveInput() && isReachable(*s) ? s : nullptr;
}

void UiSystem::setKeyFocus(Selectable* control) {
    keyFocus_ = control;
    keyNavigating_ = control != nullptr;
}

bool UiSystem::moveKeyFocus(int step) {
    const std::vector<Selectable*> order = focusOrder();
    if (order.empty()) return false;
    const int n = static_cast<int>(order.size());
    const auto at = std::find(order.begin(), order.end(), keyFocus_.get());
    int next = 0;
    if (at == order.end())
        next = step >= 0 ? 0 : n - 1;
    else
        next = ((static_cast<int>(at - order.begin()) + step) % n + n) % n;
    setKeyFocus(order[static_cast<std::size_t>(next)]);
    return true;
}

bool UiSystem::pressKeyFocus() {
    Selectable* s = keyFocus();
    return s && tap(*s);
}

Button* UiSystem::backButton() const {
    return backButtonIn(items());
}

Button* UiSystem::backButtonIn(const std::vector<UiItem>& all) const {
    struct Found {
        Button* button;
        BackRank rank;
    };
    std::vector<Found> found;
    for (const UiItem& item : all) {
        auto* b = dynamic_cast<Button*>(item.component);
        if (!b || !b->canReceiveInput()) continue;
        const BackRank rank = backRankOf(*b);
        if (rank != kNotBack && reachableIn(all, *b)) found.push_back({b, rank});
    }
    if (found.empty()) return nullptr;
    // The topmost panel is the one of the back button drawn last; of its own buttons the
    // surest way out wins, and among equals the one drawn later.
    const Object* panel = found.back().button->object().parent();
    Found best = found.back();
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        if (it->button->object().parent() == panel && it->rank < best.rank) best = *it;
    return best.button;
}

bool UiSystem::goBack() {
    if (Dropdown* d = openDropdown()) {
        d->close();
        return true;
    }
    Button* b = backButton();
    return b && tap(*b);
}

bool UiSystem::menusHaveArrows() const {
    const Time& t = world_.time();
    return t.timeScale() == 0 || t.playHeld() || !input_.arrowsClaimed();
}

void UiSystem::keepKeyFocus(bool menus) {
    if (!keyFocus_.get() && !keyNavigating_) return;
    const std::vector<Selectable*> order = focusOrder();
    // A dialog opened over it takes the focus away from what lies around it.
    if (std::find(order.begin(), order.end(), keyFocus_.get()) == order.end()) keyFocus_ = {};
    if (!keyFocus_.get() && keyNavigating_ && menus && !order.empty()) keyFocus_ = order.front();
}

void UiSystem::keysInMenus() {
    const bool menus = menusHaveArrows();
    keepKeyFocus(menus);
    auto down = [&](KeyCode key) { return input_.keyDownForUi(key); };
    auto take = [&](KeyCode key) { input_.takeKeyForUi(key); };
    if (down(KeyCode::Escape) && goBack()) take(KeyCode::Escape);

    struct Step {
        KeyCode key;
        int step;
    };
    static constexpr Step kArrows[] = {
        {KeyCode::DownArrow, 1}, {KeyCode::RightArrow, 1}, {KeyCode::UpArrow, -1}, {KeyCode::LeftArrow, -1},
        {KeyCode::PadDown, 1},   {KeyCode::PadRight, 1},   {KeyCode::PadUp, -1},   {KeyCode::PadLeft, -1}};
    if (Dropdown* d = openDropdown()) {
        // An open list: the moves choose in it, and a press closes it on the choice.
        if (menus)
            for (const Step& s : kArrows)
                if (down(s.key)) {
                    d->setValue(std::clamp(d->value() + s.step, 0, std::max(0, d->optionCount() - 1)));
                    take(s.key);
                }
        for (KeyCode press : {KeyCode::Return, KeyCode::PadA})
            if (down(press) && (menus || press == KeyCode::Return) && openDropdown() == d) {
                d->close();
                take(press);
            }
        return;
    }
    if (down(KeyCode::Tab)) {
        const bool shift =
            input_.keyHeldForUi(KeyCode::LeftShift) || input_.keyHeldForUi(KeyCode::RightShift);
        if (moveKeyFocus(shift ? -1 : 1)) take(KeyCode::Tab);
    }
    if (menus)
        for (const Step& s : kArrows)
            if (down(s.key) && moveKeyFocus(s.step)) take(s.key);
    if (down(KeyCode::Return) && pressKeyFocus()) take(KeyCode::Return);
    if (menus && down(KeyCode::PadA) && pressKeyFocus()) take(KeyCode::PadA);
}

}  // namespace host
