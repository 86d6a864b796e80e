/*
 * Turns a limit check's judged rows into plot coordinates. For each row that has limits, has a
 * value index inside `values` and passes `shown`, it adds one window entry (x, low, high) and one
 * point to either the pass lists or the fail lists.
 */
#include "evaluation/core/LimitMarks.h"

#include "measurement/core/LevelUnits.h"
#include "orders/core/MeasCodes.h"

LimitMarks LimitMarks::Of(const LimitCheckFile &check, const QVector<TMeasValue> &values, const QString &storedUnit,
                          const QString &shownUnit, const std::function<bool(qsizetype valueIndex)> &shown)
{
    LimitMarks marks;
    // Marks in a unit of dB only: a shift of the judged level.
    if (!shownUnit.startsWith(QStringLiteral("db"))) {
        return marks;
    }
    const qsizetype n = values.size();
    for (const LimitCheckRow &row : check.rows) {
        if (row.state == LimitState::NotJudged || !row.hasLimits || row.valueIndex < 0 || row.valueIndex >= n
            || !shown(row.valueIndex)) {
            continue;
        }
        const TMeasValue &v = values[row.valueIndex];
        const double x = MeasCodes::frequencyMHz(v.frequency);
        const double y = LevelUnits::convert(storedUnit, shownUnit, v.level, v.levelOffset);
        // Example: a value shown at 60.0 dB whose row was judged at 575 tenths gives a shift of
        // 2.5. A minimum of 500 tenths then marks at 52.5.
        const double shift = y - row.levelTenths / 10.0;
        marks.x.append(x);
        marks.low.append(row.minTenths / 10.0 + shift);
        marks.high.append(row.maxTenths / 10.0 + shift);
        if (row.state == LimitState::Ok) {
            marks.okX.append(x);
            marks.okY.append(y);
        } else {
            marks.failX.append(x);
            marks.failY.append(y);
        }
    }
    return marks;
}
