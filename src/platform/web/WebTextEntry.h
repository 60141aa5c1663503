#pragma once
// Typing into the game's text fields with the phone's own keyboard. A browser shows its
// keyboard only for a focused text element of the page, so while the player edits a field of
// the game a hidden <input> of the page lies over it: focused inside the tap that starts the
// edit (phones open the keyboard only there), of the field's kind (digits for a number, words
// in capitals for a name), holding the field's text and caret. What the keyboard does in it
// (letters, the word being composed, deleting, moving the caret) reaches the field at the next
// frame; what the game does to the field goes back into it. Enter submits the field; Escape or
// the keyboard going away (the element losing focus) ends the edit.
//
// While the box has the keyboard, keys go to it and not to the game, so nothing is typed or
// deleted twice; a hardware keyboard types through it too.
#include <cstddef>
#include <memory>
#include <string>

#include "host/Handle.h"
#include "host/Math.h"

namespace host {
class InputField;
class UiSystem;
}  // namespace host

namespace platform {

class WebTextEntry {
public:
    explicit WebTextEntry(host::UiSystem& ui);
    ~WebTextEntry();
    WebTextEntry(const WebTextEntry&) = delete;
    WebTextEntry& operator=(const WebTextEntry&) = delete;

    // A finger or the mouse went down at `from` and came up at `to` (drawing-buffer pixels):
    // on one input field that takes typing, the box opens now, inside the player's tap, and the
    // edit goes on once the game has taken the tap and focused the field.
    void tapped(host::Vec3 from, host::Vec3 to);
    // Before the engine's frame: what the keyboard did in the box, into the field.
    void takeEdits();
    // After the engine's frame: the box follows the field being edited (place, kind, text,
    // caret), or goes when none is.
    void follow();
    // The box has the keyboard's focus.
    bool typing() const;

    void setCssScale(float pixelsPerCssPixel) { scale_ = pixelsPerCssPixel > 0 ? pixelsPerCssPixel : 1; }

private:
    struct Place {
        float x = 0, y = 0, width = 0, height = 0;  // CSS pixels, from the canvas's top-left
        bool operator==(const Place& o) const {
            return x == o.x && y == o.y && width == o.width && height == o.height;
        }
    };
    // Frames a box opened by a tap waits for the game to focus its field.
    static constexpr int kMeetFrames = 6;

    host::InputField* edited() const;
    Place placeOf(const host::InputField& field) const;
    // `met`: the game already has the field focused.
    void open(host::InputField& field, bool met);
    void close();
    // The box and the field it was opened for are one edit: the game has focused the field.
    bool meet();
    // The box's text and caret, when the keyboard changed them, into the field it was opened
    // for; answers what else happened (Enter, the edit ended).
    int takeText();

    host::UiSystem& ui_;
    float scale_ = 1;
    host::InputField* field_ = nullptr;
    host::Handle<host::InputField> fieldLife_;  // empty once the field is gone
    bool open_ = false;
    bool met_ = false;
    int waited_ = 0;
    // What the box holds, as far as the game knows.
    std::string boxText_;
    std::size_t boxCaret_ = 0;
    Place place_;
};

}  // namespace platform
