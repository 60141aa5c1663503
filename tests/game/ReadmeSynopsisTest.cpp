// The README's command-line synopsis against what `truckgame --help` prints: both name the same
// options and command words, so a new option or command cannot reach one and miss the other.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/App.h"

namespace {

struct Words {
    std::set<std::string> options;   // --scene, -h, ...
    std::set<std::string> commands;  // scenario, store, dump, ..., and the literal values (int)
};

std::string helpText() {
    std::vector<std::string> args = {"truckgame", "--help"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    const int exit = game::runApp(static_cast<int>(args.size()), argv.data());
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(exit, 0);
    return out;
}

// The README's first block under "## Command line".
std::string readmeSynopsis() {
    std::ifstream in(std::string(TRUCKGAME_SOURCE_DIR) + "/README.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    const auto section = readme.find("\n## Command line\n");
    if (section == std::string::npos) return {};
    const auto open = readme.find("```\n", section);
    if (open == std::string::npos) return {};
    const auto close = readme.find("\n```", open + 4);
    if (close == std::string::npos) return {};
    return readme.substr(open + 4, close - open - 4);
}

std::string trimmed(const std::string& line) {
    const auto first = line.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : line.substr(first);
}

void addOptions(const std::string& text, Words& into) {
    // An option starts a word: "delete-all" holds none, "(also --headless)" one.
    static const std::regex option("(?:^|[^A-Za-z0-9-])(--?[a-z][a-z-]*)");
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
        into.options.insert((*it)[1].str());
}

void addCommands(const std::string& synopsis, Words& into) {
    static const std::regex word("[^\\s\\[\\]|()]+");
    static const std::regex command("[a-z][a-z-]*");
    for (std::sregex_iterator it(synopsis.begin(), synopsis.end(), word), end; it != end; ++it) {
        const std::string w = it->str();
        if (w != "truckgame" && std::regex_match(w, command)) into.commands.insert(w);
    }
}

// The help's usage lines, up to the first empty one. A line that starts with "truckgame" or
// "[" is synopsis up to the first gap of two spaces; what follows, and lines that start
// otherwise, describe it.
Words helpWords(const std::string& help) {
    Words words;
    std::istringstream in(help);
    std::string line;
    bool inUsage = false;
    while (std::getline(in, line)) {
        if (!inUsage) {
            inUsage = line == "usage:";
            continue;
        }
        if (line.empty()) break;
        const std::string t = trimmed(line);
        addOptions(t, words);
        if (t.rfind("truckgame ", 0) == 0 || t.rfind("[", 0) == 0)
            addCommands(t.substr(0, t.find("  ")), words);
    }
    return words;
}

Words readmeWords(const std::string& block) {
    Words words;
    addOptions(block, words);
    addCommands(block, words);
    return words;
}

std::string missing(const std::set<std::string>& from, const std::set<std::string>& in) {
    std::string out;
    for (const auto& w : from)
        if (!in.count(w)) out += (out.empty() ? "" : " ") + w;
    return out;
}

TEST(ReadmeSynopsis, NamesTheOptionsAndCommandsOfHelp) {
    const Words help = helpWords(helpText());
    const std::string block = readmeSynopsis();
    ASSERT_FALSE(block.empty()) << "README.md has no ``` block under \"## Command line\"";
    const Words readme = readmeWords(block);
    // Both sides were read at all: a parse that finds nothing would agree with anything.
    for (const Words* w : {&help, &readme}) {
        EXPECT_TRUE(w->options.count("--scene") && w->options.count("--help"));
        EXPECT_TRUE(w->commands.count("scenario") && w->commands.count("store"));
    }
    EXPECT_EQ(missing(help.options, readme.options), "")
        << "options of --help missing from the README's synopsis";
    EXPECT_EQ(missing(readme.options, help.options), "")
        << "options of the README's synopsis missing from --help";
    EXPECT_EQ(missing(help.commands, readme.commands), "")
        << "command words of --help missing from the README's synopsis";
    EXPECT_EQ(missing(readme.commands, help.commands), "")
        << "command words of the README's synopsis missing from --help";
}

}  // namespace
