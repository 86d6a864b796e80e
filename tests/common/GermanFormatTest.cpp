#include "common/GermanFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

TEST(GermanFormat, WholeNumberConversionRoundsHalvesToEven)
{
    // The 2.4999 and 2.5001 cases show that only an exact half goes to the even neighbour;
    // anything off the half rounds normally.
    const struct { double in; qint64 out; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {9485.0, 9485}, {2.4999, 2}, {2.5001, 3},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GermanFormat::roundHalfEven(c.in), c.out) << c.in;
    }
}

TEST(GermanFormat, WholeNumbersBeyondTheRangeKeepTheirSign)
{
    // A number typed into a plan cell can be far larger than any whole number;
    // it must not come back as the most negative one.
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    // 9223372036854775808.0 is 2^63, one past the largest qint64, so it clamps to kMax; its
    // negative is exactly kMin and is representable.
    const struct { double in; qint64 out; } cases[] = {
        {5.55556e51, kMax}, {1e300, kMax}, {9223372036854775808.0, kMax}, {HUGE_VAL, kMax},
        {-1e300, kMin},     {-9223372036854775808.0, kMin}, {-HUGE_VAL, kMin},
        {std::nan(""), 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GermanFormat::roundHalfEven(c.in), c.out) << c.in;
        EXPECT_EQ(GermanFormat::roundHalfAway(c.in), c.out) << c.in;
    }
    // A large negative value inside the range comes back unchanged, so clamping touches only
    // values that really overflow.
    EXPECT_EQ(GermanFormat::roundHalfEven(-9007199254740992.0), -9007199254740992);
    // Shown as text they stay at the ends too.
    EXPECT_EQ(GermanFormat::fixed(-1e300, 0), QStringLiteral("-9223372036854775808"));
    // The clamp applies to the count of hundredths: kMax, 9223372036854775807, read with two
    // decimals gives 92233720368547758,07.
    EXPECT_EQ(GermanFormat::fixed(1e300, 2), QStringLiteral("92233720368547758,07"));
}

TEST(GermanFormat, FixedTextsRoundHalvesAwayFromZero)
{
    // The double 2.675 is stored slightly below 2,675, yet 2,68 is expected. -0.001 must give 0,00
    // with no minus sign.
    const struct { double in; int decimals; const char *out; } cases[] = {
        {0.5, 0, "1"},          {1.5, 0, "2"},         {2.5, 0, "3"},        {-2.5, 0, "-3"},
        {474.25, 2, "474,25"},  {21.3, 2, "21,30"},    {2.675, 2, "2,68"},   {0.125, 2, "0,13"},
        {4, 2, "4,00"},         {-0.001, 2, "0,00"},   {2150, 2, "2150,00"}, {0.0, 0, "0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GermanFormat::fixed(c.in, c.decimals), QString::fromUtf8(c.out)) << c.in;
    }
}

TEST(GermanFormat, ReadsTheDecimalCommaOnly)
{
    // A "." is no decimal sign: "1.000" is one thousand to a German reader and
    // must not quietly become 1.
    const struct { const char *text; bool ok; double value; } cases[] = {
        {"470", true, 470},      {"470,25", true, 470.25}, {"-3,5", true, -3.5},   {" 470", true, 470},
        {" -3 ", true, -3},      {"+7", true, 7},          {"0,5", true, 0.5},     {"\t474,25\r", true, 474.25},
        {"12345678901234567,5", true, 12345678901234567.5},
        {"1.000", false, 0},     {"12.5", false, 0},       {"474.25", false, 0},   {"1,2,3", false, 0},
        {"", false, 0},          {"   ", false, 0},        {"abc", false, 0},      {"4e2", false, 0},
        {"4E2", false, 0},       {"1.000,5", false, 0},    {"12a", false, 0},      {"inf", false, 0},
        {"nan", false, 0},       {"-", false, 0},          {",", false, 0},        {"- 3", false, 0},
        {"1 000", false, 0},     {"--3", false, 0},        {"1.000.000,00", false, 0},
    };
    for (const auto &c : cases) {
        double v = -12345;
        EXPECT_EQ(GermanFormat::toDouble(QString::fromUtf8(c.text), &v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        } else {
            EXPECT_EQ(v, -12345) << "a refused text leaves the value alone: " << c.text;
        }
    }
}

TEST(GermanFormat, PlainDecimalsReadExactlyAsTheGeneralParser)
{
    // Plain decimals take a shorter way; they must land on the same double.
    QStringList texts = {"0", "-0", "+7", "3276,75", "999999999999999", "0,000000000000001", "123456789,012345",
                         "1234567890123456", "1,0000000000000001", "0,1", "0,3", "4,35", "-87,55", "007,50"};
    // xorshift64 with shifts 13, 7 and 17 from a fixed seed, so every run checks the same texts.
    std::uint64_t x = 88172645463325252ull;
    for (int i = 0; i < 20000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // The modulus keeps at most 16 digits.
        const QString digits = QString::number(x % 10000000000000000ull);
        // The top byte picks a comma position from 0 to the digit count; 0 or the full count means
        // no comma. For example, digits 12345 with comma 2 become 12,345.
        const int comma = int((x >> 56) % quint64(digits.size() + 1));
        texts << (comma == 0 || comma == digits.size() ? digits : digits.left(comma) + ',' + digits.mid(comma));
    }
    for (const QString &t : texts) {
        double v = 0;
        ASSERT_TRUE(GermanFormat::toDouble(t, &v)) << t.toStdString();
        QString c = t;
        bool ok = false;
        const double expected = c.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(v, expected) << t.toStdString();
        // EXPECT_EQ treats -0 and 0 as equal, so the sign is compared separately to catch -0 being
        // read as +0.
        EXPECT_EQ(std::signbit(v), std::signbit(expected)) << t.toStdString();
    }
}

TEST(GermanFormat, RasterAcceptsEveryTwoDecimalValueEndingInZeroOrFive)
{
    // Hundredths 400 to 215000 cover 4,00 to 2150,00 MHz. Every fifth hundredth, a value ending in
    // 0 or 5, must be on the raster.
    for (int hundredths = 400; hundredths <= 215000; ++hundredths) {
        const double mhz = hundredths / 100.0;
        EXPECT_EQ(GermanFormat::onRaster(mhz), hundredths % 5 == 0) << mhz;
    }
    EXPECT_FALSE(GermanFormat::onRaster(20.07));
    EXPECT_TRUE(GermanFormat::onRaster(20.05));
    EXPECT_TRUE(GermanFormat::onRaster(3276.75));
}

TEST(GermanFormat, ShortDateIsDayMonthYear)
{
    EXPECT_EQ(GermanFormat::shortDate(QDate(2026, 3, 7)), QStringLiteral("07.03.2026"));
    // Formatting and parsing must round-trip the same four-digit-year date.
    EXPECT_EQ(GermanFormat::parseShortDate(QStringLiteral("07.03.2026")), QDate(2026, 3, 7));
    // Two-digit years as meters write them: 00..79 this century, 80..99 the last.
    const struct { const char *text; QDate date; } cases[] = {
        {"01.02.24", QDate(2024, 2, 1)}, {" 01.02.79 ", QDate(2079, 2, 1)}, {"31.12.80", QDate(1980, 12, 31)},
        {"29.02.00", QDate(2000, 2, 29)}, {"30.02.24", QDate()},           {"1.2.2024", QDate()},
        {"01-02-24", QDate()},            {"ab.02.24", QDate()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GermanFormat::parseShortDate(QString::fromLatin1(c.text)), c.date) << c.text;
    }
}

} // namespace

TEST(GermanFormat, WholeQuotientsRoundExactly)
{
    struct Case { qint64 num, den, even, away; };
    // Each case divides whole numbers exactly, with no double in between. For 1170000/7200 =
    // 162,5, the even result is 162 and the away result is 163. For -5/2 = -2,5, the even result
    // is -2 and the away result is -3.
    const Case cases[] = {
        {2925000, 7200, 406, 406}, // 406,25
        {1170000, 7200, 162, 163}, // 162,5: even down, away up
        {1242000, 7200, 172, 173}, // 172,5
        {900, 72, 12, 13},         // 12,5
        {540, 72, 8, 8},           // 7,5
        {7, 7, 1, 1},
        {0, 5, 0, 0},
        {-5, 2, -2, -3},           // −2,5
        {-7, 2, -4, -4},           // −3,5
        {-9, 4, -2, -2},           // −2,25
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GermanFormat::divRoundHalfEven(c.num, c.den), c.even) << c.num << "/" << c.den;
        EXPECT_EQ(GermanFormat::divRoundHalfAway(c.num, c.den), c.away) << c.num << "/" << c.den;
    }
}
