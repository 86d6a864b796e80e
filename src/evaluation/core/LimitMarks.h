#pragma once

#include "limits/core/LimitCheck.h"

#include <QString>
#include <QVector>

#include <functional>

// What a spectrum plot draws of a check: each judged value's window as two
// short marks at its frequency (its minimum and maximum), and every judged
// line once more in the colour of its result: the lines that passed in
// green, those that failed in red, analog and digital alike. In the plot's
// units: MHz across, the level in the unit shown.
struct LimitMarks
{
    QVector<double> x, low, high;
    QVector<double> okX, okY;
    QVector<double> failX, failY;
    bool operator==(const LimitMarks &) const = default;

    // The marks of the judged rows of `check` whose values `shown` lets
    // through, for `values` stored in `storedUnit` and shown in `shownUnit`.
    // The windows are shifted with the level, so that a mark stands where the
    // judged level would stand in the unit shown; only units of dB get marks.
    static LimitMarks Of(const LimitCheckFile &check, const QVector<TMeasValue> &values, const QString &storedUnit,
                         const QString &shownUnit, const std::function<bool(qsizetype valueIndex)> &shown);
};
