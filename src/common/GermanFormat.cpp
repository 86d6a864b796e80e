#include "common/GermanFormat.h"

#include <cmath>
#include <limits>

namespace GermanFormat {

bool toDouble(const QString &text, double *value)
{
    QString t = text.trimmed();
    if (t.isEmpty()) {
        return false;
    }
    if (t.contains(QLatin1Char(','))) {
        if (t.contains(QLatin1Char('.'))) {
            return false;
        }
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    for (QChar c : t) {
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('+') || c == QLatin1Char('-')
              || c == QLatin1Char('e') || c == QLatin1Char('E'))) {
            return false;
        }
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        return false;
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

qint64 roundHalfEven(double value)
{
    const double r = std::nearbyint(value); // default rounding mode: to nearest, ties to even
    return static_cast<qint64>(r);
}

qint64 roundHalfAway(double value)
{
    // A tiny nudge keeps values that are meant to end in 5 (but are stored a
    // hair below it in binary) on the side a person expects.
    const double a = std::fabs(value);
    const double r = std::floor(a + 0.5 + a * 1e-12 + 1e-9);
    return static_cast<qint64>(value < 0 ? -r : r);
}

QString fixed(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const qint64 scaled = roundHalfAway(value * scale);
    const bool negative = scaled < 0;
    const quint64 mag = static_cast<quint64>(negative ? -scaled : scaled);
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
    return QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
}

} // namespace GermanFormat
