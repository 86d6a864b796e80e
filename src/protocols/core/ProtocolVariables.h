#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The placeholders ("Variablen") of a protocol design and the names the
// design page shows for them. A placeholder is a cell text of one of two
// forms, numbers decimal without leading zeros:
//   "@I_" m "_" f       a field of the measurement point (f: 1 or 2 digits)
//   "@D_" m "_" c "_" q the level on channel c (plan row c + 1, 1 to 3
//                       digits) at its frequency q (1 digit)
//   "@G_" m "_" c "_" q the limit check's result of that channel value
// m is the running mode: 0 fixed, 1 running right, 2 running down.
class ProtocolVariables
{
public:
    enum class Kind { Point, Channel, Result };
    enum Mode { Fixed = 0, Right = 1, Down = 2 };

    struct Placeholder
    {
        Kind kind = Kind::Point;
        int mode = Fixed;
        int field = 0;   // point variables
        int channel = 0; // channel and result variables: index in the channel list
        int freq = 0;    // channel and result variables: index of the frequency kind
    };

    // Items of cpLaufVariable, cpVarMPV and cpVarFreq.
    static QStringList RunningModeNames();
    static QStringList PointFieldNames();
    static QStringList FrequencyNames();

    static constexpr QChar kMarker = QLatin1Char('@');

    // Nothing for any text not exactly of the three forms.
    static std::optional<Placeholder> Parse(const QString &text);
    static QString PointText(int mode, int field);
    static QString ChannelText(int mode, int channel, int freq);
    static QString ResultText(int mode, int channel, int freq);

    // The explanation shown on a double click ("Variable steht für"); empty
    // when the text is no placeholder or names an item the lists do not hold.
    static QString Explain(const QString &text, const QStringList &channelNames);
    static QString ModeEnding(int mode);
};
