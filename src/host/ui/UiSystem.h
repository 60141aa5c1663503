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
//
// Keys and a gamepad work the menus too (not while a text field takes the typing):
// - Tab / Shift+Tab, the arrow keys and the pad's d-pad or stick (PadUp...) step the key focus
//   forward / back through focusOrder(), wrapping round; it is drawn as a ring round the
//   control. Down and Right step forward, Up and Left back.
// - Return, or the pad's A (PadA), presses the focused control as a tap would.
// - Escape (the pad's B and back buttons) goes back one step: closes an open dropdown, else
//   clicks the back button of the topmost panel (backButton()). An Escape no panel takes is
//   left to the game: it is the scene's own back action (pause and resume in a level).
// - The arrows, the pad's moves and its A belong to the menus only while no driver steers
//   with them: while play stands still (time scale 0, play held) or when no driver claimed the
//   arrows in the frame before (Input::claimArrows). Tab, Return and Escape always do.
// A key the menus act on is theirs for the frame: the game's key readers do not see it. Once
// the player works a menu with keys, the focus moves on by itself to the first control of
// whatever menu comes next (while the menus have the arrows); a touch or click drops it.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/Input.h"
#include "host/World.h"
#include "host/ui/RectTransform.h"

namespace host {

class Button;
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

    // --- Keys and gamepad ------------------------------------------------------------------
    // The controls the focus steps through: shown, interactable ones that a touch at their
    // centre would reach (so none under a panel) and that do something when pressed (hold
    // buttons without a click, such as pedals, are left out), in reading order: rows from
    // the top of the screen down, left to right within a row. While the back button is on a
    // dialog (an object with a backing that catches touches), only the dialog's controls.
    std::vector<Selectable*> focusOrder() const;
    // The control the keys and the pad are on, null when none (or it can no longer be reached).
    Selectable* keyFocus() const;
    void setKeyFocus(Selectable* control);
    // Moves the focus `step` places along focusOrder() (wrapping round); from no focus, forward
    // lands on the first control and back on the last. False when there is nothing to focus.
    bool moveKeyFocus(int step);
    // Presses the focused control as a tap would. False when nothing is focused.
    bool pressKeyFocus();
    // The button the back key clicks now: among the reachable back buttons (Button::back yes,
    // or by default labelled "Back", "Close", "Cancel", "No", "Stay", "Keep", "Not now", "×", "OK", "Done",
    // "Got it", "Resume"), the one drawn last; on its panel a button that dismisses ("Cancel")
    // is taken before one that agrees ("OK"). Null when there is none.
    Button* backButton() const;
    // One step back: closes an open dropdown or clicks backButton(). False when neither was there.
    bool goBack();
    // Whether the arrows, the pad's moves and its A are the menus' now (see above).
    bool menusHaveArrows() const;

private:
    struct Hold {
        int touchId = 0;
        Handle<Selectable> control;
        std::uint64_t serial = 0;
    };

    Selectable* holding(const Hold& h) const;
    Vec3 toCanvasOf(const Selectable& control, Vec3 screenPoint) const;
    void dropStaleHolds();
    void fingerDown(const Touch& t);
    void fingerMoved(const Touch& t);
    void fingerUp(const Touch& t);
    bool typeIntoFocused();
    void keysInMenus();
    void keepKeyFocus(bool menus);
    std::vector<Selectable*> focusOrderIn(const std::vector<UiItem>& all) const;
    Button* backButtonIn(const std::vector<UiItem>& all) const;
    UiHit raycastIn(const std::vector<UiItem>& all, Vec3 screenPoint) const;
    bool reachableIn(const std::vector<UiItem>& all, const Selectable& control) const;

    World& world_;
    Input& input_;
    std::vector<Hold> holds_;
    Handle<InputField> focus_;
    Handle<Dropdown> dropdown_;
    Handle<Selectable> keyFocus_;
    // The player works the menus with keys: the focus follows from menu to menu.
    bool keyNavigating_ = false;
};

}  // namespace host
