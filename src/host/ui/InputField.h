#pragma once
// A one-line text entry. A tap focuses it; while focused the platform's typing goes in at the
// caret. The content type decides which characters are taken, the character limit counts
// characters (code points) and never cuts one apart, and any text that arrives (typed,
// pasted, set from code or a scene) is cleaned first: malformed UTF-8, control characters
// and line breaks are dropped, and at most kMaxLength characters are kept.
#include <cstddef>
#include <string>

#include "host/Binding.h"
#include "host/Event.h"
#include "host/Registry.h"
#include "host/ui/Selectable.h"

namespace host {

class Label;

class InputField : public Selectable {
    HOST_COMPONENT(InputField)
public:
    enum class ContentType {
        Standard,       // any printable text
        IntegerNumber,  // digits, a leading '-'
        DecimalNumber,  // digits, one '.', a leading '-'
        Alphanumeric,   // ASCII letters and digits
        Name,           // letters, single spaces, ' and -; each word starts upper case
        EmailAddress,   // ASCII letters, digits and the characters an address may hold
        Password,       // any printable text, shown masked
        Pin,            // digits, shown masked
    };
    static constexpr std::size_t kMaxLength = 16384;

    Label* label = nullptr;         // shows the text (masked for passwords and PINs)
    Object* placeholder = nullptr;  // shown while the text is empty
    Bindings onChange;              // with the new text
    Bindings onSubmit;              // with the text
    Event<const std::string&> changed;
    Event<const std::string&> submitted;

    const std::string& text() const { return text_; }
    // Raises the change event when the resulting text differs. The caret goes to the end.
    void setText(const std::string& value);
    // Without any event (scene loading, copies). The text given is kept and the shown text
    // re-made from it whenever the content type or the limit changes, so their order in a
    // scene does not matter.
    void setTextQuietly(const std::string& value);

    ContentType contentType() const { return contentType_; }
    void setContentType(ContentType type);
    int characterLimit() const { return characterLimit_; }  // 0 = no limit (but kMaxLength)
    void setCharacterLimit(int limit);

    std::size_t length() const { return length_; }  // in characters
    std::size_t caret() const { return caret_; }    // in characters, 0..length()
    void setCaret(std::size_t position);
    void moveCaret(int characters);

    // Typing, as the platform delivers it to the focused field. Each raises the change
    // event when the text changes. Nothing happens while the field cannot receive input.
    void insertText(const std::string& utf8);
    void backspace();
    void deleteForward();
    // The whole text at once, as a platform's own text box holds it while the player edits
    // there (a phone's keyboard, with the word it is composing): taken as typed (cleaned,
    // filtered by the content type, within the limit), the change event raised when the text
    // differs, the caret put before what remains of the first `caret` characters given.
    void replaceText(const std::string& utf8, std::size_t caret);
    // Raises the submit event and ends editing.
    void submit();

    bool isFocused() const { return focused_; }
    void activate();  // focus (the UI system then sends it the typing)
    void deactivate() { focused_ = false; }

    // What is drawn: the text, or one '*' per character for passwords and PINs.
    std::string displayText() const;

    void awake() override;
    void lateUpdate() override;
    void onDisable() override;

protected:
    void handleClick(Vec3) override { activate(); }

private:
    std::size_t maxLength() const;
    // Inserts the acceptable characters of `incoming` into `text` at character `at`, as
    // many as the limit leaves room for; returns how many went in.
    std::size_t insertInto(std::string& text, std::size_t at, const std::string& incoming) const;
    void remake();
    void changedByPlayer();
    void showText();

    std::string source_;  // the text as last set from outside, cleaned
    std::string text_;
    std::size_t length_ = 0;
    std::size_t caret_ = 0;
    ContentType contentType_ = ContentType::Standard;
    int characterLimit_ = 0;
    bool focused_ = false;
    bool awake_ = false;
};

const EnumInfo& contentTypeNames();  // "Standard", "IntegerNumber", ... (also "integer-number")

template <>
struct FieldTraits<InputField::ContentType> {
    static FieldType type() { return FieldType(FieldKind::Enum, "", &contentTypeNames()); }
    static Value get(InputField::ContentType t) { return Value::ofInt(static_cast<int>(t)); }
    static bool set(InputField::ContentType& t, const Value& v, std::string& err);
    static void remap(InputField::ContentType&, const RefMap&) {}
};

}  // namespace host
