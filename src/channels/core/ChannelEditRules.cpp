/*
 * Holds the channel editing rules apart from the dialog. Frequencies are MHz values on a 50 kHz
 * raster. fromLowerLimit derives upper limit, carriers and centre from a new lower limit.
 * applyToRow walks the fields in a fixed order and writes each into the grid once its own checks
 * pass, so a refusal leaves earlier cells already changed. The read helpers return a German
 * message or empty text and fill the value through the pointer.
 */
#include "channels/core/ChannelEditRules.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/GermanFormat.h"
#include "common/TextGrid.h"

#include <cmath>

namespace ChannelEditRules {

namespace {

qint64 code(double mhz)
{
    // Counts 50 kHz steps: 47,05 MHz × 20 = 941.
    return GermanFormat::roundHalfEven(mhz * 20.0);
}

QString num(double v)
{
    return GermanFormat::general(v);
}

QString rasterText(const QString &prefix)
{
    return prefix + QStringLiteral(": Die 2. Stelle nach dem Komma muss 0 oder 5 sein. z.b. 20,05!");
}

} // namespace

double centreFrequency(double lower, double upper)
{
    // In 50 kHz codes the centre is (U + O) / 2 codes, i.e. (U + O) / 4 tenths
    // of a MHz; rounding that quotient exactly avoids binary fractions.
    const qint64 sum = code(lower) + code(upper);
    // Example: 47,05 and 54,05 give 941 + 1081 = 2022, q 505, r 2; q is odd, so the exact half
    // 50,55 rounds up to 50,6. 47,00 and 54,00 give 2020, r 0, so 50,5.
    qint64 q = sum / 4;
    const qint64 r = sum % 4;
    if (r > 2 || (r == 2 && (q % 2) != 0)) {
        ++q;
    }
    return double(q) / 10.0;
}

Derived fromLowerLimit(double lower, double currentUpper)
{
    Derived d{};
    // The upper limit only grows: lower 47 with upper 0 gives 54, with upper 60 it stays 60.
    d.upper = currentUpper < lower + 7.0 ? lower + 7.0 : currentUpper;
    // For lower 47 the carriers are 48,25 (picture), 53,75 and 54,00 (sound 1 and 2).
    d.picture = lower + 1.25;
    d.sound1 = d.picture + 5.5;
    d.sound2 = d.picture + 5.75;
    // Only the centre uses an upper limit capped at kMaxFreq: lower 2148 gives d.upper 2155 but a
    // centre of 2149, from 2148 and 2150.
    d.centre = centreFrequency(lower, std::min(d.upper, kMaxFreq));
    return d;
}

QString reactionRasterMessage(const QString &field)
{
    return rasterText(field);
}

QString defaultOffset(const QString &kind, bool digitalTypeSelected)
{
    // Digital with no type selected gets empty text, so the offset cell stays empty; any kind
    // other than "D" gets 0.
    if (kind == QLatin1String("D")) {
        return digitalTypeSelected ? QStringLiteral("10") : QString();
    }
    return QStringLiteral("0");
}

namespace {

// The lower limit read from its field; the message when it is refused.
QString readLower(const QString &text, double *lower)
{
    if (text.trimmed().isEmpty()) {
        return QStringLiteral("Fehler Untergrenze: Es ist keine Frequenz eingegeben wurden!!");
    }
    // Text that does not parse gets the raster message, not a separate parse error.
    if (!GermanFormat::toDouble(text, lower)) {
        return rasterText(QStringLiteral("Untergrenze"));
    }
    if (*lower < kMinFreq) {
        return QStringLiteral("Fehler Untergrenze: Die Frequenz ist kleiner als die erlaubte Minimalfrequenz von ")
               + num(kMinFreq) + QStringLiteral(" MHz !!");
    }
    if (*lower > kMaxFreq) {
        return QStringLiteral("Fehler Untergrenze: Die Frequenz ist größer als die erlaubte Maximalfrequenz von ")
               + num(kMaxFreq) + QStringLiteral(" MHz !!");
    }
    if (!GermanFormat::onRaster(*lower)) {
        return rasterText(QStringLiteral("Untergrenze"));
    }
    return QString();
}

// The upper limit read from its field, above `lower`; the message when it is refused.
QString readUpper(const QString &text, double lower, double *upper)
{
    if (text.trimmed().isEmpty()) {
        return QStringLiteral("Fehler Obergrenze: Es ist keine Frequenz eingegeben wurden!!");
    }
    if (!GermanFormat::toDouble(text, upper)) {
        return rasterText(QStringLiteral("Obergrenze"));
    }
    if (*upper < kMinUpper) {
        return QStringLiteral("Fehler Obergrenze: Die Frequenz ist kleiner als die erlaubte Minimalfrequenz von ")
               + num(kMinUpper) + QStringLiteral(" MHz !!");
    }
    // Upper equal to lower passes; only a strictly lower value is refused.
    if (*upper < lower) {
        return QStringLiteral("Fehler Obergrenze: Die Frequenz ist kleiner als die Untergrenze !!");
    }
    if (*upper > kMaxFreq) {
        return QStringLiteral("Fehler Obegrenze: Die Frequenz ist größer als die erlaubte Maximalfrequenz von ")
               + num(kMaxFreq) + QStringLiteral(" MHz !!");
    }
    if (!GermanFormat::onRaster(*upper)) {
        return rasterText(QStringLiteral("Obergrenze"));
    }
    return QString();
}

// A carrier or the centre (`name`) read from its field, within the limits;
// the message when it is refused.
QString readCarrier(const QString &text, const QString &name, double lower, double upper, double *value)
{
    // Empty text is not checked here; applyToRow clears empty carriers before it calls this.
    if (!GermanFormat::toDouble(text, value)) {
        return rasterText(name);
    }
    if (*value < kMinFreq) {
        return QStringLiteral("Fehler ") + name
               + QStringLiteral(": Die Frequenz ist kleiner als die erlaubte Minimalfrequenz von ") + num(kMinFreq)
               + QStringLiteral(" MHz !!");
    }
    if (*value < lower) {
        return QStringLiteral("Fehler ") + name + QStringLiteral(": Die Frequenz ist kleiner als die Untergrenze !!");
    }
    // The limits are checked before kMaxFreq, so a value above both gets the upper-limit message.
    if (*value > upper) {
        return QStringLiteral("Fehler ") + name + QStringLiteral(": Die Frequenz ist größer als die Obergrenze !!");
    }
    if (*value > kMaxFreq) {
        return QStringLiteral("Fehler ") + name
               + QStringLiteral(": Die Frequenz ist größer als die erlaubte Maximalfrequenz von ") + num(kMaxFreq)
               + QStringLiteral(" MHz !!");
    }
    if (!GermanFormat::onRaster(*value)) {
        return rasterText(name);
    }
    return QString();
}

} // namespace

QString applyToRow(const Fields &f, TextGrid &grid, int row)
{
    using C = TKE::Column;
    // The name.
    if (f.name.isEmpty()) {
        return QStringLiteral("Fehler: Es wurde kein Kanalname eingegeben!!");
    }
    // The name is written before the limits are checked, so it stays in the row even when a later
    // check fails.
    grid.setCell(C::ColChannelName, row, f.name);
    // Analog / digital.
    const QString kind = f.kind.isEmpty() ? QStringLiteral("A") : f.kind;
    grid.setCell(C::ColKind, row, kind);
    // The type (norm).
    grid.setCell(C::ColNorm, row, kind != QLatin1String("A") ? f.digitalType : f.analogType);

    // The limits, each written as it is accepted.
    double lower = 0;
    if (const QString refused = readLower(f.lower, &lower); !refused.isEmpty()) {
        return refused;
    }
    grid.setCell(C::ColLowerLimit, row, GermanFormat::fixed(lower, 2));
    double upper = 0;
    if (const QString refused = readUpper(f.upper, lower, &upper); !refused.isEmpty()) {
        return refused;
    }
    grid.setCell(C::ColUpperLimit, row, GermanFormat::fixed(upper, 2));

    // The optional carriers and the centre.
    struct Carrier { const QString *text; C column; const char *name; };
    const Carrier carriers[] = {
        {&f.picture, C::ColPictureCarrier, "Bildträger"},
        {&f.centre, C::ColCentreFreq, "Mittenfrequenz"},
        {&f.sound1, C::ColSoundCarrier1, "Tonträger 1"},
        {&f.sound2, C::ColSoundCarrier2, "Tonträger 2"},
    };
    for (const Carrier &c : carriers) {
        if (c.text->trimmed().isEmpty()) {
            grid.setCell(c.column, row, QString());
            continue;
        }
        double v = 0;
        // Each carrier and the centre must lie between the accepted limits; the first refused one
        // ends the loop, with earlier carriers already written.
        if (const QString refused = readCarrier(*c.text, QString::fromUtf8(c.name), lower, upper, &v); !refused.isEmpty()) {
            return refused;
        }
        grid.setCell(c.column, row, GermanFormat::fixed(v, 2));
    }

    // The level offset, then the programme name.
    const QString offset = f.offset.trimmed().isEmpty() ? defaultOffset(kind, f.digitalTypeSelected) : f.offset;
    grid.setCell(C::ColLevelOffset, row, offset);
    grid.setCell(C::ColProgrammeName, row, f.programme);
    return QString();
}

} // namespace ChannelEditRules
