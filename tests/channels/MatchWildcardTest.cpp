/*
 * Checks GridHandle::MatchWildcard, pattern first and text second, against a table of expected
 * results. Each row is checked on its own, and a failing row names its pattern and its text.
 */
#include "channels/core/Unit_GridHandling.h"

#include <gtest/gtest.h>

namespace {

TEST(MatchWildcard, PatternAgainstText)
{
    const struct { const char *pattern; const char *text; bool match; } cases[] = {
        // Plain names: only the identical name, case counts.
        {"AB", "AB", true},
        {"AB", "ab", false},
        {"AB", "ABC", false},
        {"ABC", "AB", false},
        {"", "", true},
        {"", "A", false},
        {"A", "", false},
        {"Messpunkt - Name", "Messpunkt - Name", true},
        // "*": any run, the empty one included.
        {"*", "", true},
        {"*", "anything", true},
        {"**", "x", true},
        {"A*", "AB", true},
        {"a*", "AB", false},
        {"A*", "A", true},
        {"*B", "B", true},
        {"a*b", "abc", false},
        {"*x*", "abc", false},
        // "?": exactly one character.
        {"?", "A", true},
        {"?", "", false},
        {"??", "A", false},
        {"A?C", "ABC", true},
        {"A?C", "AC", false},
        {"*?", "", false},
        {"a?c", "a*c", true},
        // Backtracking: after a mismatch the last "*" takes one character more.
        {"*AB", "AAB", true},
        {"A*BC", "ABXBC", true},
        {"ab*cd", "abcxcd", true},
        {"*a*b", "xaybzb", true},
        {"a*b*c", "abbbc", true},
        {"*ab", "abab", true},
        {"*ab", "abac", false},
        {"a*?b", "ab", false},
        {"a*?b", "axb", true},
        {"/m/*.mwd", "/m/a.mwd.bak", false},
    };
    for (const auto &c : cases) {
        // EXPECT rather than ASSERT, so one run reports every row that fails, not only the first.
        EXPECT_EQ(GridHandle::MatchWildcard(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text)), c.match)
            << "pattern \"" << c.pattern << "\" text \"" << c.text << "\"";
    }
}

} // namespace
