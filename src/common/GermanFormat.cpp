#include "common/GermanFormat.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace GermanFormat {

namespace {

// The digits of a well-formed number as one exact whole number and a power
// of ten: with at most 15 digits both are exact doubles, so the one division
// rounds exactly as the general parser does. False for longer numbers.
bool shortDecimal(const QChar *c, qsizetype n, double *value)
{
    qsizetype i = 0;
    const bool negative = n > 0 && c[0] == QLatin1Char('-');
    if (negative || (n > 0 && c[0] == QLatin1Char('+'))) {
        ++i;
    }
    std::int64_t digits = 0;
    int count = 0;
    int decimals = 0;
    bool comma = false;
    for (; i < n; ++i) {
        const char16_t u = c[i].unicode();
        if (u == u',') {
            comma = true;
            continue;
        }
        if (++count > 15) {
            return false;
        }
        digits = digits * 10 + (u - u'0');
        if (comma) {
            ++decimals;
        }
    }
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double v = double(digits) / kPowers[decimals];
    *value = negative ? -v : v;
    return true;
}

} // namespace

// A number as the program's users and files write it: blanks around it, an
// optional sign, digits and at most one decimal comma. A "." is never a
// decimal sign here: "1.000" is one thousand to a German reader, so taking
// it as one would order the wrong frequency without a word. No exponents.
bool wellFormed(const QString &text, qsizetype *start, qsizetype *end)
{
    const QChar *c = text.constData();
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && c[b].isSpace()) {
        ++b;
    }
    while (e > b && c[e - 1].isSpace()) {
        --e;
    }
    qsizetype i = b;
    if (i < e && (c[i] == QLatin1Char('-') || c[i] == QLatin1Char('+'))) {
        ++i;
    }
    bool digit = false;
    bool comma = false;
    for (; i < e; ++i) {
        const char16_t u = c[i].unicode();
        if (u >= u'0' && u <= u'9') {
            digit = true;
        } else if (u == u',' && !comma) {
            comma = true;
        } else {
            return false;
        }
    }
    *start = b;
    *end = e;
    return digit;
}

bool toDouble(const QString &text, double *value)
{
    qsizetype start = 0;
    qsizetype end = 0;
    if (!wellFormed(text, &start, &end)) {
        return false;
    }
    double v = 0;
    if (!shortDecimal(text.constData() + start, end - start, &v)) {
        QString t = text.mid(start, end - start);
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        v = t.toDouble(&ok);
        if (!ok || !std::isfinite(v)) {
            return false;
        }
    }
    if (value) {
        *value = v;
    }
    return true;
}

bool toInt(const QString &text, int *value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok && value) {
        *value = v;
    }
    return ok;
}

namespace {

// A whole double as qint64. Beyond its range the conversion would be
// undefined (in practice the most negative number, whatever the sign): keep
// the nearest end instead; NaN is no number at all and counts as 0.
qint64 saturated(double whole)
{
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (std::isnan(whole)) {
        return 0;
    }
    if (whole >= kTwoTo63) {
        return std::numeric_limits<qint64>::max();
    }
    if (whole < -kTwoTo63) {
        return std::numeric_limits<qint64>::min();
    }
    return static_cast<qint64>(whole);
}

} // namespace

qint64 roundHalfEven(double value)
{
    return saturated(std::nearbyint(value)); // default rounding mode: to nearest, ties to even
}

qint64 roundHalfAway(double value)
{
    // A tiny nudge keeps values that are meant to end in 5 (but are stored a
    // hair below it in binary) on the side a person expects.
    const double a = std::fabs(value);
    const double r = std::floor(a + 0.5 + a * 1e-12 + 1e-9);
    return saturated(value < 0 ? -r : r);
}

qint64 divRoundHalfAway(qint64 num, qint64 den)
{
    const qint64 mag = (num < 0 ? -num : num);
    const qint64 q = (2 * mag + den) / (2 * den);
    return num < 0 ? -q : q;
}

QString fixed(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const qint64 scaled = roundHalfAway(value * scale);
    const bool negative = scaled < 0;
    // In unsigned arithmetic, so that the most negative number has a magnitude too.
    const quint64 mag = negative ? quint64(0) - quint64(scaled) : quint64(scaled);
    QString digits = QString::number(mag);
    QString out;
    if (decimals > 0) {
        while (digits.size() <= decimals) {
            digits.prepend(QLatin1Char('0'));
        }
        out = digits.left(digits.size() - decimals) + QLatin1Char(',') + digits.right(decimals);
    } else {
        out = digits;
    }
    if (negative && mag != 0) {
        out.prepend(QLatin1Char('-'));
    }
    return out;
}

QString general(double value)
{
    QString s = QString::number(value, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QString upToTwoDecimals(double value)
{
    QString text = fixed(value, 2);
    if (text.contains(QLatin1Char(','))) {
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        if (text.endsWith(QLatin1Char(','))) {
            text.chop(1);
        }
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

bool onRaster(double mhz)
{
    const double x = mhz * 20.0;
    const double whole = static_cast<double>(roundHalfAway(x));
    // Two typed decimals put x within a few ulps of a whole number when they
    // end in 0 or 5; any other second decimal is at least 0.2 away.
    return std::fabs(x - whole) < 1e-6 * std::max(1.0, std::fabs(x));
}

QString shortDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QDate parseShortDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() == 8) {
        // Read by hand: Qt takes "yy" as 1900..1999, where 29.02.00 is no day.
        const auto digits = [&](int at) {
            const QChar a = trimmed[at];
            const QChar b = trimmed[at + 1];
            return a.isDigit() && b.isDigit() ? a.digitValue() * 10 + b.digitValue() : -1;
        };
        const int day = digits(0);
        const int month = digits(3);
        const int yy = digits(6);
        if (day < 0 || month < 0 || yy < 0 || trimmed[2] != QLatin1Char('.') || trimmed[5] != QLatin1Char('.')) {
            return QDate();
        }
        return QDate(yy < 80 ? 2000 + yy : 1900 + yy, month, day);
    }
    return QDate::fromString(trimmed, QStringLiteral("dd.MM.yyyy"));
}

} // namespace GermanFormat
