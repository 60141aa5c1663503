/*
 * Turns the frame's touches and keys into calls on controls. A touch is matched against the list
 * of shown items, walked from the last drawn to the first, and the control it presses is
 * remembered in a hold until the finger lifts. Handlers run by a press, release or key may hide,
 * destroy or press controls again, so holds, focus and the open dropdown are kept as watched
 * pointers and asked again before use. beginFrame has to run the steps in order: latch input, drop
 * stale holds, handle touches, then type.
 */
#include "host/ui/UiSystem.h"

#include <algorithm>

#include "host/Object.h"
#include "host/ui/Canvas.h"
#include "host/ui/Dropdown.h"
#include "host/ui/Graphic.h"
#include "host/ui/InputField.h"
#include "host/ui/Selectable.h"

namespace host {

namespace {

// Adds an object's own items before those of its children, which gives the drawing order. The
// canvas object keeps the rectangle passed in; below it, an object without a RectTransform hands
// its parent's rectangle on. A Graphic and a control on one object become two items with the same
// rectangle.
void collect(Object& o, Canvas* canvas, const UiRect& parentRect, bool isCanvasObject,
             std::vector<UiItem>& out) {
    // Returning here leaves out the whole subtree, not just this object.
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
    // The object is searched before it is compared with the canvas, so a control on the canvas
    // object itself still counts, but nothing above it does.
    for (const Object* at = &o; at; at = at->parent()) {
        if (auto* s = at->get<Selectable>()) return s;
        if (canvas && at == &canvas->object()) break;
    }
    return nullptr;
}

// Used for a control without a root canvas. Screen y is flipped and both axes are divided by the
// scale: on a screen 600 high with scale 2, the point (100, 500) becomes (50, 50).
Vec3 defaultScreenToCanvas(const Input& in, Vec3 p) {
    const Vec3 ref(Canvas::kDefaultWidth, Canvas::kDefaultHeight, 0);
    const float h = static_cast<float>(in.screenHeight());
    const float s = Canvas::scaleFor(static_cast<float>(in.screenWidth()), h, ref, 0.5f);
    return {p.x / s, (h - p.y) / s, 0};
}

}  // namespace

UiSystem::UiSystem(World& world, Input& input) : world_(world), input_(input) {}

template <class T>
UiSystem::Watched<T> UiSystem::watch(T* p) {
    // The weak token makes get() return null once the component's life has ended. For a null p the
    // token stays empty, which counts as expired, so get() gives null as well.
    Watched<T> w;
    w.ptr = p;
    if (p) w.life = p->lifeToken();
    return w;
}

std::vector<Canvas*> UiSystem::canvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : world_.findAll<Canvas>())
        if (c->isActiveAndEnabled() && c->isRoot()) out.push_back(c);
    // Has to be stable: canvases with equal sortOrder keep the order in which findAll gave them.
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
    if (Dropdown* d = openDropdown(); d && d->canReceiveInput()) return {d, d, rootCanvasOf(d->object())};
    const std::vector<UiItem> all = items();
    const Canvas* converted = nullptr;
    Vec3 p;
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        // Items of one canvas lie next to each other, so the point is converted once per canvas
        // rather than once per item.
        if (it->canvas != converted) {
            converted = it->canvas;
            p = it->canvas->screenToCanvas(screenPoint);
        }
        if (!it->rect.contains(p)) continue;
        if (auto* g = dynamic_cast<Graphic*>(it->component)) {
            if (!g->raycastTarget) continue;
            Selectable* owner = ownerControl(g->object(), it->canvas);
            // The search ends here even without a usable control. A target with a null control
            // means the touch is blocked.
            return {g, owner && owner->canReceiveInput() ? owner : nullptr, it->canvas};
        }
        // collect adds nothing but Graphics and Selectables, so what is not a Graphic must be a
        // Selectable and the static cast holds.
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
    Canvas* c = rootCanvasOf(control.object());
    if (!c) return false;
    return widgetAtScreen(c->canvasToScreen(control.rect().center())) == &control;
}

// The serial tells this finger's press from a later one. If a finger made press 4 and a tap then
// cancelled it and made press 5, the hold still says 4 and yields null, so lifting that finger
// does not end someone else's press.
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
    // The new field is stored before the old one is deactivated, so code run by deactivate no
    // longer finds the old field as the focused one. setOpenDropdown keeps the same order.
    focus_ = watch(field);
    if (before && before != field) before->deactivate();
}

Dropdown* UiSystem::openDropdown() const {
    Dropdown* d = dropdown_.get();
    return d && d->isOpen() ? d : nullptr;
}

void UiSystem::setOpenDropdown(Dropdown* dropdown) {
    Dropdown* before = openDropdown();
    dropdown_ = watch(dropdown);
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
    typeIntoFocused();
}

void UiSystem::dropStaleHolds() {
    std::vector<Hold> holds;
    // holds_ is rebuilt in full before any cancelPress below, because release handlers may call
    // back into this system and should find a finished list.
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
    // A finger id has at most one hold, so a leftover from an earlier touch with this id goes
    // first.
    std::erase_if(holds_, [&](const Hold& h) { return h.touchId == t.id; });
    Selectable* target = raycastScreen(t.position).control;
    if (InputField* f = focusedField(); f && f != target) f->deactivate();
    // A control already held by another finger keeps that press; this finger gets no hold and its
    // moves and lift do nothing.
    if (!target || target->isPressed()) return;
    target->beginPress(toCanvasOf(*target, t.position));
    // handlePress may already have ended the press, in which case there is nothing to hold.
    if (target->isPressed()) holds_.push_back({t.id, watch(target), target->pressSerial()});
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
    // Copied and erased before endPress, whose handlers may change holds_ and make the iterator
    // invalid.
    const Hold h = *it;
    holds_.erase(it);
    Selectable* s = holding(h);
    if (!s) return;
    // A cancelled finger only lets go: the player did not lift it over anything.
    const bool over = !t.canceled && raycastScreen(t.position).control == s;
    s->endPress(toCanvasOf(*s, t.position), over);
}

void UiSystem::typeIntoFocused() {
    InputField* f = focusedField();
    // Every step may end the editing (a listener hiding the field, say).
    auto stillTyping = [&] { return focusedField() == f && f->canReceiveInput(); };
    const bool typing = f && stillTyping();
    // The whole frame's keys are the field's, also the Escape or Return that ends the editing:
    // a letter of a plate must not sound a horn, nor its Escape open the quit panel.
    input_.setKeysTakenByText(typing);
    if (!typing) return;
    // Asks again for each key, so once a step ends the focus the remaining keys do nothing. Text
    // goes in before the editing keys: "ab" and Backspace in one frame are inserted first and then
    // deleted from.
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
}

}  // namespace host
