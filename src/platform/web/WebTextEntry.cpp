#include "platform/web/WebTextEntry.h"

#include <emscripten.h>

#include <cstdlib>

#include "host/Object.h"
#include "host/ui/Canvas.h"
#include "host/ui/InputField.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"

// clang-format off
// The box: an <input> over the canvas that takes no touches (they go on to the game) and shows
// nothing (the game draws the field). Its state for the game lives in Module.truckgameText.
EM_JS(void, truckgame_text_setup, (), {
    var box = document.createElement("input");
    box.id = "truckgame-text";
    box.type = "text";
    box.setAttribute("autocomplete", "off");
    box.setAttribute("autocorrect", "off");
    box.setAttribute("enterkeyhint", "done");
    box.spellcheck = false;
    // 16 px, or some phones zoom the page to the box.
    box.style.cssText = "position:fixed;display:none;margin:0;padding:0;border:0;outline:none;opacity:0;" +
        "background:transparent;color:transparent;caret-color:transparent;pointer-events:none;" +
        "font-size:16px;z-index:2;box-sizing:border-box";
    document.body.appendChild(box);
    var t = {box: box, open: false, closing: false, composing: false, submit: false, ended: false,
             value: "", caret: 0, viewHeight: 0, shrunk: false};
    Module.truckgameText = t;
    var caretOf = function() {
        var end = box.selectionEnd === null ? box.value.length : box.selectionEnd;
        return Array.from(box.value.slice(0, end)).length;
    };
    t.caretOf = caretOf;
    var end = function() {
        if (t.open && !t.closing) t.ended = true;
    };
    box.addEventListener("compositionstart", function() { t.composing = true; });
    box.addEventListener("compositionend", function() { t.composing = false; });
    box.addEventListener("keydown", function(e) {
        // A key of the keyboard's composition (229) is the composition's, not ours.
        if (e.isComposing || e.keyCode === 229) return;
        if (e.key === "Enter") {
            e.preventDefault();
            t.submit = true;
            box.blur();
        } else if (e.key === "Escape") {
            e.preventDefault();
            box.blur();
        }
    });
    box.addEventListener("blur", end);
    // Where hiding the keyboard leaves the box focused, the page growing back to the height it
    // had before the keyboard came is the keyboard going away.
    var view = window.visualViewport;
    if (view) view.addEventListener("resize", function() {
        if (!t.open || document.activeElement !== box) return;
        if (view.height < 0.8 * t.viewHeight) t.shrunk = true;
        else if (t.shrunk && view.height >= 0.95 * t.viewHeight) box.blur();
    });
});

EM_JS(void, truckgame_text_place, (float x, float y, float width, float height), {
    var s = Module.truckgameText.box.style;
    s.left = x + "px";
    s.top = y + "px";
    s.width = Math.max(1, width) + "px";
    s.height = Math.max(1, height) + "px";
});

// The game's text and caret (in characters) into the box; 0 while the keyboard composes a word,
// which must not be cut short.
EM_JS(int, truckgame_text_set, (const char* text, int caret), {
    var t = Module.truckgameText;
    if (t.composing) return 0;
    var value = UTF8ToString(text);
    if (t.box.value !== value) t.box.value = value;
    var at = Array.from(value).slice(0, caret).join("").length;
    if (t.box.selectionStart !== at || t.box.selectionEnd !== at) t.box.setSelectionRange(at, at);
    t.value = value;
    t.caret = caret;
    return 1;
});

EM_JS(void, truckgame_text_open, (const char* mode, const char* type, const char* capitals, const char* text,
                                  int caret), {
    var t = Module.truckgameText;
    var box = t.box;
    box.type = UTF8ToString(type);
    var keys = UTF8ToString(mode);
    box.setAttribute("inputmode", keys);
    // Phones that go by the pattern for their digit keypad.
    if (keys === "numeric") box.setAttribute("pattern", "[0-9]*"); else box.removeAttribute("pattern");
    var caps = UTF8ToString(capitals);
    if (caps) box.setAttribute("autocapitalize", caps); else box.removeAttribute("autocapitalize");
    t.submit = t.ended = t.composing = t.shrunk = false;
    t.open = true;
    box.style.display = "block";
    t.viewHeight = window.visualViewport ? window.visualViewport.height : window.innerHeight;
    box.focus({preventScroll: true});
    var value = UTF8ToString(text);
    box.value = value;
    var at = Array.from(value).slice(0, caret).join("").length;
    box.setSelectionRange(at, at);
    t.value = value;
    t.caret = caret;
});

EM_JS(void, truckgame_text_close, (), {
    var t = Module.truckgameText;
    t.closing = true;
    t.box.blur();
    t.box.style.display = "none";
    t.box.value = "";
    t.open = t.closing = t.composing = t.submit = t.ended = false;
});

// What happened in the box since the last call: 1 its text or caret changed, 2 Enter, 4 the
// edit ended; the flags are cleared.
EM_JS(int, truckgame_text_take, (), {
    var t = Module.truckgameText;
    if (!t.open) return 0;
    var flags = 0;
    if (t.box.value !== t.value || t.caretOf() !== t.caret) {
        t.value = t.box.value;
        t.caret = t.caretOf();
        flags |= 1;
    }
    if (t.submit) flags |= 2;
    if (t.ended) flags |= 4;
    t.submit = t.ended = false;
    return flags;
});

// The box's text as the last take saw it (to be freed) and its caret in characters.
EM_JS(char*, truckgame_text_value, (int* caret), {
    var t = Module.truckgameText;
    HEAP32[caret >> 2] = t.caret;
    return allocateUTF8(t.value);
});

EM_JS(int, truckgame_text_focused, (), {
    var t = Module.truckgameText;
    return t && t.open && document.activeElement === t.box ? 1 : 0;
});

EM_JS(void, truckgame_text_remove, (), {
    var t = Module.truckgameText;
    if (!t) return;
    t.closing = true;
    t.box.remove();
    Module.truckgameText = null;
});
// clang-format on

namespace platform {

namespace {

constexpr int kEdited = 1, kSubmitted = 2, kEnded = 4;

// The keyboard a phone shows for the field, and how the box types.
struct BoxKind {
    const char* mode;      // inputmode
    const char* type;      // the element's type
    const char* capitals;  // autocapitalize, "" for the browser's own
};

BoxKind kindOf(host::InputField::ContentType type) {
    using T = host::InputField::ContentType;
    switch (type) {
        case T::IntegerNumber:
            return {"numeric", "text", "off"};
        case T::DecimalNumber:
            return {"decimal", "text", "off"};
        case T::Pin:
            return {"numeric", "password", "off"};
        case T::Password:
            return {"text", "password", "off"};
        case T::EmailAddress:
            return {"email", "text", "off"};
        case T::Name:
            return {"text", "text", "words"};
        case T::Alphanumeric:
            return {"text", "text", "off"};
        case T::Standard:
            break;
    }
    return {"text", "text", ""};
}

}  // namespace

WebTextEntry::WebTextEntry(host::UiSystem& ui) : ui_(ui) {
    truckgame_text_setup();
}

WebTextEntry::~WebTextEntry() {
    truckgame_text_remove();
}

host::InputField* WebTextEntry::edited() const {
    host::InputField* f = ui_.focusedField();
    return f && f->canReceiveInput() ? f : nullptr;
}

WebTextEntry::Place WebTextEntry::placeOf(const host::InputField& field) const {
    const host::Canvas* canvas = host::rootCanvasOf(field.object());
    if (!canvas) return {};
    const host::UiRect r = field.rect();
    // Canvas y goes up; the page's goes down.
    const host::Vec3 topLeft = canvas->canvasToScreen({r.x, r.y + r.height, 0});
    const host::Vec3 bottomRight = canvas->canvasToScreen({r.x + r.width, r.y, 0});
    return {topLeft.x / scale_, topLeft.y / scale_, (bottomRight.x - topLeft.x) / scale_,
            (bottomRight.y - topLeft.y) / scale_};
}

void WebTextEntry::tapped(host::Vec3 from, host::Vec3 to) {
    auto* field = dynamic_cast<host::InputField*>(ui_.raycastScreen(to).control);
    if (!field || !field->canReceiveInput() || ui_.raycastScreen(from).control != field) return;
    // What was typed since the last frame belongs to the field it was typed for.
    if (open_) takeText();
    // The game takes the tap in its next frames, too late for a phone to open its keyboard: the
    // box opens now and meets the field once the game has focused it.
    open(*field, edited() == field);
}

void WebTextEntry::open(host::InputField& field, bool met) {
    field_ = &field;
    fieldLife_ = &field;
    met_ = met;
    waited_ = 0;
    place_ = placeOf(field);
    truckgame_text_place(place_.x, place_.y, place_.width, place_.height);
    const BoxKind kind = kindOf(field.contentType());
    truckgame_text_open(kind.mode, kind.type, kind.capitals, field.text().c_str(),
                        static_cast<int>(field.caret()));
    boxText_ = field.text();
    boxCaret_ = field.caret();
    open_ = true;
}

void WebTextEntry::close() {
    truckgame_text_close();
    open_ = false;
    met_ = false;
    field_ = nullptr;
    fieldLife_.reset();
    boxText_.clear();
    boxCaret_ = 0;
}

bool WebTextEntry::meet() {
    if (open_ && !met_ && fieldLife_.get() && edited() == field_) met_ = true;
    return open_ && met_;
}

int WebTextEntry::takeText() {
    const int flags = truckgame_text_take();
    if (flags & kEdited) {
        int caret = 0;
        char* text = truckgame_text_value(&caret);
        boxText_ = text ? text : "";
        std::free(text);
        boxCaret_ = static_cast<std::size_t>(caret < 0 ? 0 : caret);
        if (field_ && fieldLife_.get()) field_->replaceText(boxText_, boxCaret_);
    }
    return flags;
}

void WebTextEntry::takeEdits() {
    // Until the game has the field, what is typed waits in the box.
    if (!meet()) return;
    const int flags = takeText();
    // Enter and the keyboard's hide end the edit only while the field is still the one edited.
    host::InputField* field = edited();
    if (!field || field != field_ || !fieldLife_.get()) return;
    if (flags & kSubmitted)
        field->submit();
    else if (flags & kEnded)
        field->deactivate();
}

void WebTextEntry::follow() {
    if (open_ && !met_) {
        if (meet())
            takeEdits();  // what was typed, or Enter, before the game took the tap
        else if (fieldLife_.get() && ++waited_ <= kMeetFrames)
            return;
    }
    host::InputField* field = edited();
    if (!field) {
        if (open_) close();
        return;
    }
    if (!open_ || field != field_ || !fieldLife_.get()) {
        open(*field, true);
        return;
    }
    const Place now = placeOf(*field);
    if (!(now == place_)) {
        place_ = now;
        truckgame_text_place(place_.x, place_.y, place_.width, place_.height);
    }
    // The field filters what it takes (digits only, a limit) and the game may change it: the
    // box shows what the field holds.
    if ((field->text() != boxText_ || field->caret() != boxCaret_) &&
        truckgame_text_set(field->text().c_str(), static_cast<int>(field->caret()))) {
        boxText_ = field->text();
        boxCaret_ = field->caret();
    }
}

bool WebTextEntry::typing() const {
    return open_ && truckgame_text_focused();
}

}  // namespace platform
