#pragma once

#include <QDate>
#include <QString>

// Numbers and dates as the program's users and files write them: decimal
// comma, short date dd.MM.yyyy, whatever the machine's locale. This module
// also owns the rounding rules: whole-number conversions round halves to
// even; texts with no or two decimals round halves away from zero.
namespace GermanFormat {

// Text to number: surrounding blanks, a sign, digits and at most one decimal
// comma. Anything else fails, a decimal point ("12.5", "1.000") and an
// exponent ("4e2") included.
bool toDouble(const QString &text, double *value);
bool toInt(const QString &text, int *value);
// True when the text is such a number; *start and *end enclose it without
// the blanks around it, the sign included.
bool wellFormed(const QString &text, qsizetype *start, qsizetype *end);

// Fixed decimals with the decimal comma, halves rounded away from zero
// ("%.2f" and "%.0f" of the German system).
QString fixed(double value, int decimals);
// Shortest text that reads back to the value (4, 4,05, 2150).
QString general(double value);
// "###0.##": up to two decimals (halves away from zero), no trailing zeros,
// no "-0" (the plots' axis labels: 100, 97,5, 2,25).
QString upToTwoDecimals(double value);

// Round to a whole number, halves to even.
qint64 roundHalfEven(double value);
// Round to a whole number, halves away from zero.
qint64 roundHalfAway(double value);
// The quotient num / den of whole numbers, rounded exactly (den > 0): for
// sizes whose halves must stay halves, which a double would not promise.
// Inline: a constant divisor becomes a multiplication where it is used.
constexpr qint64 divRoundHalfEven(qint64 num, qint64 den)
{
    qint64 q = num / den;
    qint64 r = num % den; // same sign as num
    if (r < 0) {
        r += den;
        --q;
    }
    // q is the floor now, 0 <= r < den
    if (2 * r > den || (2 * r == den && (q & 1) != 0)) {
        ++q;
    }
    return q;
}
qint64 divRoundHalfAway(qint64 num, qint64 den);

// True when value × 20 is a whole number: the value lies on the 50 kHz
// raster. Decided on the value printed without decimals, with a tolerance
// that accepts every value typed with two decimals ending in 0 or 5.
bool onRaster(double mhz);

QString shortDate(const QDate &date);
// "07.03.2026"; a two-digit year as meters write it ("07.03.26") counts as
// 2000..2079 for 00..79 and 1980..1999 for 80..99. Invalid for anything else.
QDate parseShortDate(const QString &text);

} // namespace GermanFormat
