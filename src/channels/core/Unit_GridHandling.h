#pragma once

#include <QString>

class TextGrid;

// Row helpers shared by every grid of the program, the channel search by
// frequency and the name test of the point lists. Stateless.
class GridHandle
{
public:
    // Column 0 of rows 1..last := "1".."n".
    static void RenumberRows(TextGrid &grid);
    // Removes rows first..last; the rows below move up.
    static void DeleteGridRows(int first, int last, TextGrid &grid);
    // Row of the first channel whose band [column 8, column 9] holds the
    // frequency (MHz text, decimal comma); 0 when none or a limit is no number.
    static int FindChannelByFrequency(const QString &frequency, const TextGrid &grid);
    // The name test: "*" in the pattern matches any run of characters (also
    // none), "?" exactly one, every other character itself (case-sensitive);
    // the pattern must cover the whole text.
    static bool MatchWildcard(const QString &pattern, const QString &text);
};
