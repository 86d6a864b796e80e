#include "archive/core/ArchiveHistoryView.h"

#include "limits/core/LimitCheck.h"
#include "limits/core/LimitProfile.h"

#include <QDateTime>
#include <QTimeZone>

namespace {
constexpr int kDbuV = 1;
constexpr int kDbmV = 3;

// Levels the limits apply to, in tenths of dBµV.
std::optional<std::int32_t> outletTenths(int unit, std::int32_t tenths)
{
    if (unit == kDbuV) {
        return tenths;
    }
    if (unit == kDbmV) {
        return tenths + 600;
    }
    return std::nullopt;
}

// The limits of a channel of the plan, by the type of its row.
const LimitRow *limitsOf(const QString &channel, const LimitPlan *plan, const LimitProfile *profile)
{
    if (!plan || !profile) {
        return nullptr;
    }
    for (int r = 1; r < plan->rows.size() && r < plan->bands.size(); ++r) {
        if (plan->rows[r].value(1).trimmed() != channel) {
            continue;
        }
        const int type = plan->bands[r].type;
        return type >= 0 ? profile->find(LimitProfile::Types().value(type)) : nullptr;
    }
    return nullptr;
}
} // namespace

ArchiveHistoryView ArchiveHistoryView::build(const ArchiveHistory &history, const ArchiveEntry &point,
                                             const LimitPlan *plan, const LimitProfile *profile,
                                             const QString &profileName)
{
    ArchiveHistoryView v;
    v.title = QStringLiteral("Verlauf: ") + point.pointName;
    if (!point.address().isEmpty()) {
        v.title += QStringLiteral(" - ") + point.address();
    }
    // Outlet levels are all shown in dBµV; other units only when every
    // measurement has the same one.
    bool allOutlet = true;
    int otherUnit = 0;
    bool oneOther = true;
    for (const ArchiveHistory::Row &row : history.rows) {
        if (!outletTenths(row.storedUnit, 0)) {
            allOutlet = false;
            oneOther = oneOther && (otherUnit == 0 || otherUnit == row.storedUnit);
            otherUnit = row.storedUnit;
        }
    }
    const bool converted = allOutlet || !oneOther;
    v.unit = allOutlet ? TGA::LevelUnitName(kDbuV) : oneOther ? TGA::LevelUnitName(otherUnit) : QString();

    if (!allOutlet) {
        v.limitNote = QStringLiteral("Keine Grenzwerte: die Pegel sind keine Pegel an der Anschlussdose.");
    } else if (!profile) {
        v.limitNote = profileName;
    } else if (!plan) {
        v.limitNote = QStringLiteral("Keine Grenzwerte: die Kanaleinteilung ") + point.planName
                      + QStringLiteral(" wurde nicht gefunden.");
    } else {
        v.limitNote = QStringLiteral("Grenzwerte: ") + profileName;
    }

    v.tableHeader << QStringLiteral("Datum");
    for (const QString &channel : history.channels) {
        Series s;
        s.channel = channel;
        if (allOutlet) {
            if (const LimitRow *limits = limitsOf(channel, plan, profile)) {
                s.window = std::make_pair(limits->minTenths / 10.0, limits->maxTenths / 10.0);
            }
        }
        v.series << s;
        v.tableHeader << channel;
    }
    v.tableHeader << QStringLiteral("Einheit");

    for (const ArchiveHistory::Row &row : history.rows) {
        QStringList cells{row.dateText.trimmed()};
        QVector<int> outside;
        const double day = row.date.isValid()
                               ? double(QDateTime(row.date, QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch())
                               : 0.0;
        for (int c = 0; c < history.channels.size(); ++c) {
            const std::optional<std::int32_t> stored = row.levels.value(c);
            int side = 0;
            if (!stored) {
                cells << QStringLiteral("-");
                outside << side;
                continue;
            }
            const std::int32_t tenths =
                converted ? outletTenths(row.storedUnit, *stored).value_or(*stored) : *stored;
            cells << LimitProfile::TenthsText(tenths);
            Series &s = v.series[c];
            if (s.window && allOutlet) {
                side = tenths < s.window->first * 10 - 0.5 ? -1 : tenths > s.window->second * 10 + 0.5 ? 1 : 0;
            }
            outside << side;
            if (row.date.isValid()) {
                s.days << day;
                s.levels << tenths / 10.0;
            }
        }
        cells << (converted && allOutlet ? TGA::LevelUnitName(kDbuV) : TGA::LevelUnitName(row.storedUnit));
        v.tableRows << cells;
        v.outside << outside;
    }
    return v;
}

Outcome<ArchiveHistoryView> ArchiveHistoryView::load(MeasArchive &archive, const QString &pointKey,
                                                     const QString &pointName, const QStringList &channels,
                                                     const QString &planFolder, const QString &profilePath)
{
    const Outcome<ArchiveHistory> history = archive.history(pointKey, channels);
    if (!history) {
        return history.failure();
    }
    ArchiveQuery q;
    q.point = pointName;
    q.limit = 100000;
    const Outcome<ArchiveSearchResult> found = archive.search(q);
    if (!found) {
        return found.failure();
    }
    const ArchiveEntry *newest = nullptr;
    for (const ArchiveEntry &e : found->entries) {
        if (e.pointKey == pointKey) {
            newest = &e; // newest first
            break;
        }
    }
    if (!newest) {
        return Failure::make(Failure::Kind::Missing, QString(),
                             QStringLiteral("Der Messpunkt ") + pointName + QStringLiteral(" ist nicht im Messarchiv."));
    }
    LimitPlanLookup plans(planFolder.endsWith(QLatin1Char('/')) ? planFolder : planFolder + QLatin1Char('/'));
    const LimitPlan *plan = newest->planName.isEmpty() ? nullptr : plans.find(newest->planName);
    const Outcome<LimitProfile> profile = LimitProfile::Read(profilePath);
    const QString profileText = profile ? LimitProfile::NameOf(profilePath)
                                        : QStringLiteral("Keine Grenzwerte: ") + profile.failure().text;
    return build(*history, *newest, plan, profile ? &*profile : nullptr, profileText);
}
