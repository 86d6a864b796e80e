#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

// Measurement points for the limit check's tests, made as the technician
// makes them: an order built for a plan on a card, measured by the meter.
namespace LimitFixtures {

// A plan of four channels: E21 (PAL, picture carrier 471,25 MHz and its two
// sound carriers), S30 (QAM, 386 MHz), K40 (DVB-T, 626 MHz) and the FM
// station "Sender" (98,5 MHz).
QVector<QStringList> plan();

// The plan's file name, which the points' files name.
inline constexpr const char *kPlanName = "Grenzwerttest.dat";

struct Folder
{
    QString programFolder; // with "Grenzwerte/" (the installed profile) and "Kanaleinteilung/" (plan() as kPlanName)
    QStringList files;     // the points' measurement files, in point order
};

// In `folder`: a program folder and three points "Punkt 1" to "Punkt 3",
// each measured on a card of its own. Every judged carrier lies inside the
// installed profile's window; at "Punkt 3" E21's picture carrier is 5 dB
// too low (55 dBµV against 60). Sound carriers at 50 dBµV.
Folder threePoints(const QString &folder);

// One more measured point "Punkt N" in the same program folder, its file
// "Messdaten/punktN.mwd" appended to f.files: E21's picture carrier at
// `e21Tenths` (650 passes, 550 is 5 dB too low), the others as above.
void addPoint(Folder &f, int point, std::uint16_t e21Tenths);

// Two more points of a day in the same program folder: "Punkt 4", ordered
// but not measured yet (its file as the order left it on the card), and a
// cable scan "Kabel-Scan" of the installed plan (copied into the folder as
// LVXRS232_Kanaele.dat) from 110 to 480 MHz in 250 kHz steps: noise at
// 30 dBµV, the picture carriers of S2 and S6 at 70 dBµV, and a signal in
// S21's band, which the plan also holds as "QAM S21". Appended to f.files.
void addUnmeasuredPointAndCableScan(Folder &f);

// The installed default profile's path in the source tree.
QString installedProfile();

} // namespace LimitFixtures
