#pragma once

#include "archive/core/MeasArchive.h"
#include "common/Outcome.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class LimitProfile;
struct LimitPlan;

// The window "Verlauf" as data: a point's levels on the chosen channels over
// its measuring dates, the limit window of each channel from the active
// limit profile, and the table below the plot.
struct ArchiveHistoryView
{
    struct Series
    {
        QString channel;
        QVector<double> days;   // msecs since the epoch (UTC midnight) of each dated measurement
        QVector<double> levels; // dB in `unit`
        // The allowed window in dBµV; none when the profile has none for
        // the channel's type or the levels are no outlet levels.
        std::optional<std::pair<double, double>> window;
    };

    QString title;         // "Verlauf: Messpunkt 1 - Hauptstraße 12, 12345 Musterstadt"
    QString unit;          // of the plotted levels: "dbµV", or the stored unit when all share another
    QString limitNote;     // which profile drew the windows, or why none is drawn
    QVector<Series> series;
    QStringList tableHeader;        // "Datum", one column per channel, "Einheit"
    QVector<QStringList> tableRows; // oldest first
    // Per table row and channel: -1 below the window, 1 above, 0 inside or not judged.
    QVector<QVector<int>> outside;

    // `point` is a measurement of the point (its newest); `plan` the plan it
    // names (null when not found); `profile` the active profile (null when
    // it could not be read, `profileName` then says why; else its name).
    static ArchiveHistoryView build(const ArchiveHistory &history, const ArchiveEntry &point, const LimitPlan *plan,
                                    const LimitProfile *profile, const QString &profileName);

    // Reads what `build` needs from the archive and the standard folders:
    // the newest measurement of the point, its plan, the active profile.
    static Outcome<ArchiveHistoryView> load(MeasArchive &archive, const QString &pointKey, const QString &pointName,
                                            const QStringList &channels, const QString &planFolder,
                                            const QString &profilePath);
};
