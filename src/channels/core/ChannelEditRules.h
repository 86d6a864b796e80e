#pragma once

#include <QString>

class TextGrid;

// The rules of the channel edit dialog, apart from its widgets: the values
// that follow from a new lower limit, and the "OK" checks with their partial
// write-back into the plan row.
namespace ChannelEditRules {

inline constexpr double kMinFreq = 4.0;
inline constexpr double kMinUpper = 4.05;
inline constexpr double kMaxFreq = 2150.0;

// What the dialog's fields hold when "OK" is pressed.
struct Fields
{
    QString name;
    QString kind;          // text of editAD
    QString digitalType;   // text of editTyp
    QString analogType;    // text of editTypA
    bool digitalTypeSelected = true;
    QString lower;
    QString upper;
    QString picture;
    QString centre;
    QString sound1;
    QString sound2;
    QString offset;
    QString programme;
};

// The values that follow a new lower limit U (before the 4..2150 limits of
// the edits): the upper limit (only when it must grow), carriers, centre.
struct Derived
{
    double upper;
    double picture;
    double sound1;
    double sound2;
    double centre;
};
Derived fromLowerLimit(double lower, double currentUpper);

// U + (O − U) / 2 rounded to 0,1 MHz, a value exactly halfway to the even one.
double centreFrequency(double lower, double upper);

// The raster message of a change reaction ("Untergrenze", "Tontraeger2", ...).
QString reactionRasterMessage(const QString &field);

// The level offset a channel gets when its offset field is empty.
QString defaultOffset(const QString &kind, bool digitalTypeSelected);

// Checks the fields in their order and writes each into `row` once its own
// checks pass. Returns the message of the first failed check (the fields
// before it stay written), or an empty text when the whole row was written.
QString applyToRow(const Fields &fields, TextGrid &grid, int row);

} // namespace ChannelEditRules
