/*
 * Turns a script's text into numbered lines of words. parseScript cuts the text at newlines and
 * hands each piece to splitLine, which reads it once from left to right. Lines that yield no words
 * are dropped but still counted, so the numbers match the file. The first bad line ends the parse
 * with its number in the error; the lines before it stay in the output vector.
 */
#include "host/scenario/ScriptLine.h"

namespace host {

namespace {
// A quoted word ends at its closing quote, not at a blank, so "a"b gives two words, while a quote
// inside a bare word is plain text and a"b stays one. An empty pair of quotes still gives an empty
// word marked as quoted.
bool splitLine(const std::string& line, std::vector<ScriptWord>& words, std::string& error) {
    std::size_t i = 0;
    while (i < line.size()) {
        const char ch = line[i];
        if (ch == ' ' || ch == '\t' || ch == '\r') {
            ++i;
            continue;
        }
        // A comment is a '#' that begins a word and is followed by a space or ends the line;
        // "#ParkingManager" is an address.
        if (ch == '#' &&
            (i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t' || line[i + 1] == '\r'))
            break;
        ScriptWord w;
        if (ch == '"') {
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i];
                // Before any other character a backslash is kept as it stands, so "a\n" holds
                // three characters.
                if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    w.text += line[i + 1];
                    i += 2;
                    continue;
                }
                if (c == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                w.text += c;
                ++i;
            }
            if (!closed) {
                error = "unterminated quoted text";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                w.text += line[i++];
        }
        words.push_back(std::move(w));
    }
    return true;
}
}  // namespace

bool parseScript(const std::string& text, std::vector<ScriptLine>& lines, std::string& error) {
    std::size_t begin = 0;
    int number = 0;
    while (begin <= text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        ++number;
        ScriptLine line;
        line.number = number;
        line.source = text.substr(begin, end - begin);
        if (!line.source.empty() && line.source.back() == '\r') line.source.pop_back();
        std::string lineError;
        if (!splitLine(line.source, line.words, lineError)) {
            error = "line " + std::to_string(number) + ": " + lineError;
            return false;
        }
        if (!line.words.empty()) lines.push_back(std::move(line));
        if (end == text.size()) break;
        begin = end + 1;
    }
    return true;
}

}  // namespace host
