#pragma once

#include "common/Outcome.h"
#include "limits/core/LimitCheck.h"
#include "limits/core/LimitProfile.h"
#include "measurement/core/Measurement.h"
#include "report/core/ReportDocument.h"
#include "report/core/ReportFields.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

// A measurement point of the report: what was measured and how it fared.
struct ReportPoint
{
    Measurement measurement;
    LimitCheckFile check;
};

// Everything the report is made of.
struct ReportInput
{
    QVector<ReportPoint> points;
    LimitProfile profile;
    QString profileName;
    ReportFields fields;
};

// What the installation as a whole gives.
enum class InstallationVerdict : std::uint8_t { Passed, Failed, Incomplete };

// The acceptance report "Abnahmebericht" of an installation, as content: a
// cover (the installation, the technician, the dates, the meter, the limit
// profile and its windows, a line per point and the installation's result),
// a section per point on a page of its own (its header data, its spectrum
// with the limit marks, the check's table in its colours and its notes), and
// the closing (remarks, place and date, signature lines). The window and the
// command line build it here alike, so that both give the same report.
// Stateless; asks nobody.
namespace AcceptanceReport {

QString Title();     // "Abnahmebericht"
QString MeterName(); // "LVX 22 MMC"

// A point read through the check's reader (the plan it names from the plan
// cache of `planFolder`) and judged against `profile`.
Outcome<ReportPoint> ReadPoint(const QString &path, const LimitProfile &profile, const QString &planFolder);

// "Anlage bestanden" only when every point passed; "Anlage nicht bestanden"
// when one failed; otherwise (a point not measured or with nothing to judge,
// or no point at all) "Anlage nicht vollständig bewertet".
InstallationVerdict Verdict(const QVector<LimitCheckFile> &points);
QString VerdictText(InstallationVerdict verdict);
// Why: the points that failed and those left unjudged, by name; empty when
// the installation passed.
QString VerdictReason(const QVector<LimitCheckFile> &points);
// The fill of the verdict's box (0xRRGGBB).
std::uint32_t VerdictColour(InstallationVerdict verdict);

// The days measured: "01.02.2024", or "01.02.2024 bis 03.02.2024" when they
// differ. Points not measured yet count only when no point was measured.
QString MeasuredDates(const QVector<ReportPoint> &points);

QVector<LimitCheckFile> ChecksOf(const QVector<ReportPoint> &points);

ReportDocument Build(const ReportInput &input);

} // namespace AcceptanceReport
