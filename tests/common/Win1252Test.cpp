/*
 * Checks Win1252::isUtf8Text. Only well-formed multibyte UTF-8, or a byte order mark, counts as
 * UTF-8. Empty input, pure ASCII, single-byte Windows-1252 text, and cut, overlong, surrogate or
 * out-of-range sequences do not.
 */
#include "common/Win1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Win1252, RecognisesUtf8TextByItsBytes)
{
    const struct {
        const char *what;
        QByteArray bytes;
        bool utf8;
    } cases[] = {
        {"umlaut in UTF-8", "Stra\xC3\x9F" "e", true},
        {"euro sign in UTF-8", "\xE2\x82\xAC", true},
        {"four-byte character", "\xF0\x9F\x93\xA1", true},
        {"byte order mark only", "\xEF\xBB\xBF", true},
        {"pure ASCII reads the same either way", "Index*Name\r\n", false},
        {"empty", "", false},
        {"umlaut in Windows-1252", "Stra\xDF" "e", false},
        {"cut sequence at the end", "ab\xC3", false},
        {"continuation byte alone", "\x80", false},
        {"overlong slash", "\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"Windows-1252 quotes", "\x84Text\x93", false},
    };
    for (const auto &c : cases) {
        // The case name is printed with any mismatch, so a failing case is named.
        EXPECT_EQ(Win1252::isUtf8Text(c.bytes), c.utf8) << c.what;
    }
}

} // namespace
