/*
 * Edits the text of a one-line input through a single filter. Typing, pasted text, text set from
 * code and a changed content type or limit all pass through insertInto, which asks accept about
 * each character in turn. source_ holds the cleaned text before that filter, text_ what came out
 * of it, and length_ and caret_ count characters of text_, so any change to text_ has to bring
 * them along. Player edits end in changedByPlayer, which makes text_ the new source_, refreshes
 * the label and then tells the listeners.
 */
#include "host/ui/InputField.h"

#include <algorithm>

#include "host/Object.h"
#include "host/World.h"
#include "host/ui/Label.h"
#include "host/ui/UiSystem.h"
#include "host/ui/Utf8.h"

namespace host {

namespace {

bool isDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
bool isAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// What the characters already in the field say about the next one.
struct Context {
    bool atStart = true;      // nothing before the insertion point
    char32_t previous = 0;    // the character just before it
    bool minusAhead = false;  // the text after it starts with '-'
    bool spaceAhead = false;  // the text after it starts with ' '
    bool hasDot = false;
    bool hasAt = false;
};

// The character to put in (possibly changed), or 0 to leave it out.
char32_t accept(InputField::ContentType type, const Context& c, char32_t ch) {
    using T = InputField::ContentType;
    switch (type) {
        case T::Standard:
        case T::Password:
            return ch;
        case T::Pin:
            return isDigit(ch) ? ch : 0;
        case T::IntegerNumber:
        case T::DecimalNumber:
            if (c.atStart && c.minusAhead) return 0;  // nothing may go before the sign
            if (isDigit(ch)) return ch;
            if (ch == '-') return c.atStart ? ch : 0;
            if (ch == '.' && type == T::DecimalNumber) return c.hasDot ? 0 : ch;
            return 0;
        case T::Alphanumeric:
            return (isAsciiLetter(ch) || isDigit(ch)) ? ch : 0;
        case T::Name: {
            // Only the start and a space begin a word: "anna lee" becomes "Anna Lee", but "o'neil"
            // becomes "O'neil".
            const bool wordStart = c.atStart || c.previous == ' ';
            if (ch == ' ') return (wordStart || c.spaceAhead) ? 0 : ch;
            if (ch == '\'' || ch == '-') return c.atStart ? 0 : ch;
            if (isAsciiLetter(ch)) return (wordStart && ch >= 'a' && ch <= 'z') ? ch - 'a' + 'A' : ch;
            // These pass without a change of case, so a word starting with an accented small
            // letter keeps it.
            return ch >= 0xC0 ? ch : 0;  // letters of other alphabets
        }
        case T::EmailAddress: {
            if (isAsciiLetter(ch) || isDigit(ch)) return ch;
            if (ch == '@') return c.hasAt ? 0 : ch;
            static const std::string allowed = "!#$%&'*+-/=?^_`{|}~.";
            // The range check comes first because the cast would cut a wider character down to a
            // byte: U+0121 would turn into 0x21 and pass as '!'.
            return (ch < 0x80 && allowed.find(static_cast<char>(ch)) != std::string::npos) ? ch : 0;
        }
    }
    return 0;
}

}  // namespace

// The numbers have to match the order of the ContentType enumerators, because FieldTraits casts
// between the two.
const EnumInfo& contentTypeNames() {
    static const EnumInfo info{"content type",
                               {{"Standard", 0},
                                {"IntegerNumber", 1},
                                {"DecimalNumber", 2},
                                {"Alphanumeric", 3},
                                {"Name", 4},
                                {"EmailAddress", 5},
                                {"Password", 6},
                                {"Pin", 7},
                                {"standard", 0},
                                {"integer-number", 1},
                                {"decimal-number", 2},
                                {"alphanumeric", 3},
                                {"name", 4},
                                {"email-address", 5},
                                {"password", 6},
                                {"pin", 7}}};
    return info;
}

bool FieldTraits<InputField::ContentType>::set(InputField::ContentType& t, const Value& v, std::string& err) {
    int n = 0;
    if (!enumValueFrom(contentTypeNames(), v, n, err)) return false;
    // A number without a name is refused before the cast, so t keeps its old value and accept
    // never meets a type it has no case for.
    if (!contentTypeNames().nameOf(n)) {
        err = "unknown content type number " + v.toString();
        return false;
    }
    t = static_cast<InputField::ContentType>(n);
    return true;
}

std::size_t InputField::maxLength() const {
    if (characterLimit_ <= 0) return kMaxLength;
    return std::min(static_cast<std::size_t>(characterLimit_), kMaxLength);
}

// Changes only the string it is given; the caller updates length_ and caret_ from the returned
// count.
std::size_t InputField::insertInto(std::string& text, std::size_t at, const std::string& incoming) const {
    const std::size_t have = utf8::length(text);
    const std::size_t room = have < maxLength() ? maxLength() - have : 0;
    if (room == 0 || incoming.empty()) return 0;
    const std::string clean = utf8::sanitize(incoming);
    // Turns a character index into a byte offset: in "é1", character 1 starts at byte 2.
    const std::size_t split = utf8::offset(text, at);
    std::string before = text.substr(0, split);
    const std::string after = text.substr(split);

    Context c;
    c.atStart = before.empty();
    // Looks at the whole text, since a '.' or '@' after the insertion point also rules out a
    // second one.
    c.hasDot = text.find('.') != std::string::npos;
    c.hasAt = text.find('@') != std::string::npos;
    c.minusAhead = !after.empty() && after[0] == '-';
    c.spaceAhead = !after.empty() && after[0] == ' ';
    if (!before.empty()) {
        // Steps back over UTF-8 continuation bytes (10xxxxxx) to the first byte of the last
        // character, where decoding has to begin.
        std::size_t p = before.size() - 1;
        while (p > 0 && (static_cast<unsigned char>(before[p]) & 0xC0u) == 0x80u) --p;
        utf8::decode(before, p, c.previous);
    }

    std::size_t added = 0;
    std::size_t pos = 0;
    while (pos < clean.size() && added < room) {
        char32_t ch = 0;
        // The loop moves on only through decode advancing pos.
        if (!utf8::decode(clean, pos, ch)) continue;
        const char32_t put = accept(contentType_, c, ch);
        // Refused characters use up no room: "a1b2c3" in an empty Pin field with limit 3 gives
        // "123".
        if (!put) continue;
        utf8::append(before, put);
        ++added;
        c.atStart = false;
        c.previous = put;
        c.hasDot = c.hasDot || put == '.';
        c.hasAt = c.hasAt || put == '@';
    }
    text = before + after;
    return added;
}

// Starting from source_ lets a looser setting bring characters back: "12ab" reads "12" as Pin and
// "12ab" again as Standard, unless the player edited it in between.
void InputField::remake() {
    text_.clear();
    length_ = insertInto(text_, 0, source_);
    caret_ = std::min(caret_, length_);
}

void InputField::setTextQuietly(const std::string& value) {
    const std::string clean = utf8::sanitize(value);
    source_ = std::string(utf8::prefix(clean, kMaxLength));
    remake();
    caret_ = length_;
    showText();
}

void InputField::setText(const std::string& value) {
    const std::string before = text_;
    setTextQuietly(value);
    // Compares the filtered result, so setting "abc" on an empty Pin field raises nothing.
    if (text_ == before) return;
    const Value v = Value::ofString(text_);
    invokeAll(onChange, &v);
    changed.raise(text_);
}

void InputField::setContentType(ContentType type) {
    contentType_ = type;
    remake();
    showText();
}

void InputField::setCharacterLimit(int limit) {
    characterLimit_ = std::max(0, limit);
    remake();
    showText();
}

void InputField::setCaret(std::size_t position) {
    caret_ = std::min(position, length_);
}

void InputField::moveCaret(int characters) {
    if (characters < 0) {
        // Widened before negating, because the lowest int has no positive counterpart in int.
        const auto back = static_cast<std::size_t>(-static_cast<long long>(characters));
        caret_ = back > caret_ ? 0 : caret_ - back;
    } else {
        setCaret(caret_ + static_cast<std::size_t>(characters));
    }
}

void InputField::insertText(const std::string& utf8) {
    if (!canReceiveInput()) return;
    const std::string before = text_;
    const std::size_t added = insertInto(text_, caret_, utf8);
    caret_ += added;
    length_ += added;
    if (text_ != before) changedByPlayer();
}

void InputField::backspace() {
    if (!canReceiveInput() || caret_ == 0) return;
    // Both ends are byte offsets of whole characters: with the caret after "né", bytes 1 to 3 go
    // and "n" stays.
    const std::size_t from = utf8::offset(text_, caret_ - 1);
    const std::size_t to = utf8::offset(text_, caret_);
    text_.erase(from, to - from);
    --caret_;
    --length_;
    changedByPlayer();
}

void InputField::deleteForward() {
    if (!canReceiveInput() || caret_ >= length_) return;
    const std::size_t from = utf8::offset(text_, caret_);
    const std::size_t to = utf8::offset(text_, caret_ + 1);
    text_.erase(from, to - from);
    --length_;
    changedByPlayer();
}

void InputField::replaceText(const std::string& utf8, std::size_t caret) {
    if (!canReceiveInput()) return;
    const std::string before = text_;
    // The filter works from the left, so the characters it keeps before the caret are the
    // same whether or not the rest follows.
    std::string head;
    // Filtering the head alone counts what survives before the caret: for "1a2b" with caret 3 in a
    // Pin field, "1a2" leaves "12", so the caret lands at 2.
    const std::size_t caretAt = insertInto(head, 0, std::string(utf8::prefix(utf8, caret)));
    std::string whole;
    length_ = insertInto(whole, 0, utf8);
    text_ = std::move(whole);
    caret_ = std::min(caretAt, length_);
    if (text_ != before) changedByPlayer();
}

void InputField::changedByPlayer() {
    // From here on a new type or limit filters what the player left, not the text set earlier.
    // This comes before the events, so listeners find the field up to date.
    source_ = text_;
    showText();
    const Value v = Value::ofString(text_);
    invokeAll(onChange, &v);
    changed.raise(text_);
}

void InputField::submit() {
    // A copy, so a handler that clears or replaces the text does not alter what later listeners
    // receive. Focus ends first, which lets a handler activate the field again.
    const std::string value = text_;
    deactivate();
    const Value v = Value::ofString(value);
    invokeAll(onSubmit, &v);
    submitted.raise(value);
}

void InputField::activate() {
    if (!canReceiveInput()) return;
    focused_ = true;
    caret_ = length_;
    // Without a UiSystem the field still counts as focused.
    if (auto* ui = world().system<UiSystem>()) ui->setFocus(this);
}

std::string InputField::displayText() const {
    if (contentType_ == ContentType::Password || contentType_ == ContentType::Pin)
        return std::string(length_, '*');
    return text_;
}

void InputField::awake() {
    awake_ = true;
    showText();
}

void InputField::lateUpdate() {
    // Writes the label again on each late update, so text put into it from elsewhere does not
    // last.
    showText();
}

void InputField::onDisable() {
    Selectable::onDisable();
    deactivate();
}

void InputField::showText() {
    // Text set before awake leaves the label and placeholder alone; awake then shows the result.
    if (!awake_) return;
    if (label) label->text = displayText();
    if (placeholder) placeholder->setActive(text_.empty());
}

}  // namespace host
