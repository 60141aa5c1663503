#include "host/scene/JsonPositions.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <unordered_set>
#include <nlohmann/json.hpp>

#include "host/ui/Utf8.h"

namespace host {

const JsonNode* JsonNode::member(const std::string& name) const {
    if (type != Type::Object) return nullptr;
    for (auto& m : items)
        if (m.key == name) return &m;
    return nullptr;
}

const char* JsonNode::typeName() const {
    switch (type) {
        case Type::Null:
            return "null";
        case Type::Bool:
            return "a boolean";
        case Type::Int:
        case Type::Float:
            return "a number";
        case Type::String:
            return "a text";
        case Type::Array:
            return "a list";
        case Type::Object:
            return "an object";
    }
    return "?";
}

// The parser quotes the bytes it last read; a broken or hostile file's bytes are shown as
// \xNN escapes (and a long run of them cut short) so an error never writes raw binary.
// Reminder texts are printed the same way.
std::string printable(const std::string& text) {
    constexpr std::size_t kMaxCharacters = 240;
    std::string out;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        char32_t cp = 0;
        const bool valid = utf8::decode(text, at, cp);
        if (++characters > kMaxCharacters) {
            out += "...";
            break;
        }
        if (valid && cp >= 0x20 && cp != 0x7f && !(cp >= 0x80 && cp < 0xa0)) {
            out.append(text, start, at - start);
            continue;
        }
        for (std::size_t k = start; k < at; ++k) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[k]));
            out += hex;
        }
    }
    return out;
}

namespace {

void appendText(const JsonNode& n, std::string& out, std::size_t limit) {
    if (out.size() > limit) return;
    switch (n.type) {
        case JsonNode::Type::Null:
            out += "null";
            break;
        case JsonNode::Type::Bool:
            out += n.b ? "true" : "false";
            break;
        case JsonNode::Type::Int:
            out += std::to_string(n.i);
            break;
        case JsonNode::Type::Float:
            out += nlohmann::json(n.f).dump();
            break;
        case JsonNode::Type::String:
            out += nlohmann::json(n.s).dump();
            break;
        case JsonNode::Type::Array:
            out += "[";
            for (std::size_t k = 0; k < n.items.size() && out.size() <= limit; ++k) {
                if (k) out += ", ";
                appendText(n.items[k], out, limit);
            }
            out += "]";
            break;
        case JsonNode::Type::Object:
            out += "{";
            for (std::size_t k = 0; k < n.items.size() && out.size() <= limit; ++k) {
                if (k) out += ", ";
                out += nlohmann::json(n.items[k].key).dump() + ": ";
                appendText(n.items[k], out, limit);
            }
            out += "}";
            break;
    }
}

// Builds the node tree from the parser's events. nlohmann reports no positions for
// values, so the handler walks the text in step with the events: every token except
// "," and ":" produces exactly one event, in file order, and the parser has already
// checked each token, so skipping blanks and separators finds the token's start.
class PositionedBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    PositionedBuilder(const std::string& text, std::vector<JsonError>& errors)
        : text_(text), errors_(errors) {
        if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
    }

    JsonNode result;

    bool null() override { return value(JsonNode::Type::Null); }
    bool boolean(bool v) override {
        JsonNode& n = beginValue(JsonNode::Type::Bool);
        n.b = v;
        return endValue();
    }
    bool number_integer(number_integer_t v) override {
        JsonNode& n = beginValue(JsonNode::Type::Int);
        n.i = v;
        n.f = static_cast<double>(v);
        return endValue();
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (v > static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) {
            JsonNode& n = beginValue(JsonNode::Type::Float);
            n.f = static_cast<double>(v);
            return endValue();
        }
        JsonNode& n = beginValue(JsonNode::Type::Int);
        n.i = static_cast<std::int64_t>(v);
        n.f = static_cast<double>(v);
        return endValue();
    }
    bool number_float(number_float_t v, const string_t&) override {
        JsonNode& n = beginValue(JsonNode::Type::Float);
        n.f = v;
        if (!std::isfinite(v)) errors_.push_back({n.line, n.column, "number out of range"});
        return endValue();
    }
    bool string(string_t& v) override {
        JsonNode& n = beginValue(JsonNode::Type::String);
        n.s = v;
        return endValue();
    }
    bool binary(binary_t&) override { return true; }  // not produced by JSON text
    bool start_object(std::size_t) override { return startContainer(JsonNode::Type::Object); }
    bool key(string_t& k) override {
        int line = 0, column = 0;
        tokenStart(line, column);
        skipToken();
        JsonNode& object = stack_.back();
        // Small objects are searched; a big one keeps a set of its keys, so an object with a
        // hundred thousand keys costs as much as reading them.
        auto& keys = keySets_.back();
        bool repeated = false;
        if (!keys && object.items.size() >= kKeySetFrom) {
            keys = std::make_unique<std::unordered_set<std::string>>();
            for (auto& m : object.items) keys->insert(m.key);
        }
        if (keys) {
            repeated = !keys->insert(k).second;
        } else {
            for (auto& m : object.items) repeated = repeated || m.key == k;
        }
        if (repeated) errors_.push_back({line, column, "duplicate key \"" + k + "\""});
        pendingKey_ = k;
        pendingKeyLine_ = line;
        pendingKeyColumn_ = column;
        return true;
    }
    bool end_object() override { return endContainer(); }
    bool start_array(std::size_t) override { return startContainer(JsonNode::Type::Array); }
    bool end_array() override { return endContainer(); }
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& ex) override {
        std::string message = ex.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 4: syntax error ..."
        const std::size_t bracket = message.find("] ");
        if (message.rfind("[json.exception.", 0) == 0 && bracket != std::string::npos)
            message.erase(0, bracket + 2);
        if (message.rfind("parse error", 0) == 0) {
            const std::size_t colon = message.find(": ");
            if (colon != std::string::npos) message.erase(0, colon + 2);
        }
        message = printable(message);
        // A syntax error points at the character that broke it; a number that does not
        // fit points at the number.
        std::size_t offset = position > 0 ? position - 1 : 0;
        if (ex.id == 406 && position >= token.size()) offset = position - token.size();
        int line = 0, column = 0;
        lineColumnAt(text_, offset, line, column);
        errors_.push_back({line, column, message});
        return false;
    }

private:
    void advanceTo(std::size_t target) {
        while (pos_ < target && pos_ < text_.size()) {
            const unsigned char c = static_cast<unsigned char>(text_[pos_]);
            if (c == '\n') {
                ++line_;
                column_ = 1;
            } else if ((c & 0xC0) != 0x80) {
                ++column_;
            }
            ++pos_;
        }
    }
    void tokenStart(int& line, int& column) {
        std::size_t p = pos_;
        while (p < text_.size()) {
            const char c = text_[p];
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != ',' && c != ':') break;
            ++p;
        }
        advanceTo(p);
        line = line_;
        column = column_;
    }
    void skipToken() {
        std::size_t p = pos_;
        if (p >= text_.size()) return;
        const char c = text_[p];
        if (c == '"') {
            ++p;
            while (p < text_.size() && text_[p] != '"') p += text_[p] == '\\' ? 2 : 1;
            ++p;
        } else if (c == '{' || c == '}' || c == '[' || c == ']') {
            ++p;
        } else {
            // Literals and numbers: letters, digits, signs and the decimal point.
            while (p < text_.size()) {
                const char d = text_[p];
                const bool part = (d >= '0' && d <= '9') || (d >= 'a' && d <= 'z') ||
                                  (d >= 'A' && d <= 'Z') || d == '+' || d == '-' || d == '.';
                if (!part) break;
                ++p;
            }
        }
        advanceTo(p);
    }
    JsonNode& beginValue(JsonNode::Type type) {
        current_ = JsonNode{};
        current_.type = type;
        tokenStart(current_.line, current_.column);
        skipToken();
        return current_;
    }
    bool value(JsonNode::Type type) {
        beginValue(type);
        return endValue();
    }
    bool endValue() {
        place(std::move(current_));
        return true;
    }
    void place(JsonNode node) {
        if (stack_.empty()) {
            result = std::move(node);
            return;
        }
        JsonNode& parent = stack_.back();
        if (parent.type == JsonNode::Type::Object) {
            node.key = pendingKey_;
            node.keyLine = pendingKeyLine_;
            node.keyColumn = pendingKeyColumn_;
        }
        parent.items.push_back(std::move(node));
    }
    bool startContainer(JsonNode::Type type) {
        JsonNode n;
        n.type = type;
        tokenStart(n.line, n.column);
        skipToken();
        // Deeper than any scene needs; the tree is walked recursively later.
        if (stack_.size() >= kMaxDepth) {
            errors_.push_back({n.line, n.column, "lists and objects nested too deeply"});
            return false;
        }
        if (!stack_.empty() && stack_.back().type == JsonNode::Type::Object) {
            n.key = pendingKey_;
            n.keyLine = pendingKeyLine_;
            n.keyColumn = pendingKeyColumn_;
        }
        stack_.push_back(std::move(n));
        keySets_.emplace_back();
        return true;
    }
    bool endContainer() {
        int line = 0, column = 0;
        tokenStart(line, column);
        skipToken();
        JsonNode done = std::move(stack_.back());
        stack_.pop_back();
        keySets_.pop_back();
        if (stack_.empty()) {
            result = std::move(done);
        } else {
            // The key was taken when the container began; a nested member may have
            // changed the pending key since.
            stack_.back().items.push_back(std::move(done));
        }
        return true;
    }

    static constexpr std::size_t kMaxDepth = 200;
    static constexpr std::size_t kKeySetFrom = 16;

    const std::string& text_;
    std::vector<JsonError>& errors_;
    std::size_t pos_ = 0;
    int line_ = 1, column_ = 1;
    std::vector<JsonNode> stack_;
    std::vector<std::unique_ptr<std::unordered_set<std::string>>> keySets_;  // one per open container
    JsonNode current_;
    std::string pendingKey_;
    int pendingKeyLine_ = 0, pendingKeyColumn_ = 0;
};

}  // namespace

std::string JsonNode::shortText(std::size_t limit) const {
    std::string out;
    appendText(*this, out, limit);
    if (out.size() > limit) out = out.substr(0, limit) + "...";
    return out;
}

void lineColumnAt(const std::string& text, std::size_t offset, int& line, int& column) {
    line = 1;
    column = 1;
    const std::size_t end = offset < text.size() ? offset : text.size();
    std::size_t p = text.compare(0, 3, "\xEF\xBB\xBF") == 0 && end >= 3 ? 3 : 0;
    for (; p < end; ++p) {
        const unsigned char c = static_cast<unsigned char>(text[p]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;
        }
    }
}

bool parseJson(const std::string& text, JsonNode& out, std::vector<JsonError>& errors) {
    const std::size_t before = errors.size();
    PositionedBuilder builder(text, errors);
    const bool parsed =
        nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, true, false);
    if (!parsed && errors.size() == before) errors.push_back({1, 1, "the text is not JSON"});
    if (parsed) out = std::move(builder.result);
    return parsed && errors.size() == before;
}

}  // namespace host
