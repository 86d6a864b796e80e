#pragma once

#include "archive/core/MeasArchive.h"
#include "common/Outcome.h"
#include "measurement/core/LevelUnits.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class LimitProfile;
struct LimitRow;
struct MeasPlan;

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
    // A history shows one kind of level: outlet levels in "dbµV" (dbmV files
    // converted), field strengths in "dbµV/m" or power densities in "µW/m^2".
    LevelKind kind = LevelKind::Outlet;
    QString unit;          // of every level shown, the label of its column
    QString limitNote;     // which profile drew the windows, or why none is drawn
    // Measurements of the point left out, said once: not measured yet, or
    // levels of another kind (which have their own history).
    QString leftOutNote;
    QVector<Series> series;
    QStringList tableHeader;        // "Datum", one column per channel, "Einheit"
    QVector<QStringList> tableRows; // oldest first
    // Per table row and channel: -1 below the window, 1 above, 0 inside or not judged.
    QVector<QVector<int>> outside;

    // `point` is a measurement of the point (its newest); `plan` the plan it
    // names (null when not found); `profile` the active profile (null when
    // it could not be read, `profileName` then says why; else its name).
    // `kind`: the kind of levels to show; none: the newest measurement's.
    // A channel with several judged levels in one measurement (the FM band's
    // stations, a carrier measured twice) shows the one the check gives the
    // channel: its farthest outside the window, else its first.
    static ArchiveHistoryView build(const ArchiveHistory &history, const ArchiveEntry &point, const MeasPlan *plan,
                                    const LimitProfile *profile, const QString &profileName,
                                    std::optional<LevelKind> kind = std::nullopt);
    // The kind of levels a unit's name stands for ("dbµV" and "dbmV": outlet
    // levels); none for a name of no level unit.
    static std::optional<LevelKind> KindOfUnitName(const QString &unit);

    // Reads what `build` needs from the archive and the standard folders:
    // the newest measurement of the point, its plan, the active profile.
    static Outcome<ArchiveHistoryView> load(MeasArchive &archive, const QString &pointKey, const QString &pointName,
                                            const QStringList &channels, const QString &planFolder,
                                            const QString &profilePath,
                                            std::optional<LevelKind> kind = std::nullopt);

private:
    // One measured row of the view's kind: its table row, which side of the
    // windows its levels lie, and its points of the series.
    void addRow(const ArchiveHistory::Row &row, const QVector<const LimitRow *> &windows);
};
