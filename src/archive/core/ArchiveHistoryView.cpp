/*
 * Builds the data behind a measuring point's level history: a title, the kind and unit of the
 * levels shown, a plot series and limit window per channel, a table row per measurement, and notes
 * on the limits and on measurements left out. `load` collects the inputs from the archive: the
 * point's history, its newest measurement, that measurement's plan through `PlanCache`, and the
 * limit profile. `build` then fills the view, and `addRow` adds each measured row whose kind
 * matches. The helpers in the anonymous namespaces find a channel's limit row, pick the level
 * judged for a channel, and word the notes.
 */
#include "archive/core/ArchiveHistoryView.h"

#include "limits/core/LimitCheck.h"
#include "limits/core/LimitProfile.h"

#include <QDateTime>
#include <QMap>
#include <QTimeZone>

namespace {

// The limits of a channel of the plan, by the type of its row; the name is
// compared without regard to case, as the history's channels are asked for.
const LimitRow *limitsOf(const QString &channel, const MeasPlan *plan, const LimitProfile *profile)
{
    if (!plan || !profile) {
        return nullptr;
    }
    // Row 0 is skipped, and the loop stops at the shorter of `rows` and `bands`. The first row
    // whose column 1 matches decides: a `None` type yields no limits even if a later row has the
    // same name.
    for (int r = 1; r < plan->rows.size() && r < plan->bands.size(); ++r) {
        if (plan->rows[r].value(1).trimmed().compare(channel.trimmed(), Qt::CaseInsensitive) != 0) {
            continue;
        }
        const SignalType type = plan->bands[r].type;
        return type != SignalType::None ? profile->find(SignalTypes::name(type)) : nullptr;
    }
    return nullptr;
}

QString kindName(LevelKind kind)
{
    switch (kind) {
    case LevelKind::Outlet:
        // These names also serve as the `otherKinds` keys in `build`, so a kind left out is
        // reported under the same label as the unit column.
        return LevelUnits::name(TLevelUnit::DbMicroVolt);
    case LevelKind::FieldStrength:
        return LevelUnits::name(TLevelUnit::DbMicroVoltPerMetre);
    case LevelKind::PowerDensity:
        return LevelUnits::name(TLevelUnit::MicroWattPerM2);
    case LevelKind::Unknown:
        break;
    }
    // `Unknown` gives an empty name, which `leftOutNoteOf` shows as "unbekannter Einheit".
    return QString();
}

// How far a level lies outside its window, tenths (0 inside or without one).
std::int32_t distanceOutside(std::int32_t tenths, const LimitRow *window)
{
    if (!window) {
        return 0;
    }
    // For example, with a window of 600..800 tenths, a level of 550 gives 50, a level of 850 gives
    // 50, and a level of 700 gives 0.
    return tenths < window->minTenths ? window->minTenths - tenths
           : tenths > window->maxTenths ? tenths - window->maxTenths
                                        : 0;
}

} // namespace

std::optional<LevelKind> ArchiveHistoryView::KindOfUnitName(const QString &unit)
{
    // Codes 1 to 4 are tried in order, and the first whose name matches (trimmed, case ignored)
    // gives the kind.
    for (int code = 1; code <= 4; ++code) {
        if (LevelUnits::name(code).compare(unit.trimmed(), Qt::CaseInsensitive) == 0) {
            return LevelUnits::kindOf(code);
        }
    }
    return std::nullopt;
}

namespace {

// The note on the limits the history shows, or why it shows none.
QString limitNoteOf(bool outlet, const ArchiveEntry &point, const MeasPlan *plan, const LimitProfile *profile,
                    const QString &profileName)
{
    // The checks run in this order: levels that are not outlet levels take precedence, then an
    // unreadable profile (whose reason `load` has already put into `profileName`), then a missing
    // plan.
    if (!outlet) {
        return QStringLiteral("Keine Grenzwerte: die Pegel sind keine Pegel an der Anschlussdose.");
    }
    if (!profile) {
        return profileName;
    }
    if (!plan && point.planName.isEmpty()) {
        return QStringLiteral("Keine Grenzwerte: keine Messung des Messpunkts nennt ihre Kanaleinteilung.");
    }
    if (!plan) {
        return QStringLiteral("Keine Grenzwerte: die Kanaleinteilung ") + point.planName
               + QStringLiteral(" wurde nicht gefunden.");
    }
    return QStringLiteral("Grenzwerte: ") + profileName;
}

// The level the check gives a channel of its stored levels: its farthest
// outside the window, else its first; outlet levels in dBµV.
std::int32_t judgedLevel(const QVector<std::int32_t> &stored, bool outlet, int storedUnit, const LimitRow *window)
{
    std::int32_t tenths = 0;
    // Starting at -1 means the first stored level is always taken, because every distance is at
    // least 0. The strict `>` keeps the earlier of two levels that lie equally far out. With
    // stored levels 650, 820 and 540 and a window of 600..800, the distances are 0, 20 and 60, so
    // 540 is chosen.
    std::int32_t farthest = -1;
    for (const std::int32_t s : stored) {
        // When the conversion gives no value, the stored tenths are used unchanged.
        const std::int32_t shown = outlet ? LevelUnits::outletTenths(storedUnit, s).value_or(s) : s;
        const std::int32_t off = distanceOutside(shown, window);
        if (off > farthest) {
            farthest = off;
            tenths = shown;
        }
    }
    return tenths;
}

// "Nicht gezeigt: ...": the measurements the history leaves out; empty when none.
QString leftOutNoteOf(int unmeasured, const QMap<QString, int> &otherKinds)
{
    QStringList left;
    if (unmeasured > 0) {
        left << QString::number(unmeasured)
                    + (unmeasured == 1 ? QStringLiteral(" Messung nicht gemessen") : QStringLiteral(" Messungen nicht gemessen"));
    }
    // `QMap` iterates in key order, so the kinds left out are listed sorted by unit name.
    for (auto it = otherKinds.cbegin(); it != otherKinds.cend(); ++it) {
        left << QString::number(it.value()) + (it.value() == 1 ? QStringLiteral(" Messung in ") : QStringLiteral(" Messungen in "))
                    + (it.key().isEmpty() ? QStringLiteral("unbekannter Einheit") : it.key())
                    + QStringLiteral(" (eigener Verlauf)");
    }
    if (left.isEmpty()) {
        return QString();
    }
    return QStringLiteral("Nicht gezeigt: ") + left.join(QStringLiteral(", ")) + QLatin1Char('.');
}

} // namespace

void ArchiveHistoryView::addRow(const ArchiveHistory::Row &row, const QVector<const LimitRow *> &windows)
{
    const bool outlet = kind == LevelKind::Outlet;
    QStringList cells{row.dateText.trimmed()};
    QVector<int> sides;
    // Each dated row is placed at UTC midnight of its date. An undated row still gets a table row
    // but adds no point to any series.
    const double day =
        row.date.isValid() ? double(QDateTime(row.date, QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch()) : 0.0;
    // Index `c` matches `series`, `tableHeader` and `windows` because `build` fills all of them
    // from `history.channels` in the same order. A row with fewer level lists than channels shows
    // "-" for the rest.
    for (int c = 0; c < windows.size(); ++c) {
        const QVector<std::int32_t> stored = row.levels.value(c);
        if (stored.isEmpty()) {
            cells << QStringLiteral("-");
            sides << 0;
            continue;
        }
        const std::int32_t tenths = judgedLevel(stored, outlet, row.storedUnit, windows[c]);
        cells << LimitProfile::TenthsText(tenths);
        const LimitRow *w = windows[c];
        // A channel without a window is always marked 0 (inside), whatever its level.
        sides << (w && tenths < w->minTenths ? -1 : w && tenths > w->maxTenths ? 1 : 0);
        if (row.date.isValid()) {
            series[c].days << day;
            series[c].levels << tenths / 10.0;
        }
    }
    cells << unit;
    tableRows << cells;
    outside << sides;
}

ArchiveHistoryView ArchiveHistoryView::build(const ArchiveHistory &history, const ArchiveEntry &point,
                                             const MeasPlan *plan, const LimitProfile *profile,
                                             const QString &profileName, std::optional<LevelKind> kind)
{
    ArchiveHistoryView v;
    v.title = QStringLiteral("Verlauf: ") + point.pointName;
    if (!point.address().isEmpty()) {
        v.title += QStringLiteral(" - ") + point.address();
    }
    // Without an explicit kind, the kind of the lead measurement's stored unit decides which rows
    // are shown.
    v.kind = kind.value_or(LevelUnits::kindOf(point.storedUnit));
    v.unit = kindName(v.kind);
    const bool outlet = v.kind == LevelKind::Outlet;
    v.limitNote = limitNoteOf(outlet, point, plan, profile, profileName);

    v.tableHeader << QStringLiteral("Datum");
    QVector<const LimitRow *> windows;
    for (const QString &channel : history.channels) {
        Series s;
        s.channel = channel;
        // Limit windows apply only to outlet levels. For other kinds, every channel gets a null
        // window and no plot window.
        const LimitRow *limits = outlet ? limitsOf(channel, plan, profile) : nullptr;
        if (limits) {
            s.window = std::make_pair(limits->minTenths / 10.0, limits->maxTenths / 10.0);
        }
        windows << limits;
        v.series << s;
        v.tableHeader << channel;
    }
    v.tableHeader << QStringLiteral("Einheit");

    int unmeasured = 0;
    QMap<QString, int> otherKinds; // unit shown -> measurements left out
    // Each row falls into exactly one case: unmeasured, a different kind (counted under its unit
    // name), or shown.
    for (const ArchiveHistory::Row &row : history.rows) {
        if (!row.measured) {
            ++unmeasured;
        } else if (LevelUnits::kindOf(row.storedUnit) != v.kind) {
            ++otherKinds[kindName(LevelUnits::kindOf(row.storedUnit))];
        } else {
            v.addRow(row, windows);
        }
    }
    v.leftOutNote = leftOutNoteOf(unmeasured, otherKinds);
    return v;
}

Outcome<ArchiveHistoryView> ArchiveHistoryView::load(MeasArchive &archive, const QString &pointKey,
                                                     const QString &pointName, const QStringList &channels,
                                                     const QString &planFolder, const QString &profilePath,
                                                     std::optional<LevelKind> kind)
{
    const Outcome<ArchiveHistory> history = archive.history(pointKey, channels);
    if (!history) {
        return history.failure();
    }
    ArchiveQuery q;
    q.point = pointName;
    // The search is meant to see all measurements of the point, and `load` relies on the point's
    // entries being among the results.
    q.limit = 100000;
    const Outcome<ArchiveSearchResult> found = archive.search(q);
    if (!found) {
        return found.failure();
    }
    // The newest measurement of the point (newest first), one the meter
    // measured when there is such: its plan and its kind of level lead.
    const ArchiveEntry *newest = nullptr;
    for (const ArchiveEntry &e : found->entries) {
        // The first entry of the point is kept. If it is unmeasured, the first measured entry
        // after it replaces it, and the loop stops there. If no entry is measured, the first
        // unmeasured one remains.
        if (e.pointKey == pointKey && (!newest || (!newest->measured && e.measured))) {
            newest = &e;
            if (e.measured) {
                break;
            }
        }
    }
    if (!newest) {
        return Failure::make(Failure::Kind::Missing, QString(),
                             QStringLiteral("Der Messpunkt ") + pointName + QStringLiteral(" ist nicht im Messarchiv."));
    }
    // The channels' limits come from the plan of the newest measurement that
    // names one: a scan or an order of frequencies names none, and the
    // point's channels are still those of its plan.
    ArchiveEntry lead = *newest;
    // Only the plan name is borrowed from the first measured entry that has one. The kind and the
    // rest of `lead` stay those of the newest entry.
    if (lead.planName.isEmpty()) {
        for (const ArchiveEntry &e : found->entries) {
            if (e.pointKey == pointKey && e.measured && !e.planName.isEmpty()) {
                lead.planName = e.planName;
                break;
            }
        }
    }
    const std::shared_ptr<const MeasPlan> plan =
        lead.planName.isEmpty()
            ? nullptr
            : PlanCache::find(lead.planName,
                              planFolder.endsWith(QLatin1Char('/')) ? planFolder : planFolder + QLatin1Char('/'));
    const Outcome<LimitProfile> profile = LimitProfile::Read(profilePath);
    // An unreadable profile does not make the load fail. Its failure text becomes the limit note,
    // and `build` receives a null profile.
    const QString profileText = profile ? LimitProfile::NameOf(profilePath)
                                        : QStringLiteral("Keine Grenzwerte: ") + profile.failure().text;
    return build(*history, lead, plan.get(), profile ? &*profile : nullptr, profileText, kind);
}
