#include "protocols/core/ProtocolVariables.h"

QStringList ProtocolVariables::RunningModeNames()
{
    return {QStringLiteral("feste Variable"), QStringLiteral("Lauf-Variable Nach Rechts"),
            QStringLiteral("Lauf-Variable Nach Unten")};
}

QStringList ProtocolVariables::PointFieldNames()
{
    return {QStringLiteral("Messpunktname"),        QStringLiteral("Strasse"),
            QStringLiteral("Hausnummer"),           QStringLiteral("Etagennummer"),
            QStringLiteral("Postleitzahl"),         QStringLiteral("Ortschaft"),
            QStringLiteral("Bearbeiter(Vorname)"),  QStringLiteral("Bearbeiter(Nachname)"),
            QStringLiteral("Messdatum"),            QStringLiteral("Masseinheit")};
}

QStringList ProtocolVariables::FrequencyNames()
{
    return {QStringLiteral("Kanal - Untergrenze"), QStringLiteral("Kanal - Obergrenze"),
            QStringLiteral("Kanal - Bildträger bzw. Mittenfrequenz"), QStringLiteral("Kanal - Tonträger 1"),
            QStringLiteral("Kanal - Tonträger 2 ")};
}

std::optional<ProtocolVariables::Placeholder> ProtocolVariables::Parse(const QString &text)
{
    // Hand-written: the filling parses every placeholder of every file.
    if (text.size() < 6 || text[0] != kMarker || text[2] != QLatin1Char('_') || text[4] != QLatin1Char('_')) {
        return std::nullopt;
    }
    const QChar kind = text[1];
    const QChar mode = text[3];
    if ((kind != QLatin1Char('I') && kind != QLatin1Char('D') && kind != QLatin1Char('G')) || mode < QLatin1Char('0') || mode > QLatin1Char('2')) {
        return std::nullopt;
    }
    // A number of 1..maxDigits digits without leading zero from `at`; the
    // position after it, or −1.
    auto number = [&text](qsizetype at, int maxDigits, int *value) -> qsizetype {
        qsizetype end = at;
        int v = 0;
        // Only ASCII digits count, because isDigit also accepts other Unicode digits, which
        // unicode() - '0' would not turn into their value.
        while (end < text.size() && text[end].isDigit() && text[end].unicode() < 0x80) {
            v = v * 10 + (text[end].unicode() - '0');
            ++end;
        }
        const qsizetype n = end - at;
        // A lone "0" passes; "07" gives −1, and "123" with maxDigits 3 gives 123 and returns at +
        // 3.
        if (n < 1 || n > maxDigits || (n > 1 && text[at] == QLatin1Char('0'))) {
            return -1;
        }
        *value = v;
        return end;
    };
    Placeholder p;
    p.mode = mode.unicode() - '0';
    if (kind == QLatin1Char('I')) {
        p.kind = Kind::Point;
        const qsizetype end = number(5, 2, &p.field);
        // Trailing text after the field number fails the placeholder.
        return end == text.size() ? std::optional(p) : std::nullopt;
    }
    p.kind = kind == QLatin1Char('G') ? Kind::Result : Kind::Channel;
    const qsizetype afterChannel = number(5, 3, &p.channel);
    // The channel number must be followed by "_" and then exactly one digit at the end;
    // "@D_1_12_2" gives mode 1, channel 12 and freq 2.
    if (afterChannel < 0 || afterChannel >= text.size() || text[afterChannel] != QLatin1Char('_')) {
        return std::nullopt;
    }
    const qsizetype end = number(afterChannel + 1, 1, &p.freq);
    return end == text.size() ? std::optional(p) : std::nullopt;
}

QString ProtocolVariables::PointText(int mode, int field)
{
    return QStringLiteral("@I_%1_%2").arg(mode).arg(field);
}

QString ProtocolVariables::ChannelText(int mode, int channel, int freq)
{
    return QStringLiteral("@D_%1_%2_%3").arg(mode).arg(channel).arg(freq);
}

QString ProtocolVariables::ResultText(int mode, int channel, int freq)
{
    return QStringLiteral("@G_%1_%2_%3").arg(mode).arg(channel).arg(freq);
}

QString ProtocolVariables::ModeEnding(int mode)
{
    // Every mode other than Fixed and Right reads as running down.
    switch (mode) {
    case Fixed:
        return QStringLiteral(": feste Variable.");
    case Right:
        return QStringLiteral(": Variable läuft nach rechts weiter.");
    default:
        return QStringLiteral(": Variable läuft nach unten weiter.");
    }
}

QString ProtocolVariables::Explain(const QString &text, const QStringList &channelNames)
{
    const std::optional<Placeholder> p = Parse(text);
    if (!p) {
        return QString();
    }
    if (p->kind == Kind::Point) {
        const QStringList fields = PointFieldNames();
        // Parse allows fields up to 99 and freqs up to 9, so indexes beyond the name lists or
        // beyond channelNames give empty text instead of an out-of-range access.
        if (p->field >= fields.size()) {
            return QString();
        }
        return fields[p->field] + ModeEnding(p->mode);
    }
    const QStringList freqs = FrequencyNames();
    if (p->freq >= freqs.size() || p->channel >= channelNames.size()) {
        return QString();
    }
    const QString prefix = p->kind == Kind::Result ? QStringLiteral("Ergebnis der Grenzwertprüfung: ") : QString();
    return prefix + freqs[p->freq] + QStringLiteral(" von ") + channelNames[p->channel] + ModeEnding(p->mode);
}
