#pragma once
// One line of a scenario script split into words: spaces separate words, double quotes
// hold text with spaces (\" and \\ inside). A # outside quotes that begins a word and is
// followed by a space (or ends the line) starts a comment; "#ParkingManager" is a word.
#include <string>
#include <vector>

namespace host {

struct ScriptWord {
    std::string text;
    bool quoted = false;
};

struct ScriptLine {
    int number = 0;
    std::string source;
    std::vector<ScriptWord> words;
};

// Splits `text` into lines of words; a line with an open quote is an error.
bool parseScript(const std::string& text, std::vector<ScriptLine>& lines, std::string& error);

}  // namespace host
