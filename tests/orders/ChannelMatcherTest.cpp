// The prepared channel search must answer exactly as the plan grid's own
// search, for every kind of plan the order builder may meet.
#include "orders/core/ChannelMatcher.h"

#include "channels/core/Unit_GridHandling.h"
#include "common/GermanFormat.h"
#include "common/TextGrid.h"

#include <gtest/gtest.h>

namespace {

// Plan rows (title row first) from (lower, upper) limit texts.
QVector<QStringList> planOf(const QVector<std::pair<const char *, const char *>> &limits)
{
    // The title row comes first, as in the plan grid. The limits sit in the "Unten" and "Oben"
    // columns, the ninth and tenth.
    QVector<QStringList> rows;
    rows << QStringList{"Nr.", "Kanal", "A/D", "Norm", "Mitte", "Bild", "Ton 1", "Ton 2", "Unten", "Oben",
                        "Offset", "Programm"};
    int n = 0;
    for (const auto &[lo, hi] : limits) {
        ++n;
        rows << QStringList{QString::number(n), QStringLiteral("K%1").arg(n), "A", "PAL", "", "", "", "",
                            QString::fromUtf8(lo), QString::fromUtf8(hi), "0", ""};
    }
    return rows;
}

TEST(ChannelMatcher, AnswersAsTheGridSearch)
{
    // Each plan covers a case where a prepared search could answer differently from the grid
    // search: shared limits, overlaps, a stop at an unparsable row, empty rows, odd limits, and no
    // rows at all.
    const struct { const char *what; QVector<std::pair<const char *, const char *>> limits; } plans[] = {
        {"adjacent channels", {{"470,00", "478,00"}, {"478,00", "486,00"}, {"486,00", "494,00"}}},
        {"overlapping rows, the first one wins", {{"470,00", "490,00"}, {"478,00", "486,00"}, {"100", "3276,75"}}},
        {"unparsable limit stops the search",
         {{"47,00", "54,00"}, {"87,50", "108,00"}, {"abc", "120,00"}, {"470,00", "478,00"}}},
        {"empty row before a match", {{"470,00", "478,00"}, {"", ""}, {"478,00", "486,00"}}},
        {"off-raster, reversed, negative and huge limits",
         {{"470,01", "477,99"}, {"500", "490"}, {"-10", "0,05"}, {"1e300", "1e301"}, {"-1e300", "1e300"}}},
        {"a point band and the top of the range", {{"3276,75", "3276,75"}, {"1000,5", "1000,5"}}},
        {"no channels", {}},
    };
    // Blanks, a dot, a plus sign, extra digits, negative zero and huge values test the text
    // parsing on top of the code lookup.
    QStringList texts = {"abc", "", " 478,00 ", "478.00", "478,001", "477,995", "-0", "-0,05", "3276,80",
                         "1e300", "1000,50", "1000,5", "+486"};
    // Every seventh code from 0 to 65535 is written as MHz with two decimals, so code 9485 becomes
    // "474,25".
    for (int code = 0; code <= 65535; code += 7) {
        texts << GermanFormat::fixed(code / 20.0, 2);
    }
    // Codes at and around the limits 9400, 9560 and 9720 (470, 478 and 486 MHz) are each written
    // both with fixed decimals and in general form.
    for (int code : {0, 1, 940, 1750, 2160, 9399, 9400, 9401, 9559, 9560, 9561, 9719, 9720, 9721, 20010, 65535}) {
        texts << GermanFormat::fixed(code / 20.0, 2) << GermanFormat::general(code / 20.0);
    }

    for (const auto &plan : plans) {
        const QVector<QStringList> rows = planOf(plan.limits);
        // The grid holds the same twelve-column rows, so GridHandle::FindChannelByFrequency
        // searches the very same plan.
        TextGrid grid(12, 1);
        grid.assign(rows, 12);
        const ChannelMatcher matcher(rows);
        for (const QString &text : texts) {
            EXPECT_EQ(matcher.find(text), GridHandle::FindChannelByFrequency(text, grid)) << plan.what << " " << text.toStdString();
        }
        // Every 16-bit code is compared. The loop stops at the first mismatch, so a plan reports
        // one failure instead of thousands.
        for (int code = 0; code <= 65535; ++code) {
            const QString text = GermanFormat::fixed(code / 20.0, 2);
            const int expected = GridHandle::FindChannelByFrequency(text, grid);
            if (matcher.findCode(code) != expected) {
                ADD_FAILURE() << plan.what << " code " << code << ": " << matcher.findCode(code) << " != " << expected;
                break;
            }
        }
    }
}

TEST(ChannelMatcher, KnownRows)
{
    const ChannelMatcher matcher(planOf({{"470,00", "478,00"}, {"478,00", "486,00"}, {"abc", "1"}, {"0", "3276,75"}}));
    EXPECT_EQ(matcher.find(QStringLiteral("477,95")), 1);
    // 478,00 is both the upper limit of row 1 and the lower limit of row 2, and row 1 is met
    // first.
    EXPECT_EQ(matcher.find(QStringLiteral("478,00")), 1); // the common limit belongs to the earlier row
    EXPECT_EQ(matcher.find(QStringLiteral("478,05")), 2);
    EXPECT_EQ(matcher.findCode(9720), 2);
    // Code 9721 is 486,05 MHz, past row 2. The search stops at the "abc" row, so the 0 to 3276,75
    // row after it is never tried and 0 means no channel.
    EXPECT_EQ(matcher.findCode(9721), 0); // the row after the unparsable one is never reached
    // 70000 lies beyond the 16-bit code range and finds nothing.
    EXPECT_EQ(matcher.findCode(70000), 0);
}

} // namespace
