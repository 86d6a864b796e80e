/*
 * Checks how spreadsheet cells become the German text the program shows, which typed texts count
 * as numbers, and how cell addresses such as "AA12" become a column and a row. Each test walks a
 * table of cases, so a new rule is a new row. The text cases run with a fixed null date. The
 * address cases also turn column numbers into letters and parse them back, so the two functions
 * must agree on the sheet's limit of 256 columns.
 */
#include "common/SpreadsheetApp.h"
#include "office/OfficeCellText.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using OfficeCellText::Format;
using OfficeCellText::Kind;

// Day 0 of a date number, so 0 reads "30.12.1899" and 45635 reads "09.12.2024".
const QDate kNullDate(1899, 12, 30);

TEST(OfficeCellText, TextsOfEachKindAndFormat)
{
    struct Case
    {
        Kind kind;
        double number;
        const char *string;
        Format format;
        const char *text;
    };
    // Fractions are parts of a day: 0.25 is 06:00:00 and 0.5 is 12:00:00. A Time value of 1.5 is
    // more than a day, so it shows its date as well. 1e12 is no real date and stays a number. A
    // Logical value is "WAHR" for any nonzero number, including -2.
    const Case cases[] = {
        {Kind::Empty, 0, "", Format::General, ""},
        {Kind::Text, 0, "Köln-Süd", Format::General, "Köln-Süd"},
        {Kind::Text, 0, "01067", Format::Date, "01067"},
        {Kind::Error, 0, "", Format::General, "#FEHLER"},
        {Kind::Number, 65.75, "", Format::General, "65,75"},
        {Kind::Number, -3.5, "", Format::General, "-3,5"},
        {Kind::Number, 4711, "", Format::General, "4711"},
        {Kind::Number, 0.1 + 0.2, "", Format::General, "0,3"},
        {Kind::Number, 45635, "", Format::Date, "09.12.2024"},
        {Kind::Number, 45635.25, "", Format::Date, "09.12.2024 06:00:00"},
        // A time that rounds to midnight is the next day.
        {Kind::Number, 45635.999999999, "", Format::Date, "10.12.2024"},
        {Kind::Number, 0, "", Format::Date, "30.12.1899"},
        {Kind::Number, 0.5, "", Format::Time, "12:00:00"},
        {Kind::Number, 1.5, "", Format::Time, "31.12.1899 12:00:00"},
        {Kind::Number, 1e12, "", Format::Date, "1000000000000"},
        {Kind::Number, 1, "", Format::Logical, "WAHR"},
        {Kind::Number, 0, "", Format::Logical, "FALSCH"},
        {Kind::Number, -2, "", Format::Logical, "WAHR"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(OfficeCellText::text(c.kind, c.number, QString::fromUtf8(c.string), c.format, kNullDate),
                  QString::fromUtf8(c.text))
            << c.text;
    }
    // Another null date moves every date.
    EXPECT_EQ(OfficeCellText::text(Kind::Number, 1, QString(), Format::Date, QDate(1904, 1, 1)),
              QStringLiteral("02.01.1904"));
}

TEST(OfficeCellText, OnlyPlainGermanNumbersAreTypedAsNumbers)
{
    struct Case
    {
        const char *text;
        bool number;
        double value;
    };
    // Only text that a number would print back the same way is accepted. Leading zeros ("01067"),
    // a trailing decimal zero ("1,50"), a sign "+", blanks, exponents, thousand points and more
    // digits than a double holds all stay text.
    const Case cases[] = {
        {"12", true, 12},        {"65,25", true, 65.25}, {"-3,5", true, -3.5},  {"4711", true, 4711},
        {"0", true, 0},          {"0,5", true, 0.5},     {"01067", false, 0},   {"1,50", false, 0},
        {"12.5", false, 0},      {"+3", false, 0},       {" 7", false, 0},      {"7 ", false, 0},
        {"3-4", false, 0},       {"1/2", false, 0},      {"=1+1", false, 0},    {"1e5", false, 0},
        {"", false, 0},          {"WAHR", false, 0},     {"1.000", false, 0},   {"12345678901234567890", false, 0},
    };
    for (const Case &c : cases) {
        // Starts at -1, so a true result that writes no value shows up as a mismatch.
        double value = -1;
        EXPECT_EQ(OfficeCellText::typedNumber(QString::fromUtf8(c.text), &value), c.number) << c.text;
        if (c.number) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(SpreadsheetAddress, ParsesColumnLettersAndRows)
{
    struct Case
    {
        const char *address;
        SpreadsheetApp::Address result;
        int column;
        int row;
    };
    using A = SpreadsheetApp::Address;
    // Letters are read in either case, A=1 to Z=26 and AA=27, up to IV=256 and row 65536. Anything
    // past that but well formed is OutsideSheet, even if it overflows. A row of 0 or with a
    // leading zero is Malformed.
    const Case cases[] = {
        {"A1", A::Valid, 1, 1},          {"B6", A::Valid, 2, 6},         {"z26", A::Valid, 26, 26},
        {"AA12", A::Valid, 27, 12},      {"IV65536", A::Valid, 256, 65536},
        {"IW1", A::OutsideSheet, 0, 0},  {"A65537", A::OutsideSheet, 0, 0},
        {"ZZZZZZZZZZ1", A::OutsideSheet, 0, 0}, {"A99999999999", A::OutsideSheet, 0, 0},
        {"", A::Malformed, 0, 0},        {"A", A::Malformed, 0, 0},      {"1", A::Malformed, 0, 0},
        {"A0", A::Malformed, 0, 0},      {"A01", A::Malformed, 0, 0},    {"1A", A::Malformed, 0, 0},
        {"A1:A1", A::Malformed, 0, 0},   {"A 1", A::Malformed, 0, 0},    {"Ä1", A::Malformed, 0, 0},
    };
    for (const Case &c : cases) {
        int column = 0;
        int row = 0;
        EXPECT_EQ(SpreadsheetApp::parseAddress(QString::fromUtf8(c.address), &column, &row), c.result)
            << c.address;
        if (c.result == A::Valid) {
            EXPECT_EQ(column, c.column) << c.address;
            EXPECT_EQ(row, c.row) << c.address;
        }
    }
    // Round trip: 52 is "AZ", 53 is "BA", 702 is "ZZ" and 703 is "AAA". Past 256 the letters are
    // made but do not parse as Valid.
    for (int column : {1, 26, 27, 52, 53, 256, 702, 703}) {
        int back = 0;
        // The row pointer is null here, as only the column is checked.
        ASSERT_EQ(SpreadsheetApp::parseAddress(SpreadsheetApp::columnLetters(column) + QStringLiteral("1"), &back,
                                               nullptr),
                  column > 256 ? SpreadsheetApp::Address::OutsideSheet : SpreadsheetApp::Address::Valid);
        if (column <= 256) {
            EXPECT_EQ(back, column);
        }
    }
    EXPECT_EQ(SpreadsheetApp::columnLetters(256), QStringLiteral("IV"));
}

} // namespace
