/*
 * Turns a cell's raw kind, number and number format into German text, and tells whether a typed
 * text is a number. text() settles empty, text and error cells first, then formats numbers by
 * their format; dates and times go through dateText, which splits a serial into whole days counted
 * from the null date and the second of the day, rounded.
 */
#include "office/OfficeCellText.h"

#include "common/GermanFormat.h"

#include <QTime>

#include <cmath>

namespace OfficeCellText {

namespace {

constexpr qint64 kSecondsPerDay = 86400;

QString clockText(qint64 seconds)
{
    return QTime(0, 0).addSecs(int(seconds)).toString(QStringLiteral("hh:mm:ss"));
}

// A serial date: whole days from the null date, the fraction the time of day.
QString dateText(double serial, const QDate &nullDate, bool timeOnly)
{
    // Infinite, NaN or very large serials, or an invalid null date, fall back to the plain number.
    if (!std::isfinite(serial) || std::fabs(serial) > 3'000'000.0 || !nullDate.isValid()) {
        return GermanFormat::general(serial);
    }
    // floor keeps the fraction non-negative for negative serials: -0.25 gives day -1 and 64800
    // seconds (0.75 day).
    qint64 days = qint64(std::floor(serial));
    qint64 seconds = GermanFormat::roundHalfAway((serial - double(days)) * double(kSecondsPerDay));
    // Rounding can reach a full day: 0.9999999 rounds to 86400 seconds, which becomes the next day
    // at 00:00:00.
    if (seconds >= kSecondsPerDay) {
        ++days;
        seconds -= kSecondsPerDay;
    }
    // A time format shows the clock alone only within the first day; later serials show their date
    // too.
    if (timeOnly && days == 0) {
        return clockText(seconds);
    }
    const QDate date = nullDate.addDays(days);
    if (!date.isValid() || date.year() < 1 || date.year() > 9999) {
        return GermanFormat::general(serial);
    }
    QString text = GermanFormat::shortDate(date);
    // A date at midnight shows no clock.
    if (seconds > 0) {
        text += QLatin1Char(' ') + clockText(seconds);
    }
    return text;
}

} // namespace

QString text(Kind kind, double number, const QString &string, Format format, const QDate &nullDate)
{
    switch (kind) {
    case Kind::Empty:
        return QString();
    case Kind::Text:
        return string;
    case Kind::Error:
        return QStringLiteral("#FEHLER");
    case Kind::Number:
        break;
    }
    switch (format) {
    case Format::Logical:
        return number != 0.0 ? QStringLiteral("WAHR") : QStringLiteral("FALSCH");
    case Format::Date:
        return dateText(number, nullDate, false);
    case Format::Time:
        return dateText(number, nullDate, true);
    case Format::General:
        break;
    }
    return GermanFormat::general(number);
}

bool typedNumber(const QString &text, double *value)
{
    double v = 0;
    // The number must read back through general() as exactly the typed text, so leading or
    // trailing zeros keep a text a text.
    if (!GermanFormat::toDouble(text, &v) || !std::isfinite(v) || GermanFormat::general(v) != text) {
        return false;
    }
    if (value) {
        *value = v;
    }
    return true;
}

} // namespace OfficeCellText
