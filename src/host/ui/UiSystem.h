#pragma once
// Runs the UI at the start of each frame, right after the input is latched: finds what each
// new touch lands on, presses it, follows the finger, releases it and clicks it when the
// finger lifts over the same control, and sends the typing to the focused input field (in a
// frame it does, the keys are the field's alone: the game's key readers see none).
// Each finger owns the one control it pressed: lifting or cancelling it releases exactly that
// control, whatever the other fingers hold (a cancelled finger clicks nothing).
//
// Drawing order: root canvases by sort order (scene order among equals), inside a canvas
// depth first in scene order, so children are drawn over their parent and later siblings
// over earlier ones. A touch goes to the topmost thing under it that takes touches:
// - a Graphic (Image, Label) with raycastTarget: the touch goes to the nearest control on
//   its object or above it (within the canvas), or to nothing if that control cannot receive
//   input or there is none; either way nothing drawn below it gets the touch (a panel blocks);
// - a control without such a graphic, over its own rectangle, if it can receive input
//   (shown, switched on, interactable); otherwise the touch looks further down.
// An open dropdown takes every touch until it closes.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/Input.h"
#include "host/World.h"
#include "host/ui/RectTransform.h"

namespace host {

class Canvas;
class Dropdown;
class InputField;
class Selectable;

// One shown UI component (Graphic or control) with the rectangle it is laid out in.
struct UiItem {
    Component* component = nullptr;
    Canvas* canvas = nullptr;
    UiRect rect;
};

// What a point lands on: the topmost target and the control that gets the touch (null when
// blocked or when nothing is there).
struct UiHit {
    Component* target = nullptr;
    Selectable* control = nullptr;
    Canvas* canvas = nullptr;
};

class UiSystem : public System {
public:
    UiSystem(World& world, Input& input);

    void beginFrame(World& world) override;

    World& world() const { return world_; }
    Input& input() const { return input_; }

    // Shown root canvases in drawing order.
    std::vector<Canvas*> canvases() const;
    // The first canvas drawn; its space is the one canvas points of tests and scripts use.
    Canvas* primaryCanvas() const;
    // Every shown UI component in drawing order, with its rectangle.
    std::vector<UiItem> items() const;

    UiHit raycastScreen(Vec3 screenPoint) const;
    Selectable* widgetAtScreen(Vec3 screenPoint) const { return raycastScreen(screenPoint).control; }
    // Something of the UI takes a touch there (camera drags and the like should leave it be).
    bool isPointerOverUi(Vec3 screenPoint) const { return raycastScreen(screenPoint).target != nullptr; }
    // The control a touch at this point of the primary canvas's space would press.
    Selectable* widgetAt(Vec3 canvasPoint) const;
    // Screen pixels of a point given in reference pixels of the primary canvas, x from the
    // left and y from the top (how scenario scripts give touches).
    Vec3 referenceToScreen(Vec3 topLeftPoint) const;

    // Press, release and click in one go, as a quick tap on it would (for `tap PATH`).
    // False, and nothing happens, when the control cannot receive input.
    bool tap(Selectable& control);
    // A touch at the control's centre would reach it (nothing over it blocks it).
    bool isReachable(const Selectable& control) const;

    Selectable* pressedBy(int touchId) const;
    InputField* focusedField() const;
    void setFocus(InputField* field);  // ends editing in the previously focused field
    Dropdown* openDropdown() const;
    void setOpenDropdown(Dropdown* dropdown);  // closes the previously open one

private:
    template <class T>
    struct Watched {
        T* ptr = nullptr;
        std::weak_ptr<void> life;
        T* get() const { return life.expired() ? nullptr : ptr; }
    };
    struct Hold {
        int touchId = 0;
        Watched<Selectable> control;
        std::uint64_t serial = 0;
    };

    template <class T>
    static Watched<T> watch(T* p);
    Selectable* holding(const Hold& h) const;
    Vec3 toCanvasOf(const Selectable& control, Vec3 screenPoint) const;
    void dropStaleHolds();
    void fingerDown(const Touch& t);
    void fingerMoved(const Touch& t);
    void fingerUp(const Touch& t);
    void typeIntoFocused();

    World& world_;
    Input& input_;
    std::vector<Hold> holds_;
    Watched<InputField> focus_;
    Watched<Dropdown> dropdown_;
};

}  // namespace host
