// Where a script line's comment starts: only at a '#' that begins a word and is followed by a
// space or ends the line, so component addresses such as #ParkingManager stay words.
#include <gtest/gtest.h>

#include "host/scenario/ScriptLine.h"

namespace {

std::vector<std::string> words(const std::string& line) {
    std::vector<host::ScriptLine> lines;
    std::string error;
    EXPECT_TRUE(host::parseScript(line, lines, error)) << error;
    std::vector<std::string> out;
    if (!lines.empty())
        for (auto& w : lines[0].words) out.push_back(w.text);
    return out;
}

TEST(ScriptLineTest, HashStartsACommentOnlyBeforeASpaceOrTheLineEnd) {
    using W = std::vector<std::string>;
    const struct {
        std::string line;
        W expected;
    } cases[] = {
        {"# a note", {}},
        {"#", {}},
        {"frames 3  # wait", {"frames", "3"}},
        {"frames 3 #", {"frames", "3"}},
        {"frames 3 #\tlater", {"frames", "3"}},
        {"call #ParkingManager.Retry", {"call", "#ParkingManager.Retry"}},
        {"expect shown #parket", {"expect", "shown", "#parket"}},
        {"expect text Canvas/Count#Label == \"3\" # the countdown",
         {"expect", "text", "Canvas/Count#Label", "==", "3"}},
        {"expect text X == \"# not a comment\"", {"expect", "text", "X", "==", "# not a comment"}},
        {"#Success.Continue # then the next level", {"#Success.Continue"}},
        {"##", {"##"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(words(c.line), c.expected);
    }
}

}  // namespace
