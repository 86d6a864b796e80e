/*
 * Turns the report input into a ReportDocument of blocks without laying anything out. The input
 * holds the points, each with its measurement and check result, plus the limit profile and the
 * technician's fields. Build appends the cover, then one section per point through addPoint, then
 * the closing, in that order. The helpers give paragraphs and tables their fonts, weights and
 * spacing. The verdict functions decide the installation's result, its box colour and the reason
 * shown under it. The functions keep no state between calls.
 */
#include "report/core/AcceptanceReport.h"

#include "common/AppPaths.h"
#include "common/GermanFormat.h"
#include "limits/core/LimitReport.h"

#include <QDate>

#include <algorithm>

namespace AcceptanceReport {

namespace {

// Fill of the result box for an Incomplete verdict. Passed and Failed use LimitReport's colours.
constexpr std::uint32_t kIncompleteColour = 0xFFE699;

QString nameOf(const LimitCheckFile &check)
{
    // Gives a point's name in the summary, the section heading and the verdict reason, so all
    // three agree.
    return check.pointName.isEmpty() ? AppPaths::fileNamePart(check.path) : check.pointName;
}

// A point's result as its line on the cover says it.
QString resultOf(const LimitCheckFile &check)
{
    // Same wording as the window's result column.
    return check.measured ? check.verdictText() : check.verdictText() + QStringLiteral(" (nicht gemessen)");
}

// NotJudged gives no fill, so its summary row stays uncoloured and its summary paragraph is not
// drawn as a box.
std::optional<std::uint32_t> fillOf(LimitVerdict verdict)
{
    switch (verdict) {
    case LimitVerdict::Passed:
        return LimitReport::kOkColour;
    case LimitVerdict::Failed:
        return LimitReport::kFailColour;
    case LimitVerdict::NotJudged:
        break;
    }
    return std::nullopt;
}

// keepWithNext stops a heading from ending a page. newPage starts a point's section on a page of
// its own.
ReportParagraph heading(const QString &text, ReportFont font, double spaceBefore, bool newPage = false)
{
    ReportParagraph p;
    p.text = text;
    p.font = font;
    p.spaceBefore = spaceBefore;
    p.spaceAfter = 4;
    p.newPage = newPage;
    p.keepWithNext = true;
    return p;
}

ReportParagraph text(const QString &text, ReportFont font = ReportFont::Body, double spaceAfter = 4)
{
    ReportParagraph p;
    p.text = text;
    p.font = font;
    p.spaceAfter = spaceAfter;
    return p;
}

// A list of fields, label and value, `pairs` of them side by side.
ReportTable fields(const QVector<std::pair<QString, QString>> &items, int pairs, bool ruleEmpty)
{
    // With heading and grid off, the table is a list of fields: a bold label column followed by a
    // value column.
    ReportTable t;
    t.heading = false;
    t.grid = false;
    t.ruleEmpty = ruleEmpty;
    for (int i = 0; i < pairs; ++i) {
        t.columns.append({QString(), 1.1, ReportAlign::Left, ReportFont::BodyBold});
        // A value column is weighted 4.0 alone or 1.9 side by side, and a label column 1.1. With
        // two pairs the weights sum to 6.0, so each value takes 1.9/6 of the width.
        t.columns.append({QString(), pairs == 1 ? 4.0 : 1.9, ReportAlign::Left, ReportFont::Body});
    }
    // Items go into rows `pairs` at a time, and a short last row is padded with empty label and
    // value cells. For example, 3 items with pairs 2 give two rows, the second holding item 3 and
    // two empty cells.
    for (qsizetype i = 0; i < items.size(); i += pairs) {
        ReportRow row;
        for (qsizetype k = i; k < i + pairs; ++k) {
            row.cells << (k < items.size() ? items[k].first : QString())
                      << (k < items.size() ? items[k].second : QString());
        }
        t.rows.append(row);
    }
    return t;
}

ReportTable profileTable(const LimitProfile &profile)
{
    ReportTable t;
    t.columns = {{QStringLiteral("Norm"), 1.3, ReportAlign::Left, ReportFont::TableCell},
                 {QStringLiteral("Min (dBµV)"), 0.8, ReportAlign::Right, ReportFont::TableCell},
                 {QStringLiteral("Max (dBµV)"), 0.8, ReportAlign::Right, ReportFont::TableCell},
                 {QStringLiteral("Bemerkung"), 3.6, ReportAlign::Left, ReportFont::TableCell}};
    for (const LimitRow &row : profile.rows) {
        // One unfilled row per limit row. The minimum and maximum are stored in tenths and written
        // through TenthsText.
        t.rows.append({{row.norm, LimitProfile::TenthsText(row.minTenths), LimitProfile::TenthsText(row.maxTenths),
                        row.remark},
                       std::nullopt});
    }
    return t;
}

QString marginText(const LimitProfile &profile)
{
    // The threshold shown is marginTenths(). When `margin` tests false, the sentence marks it as
    // the default value.
    return QStringLiteral("Signalabstand: Ein Kanal eines Scans (und ein Sender des UKW-Bands) gilt als belegt "
                          "und wird bewertet, wenn sein höchster Pegel mindestens ")
           + LimitProfile::TenthsText(profile.marginTenths())
           + QStringLiteral(" dB über dem Grundpegel des Scans (dem Median seiner Pegel) liegt")
           + (profile.margin ? QStringLiteral(".") : QStringLiteral(" (Vorgabe; die Grenzwert - Datei nennt keinen)."));
}

ReportTable summaryTable(const QVector<ReportPoint> &points)
{
    ReportTable t;
    // The count columns are right aligned.
    const auto number = [](const QString &title, double weight) {
        return ReportColumn{title, weight, ReportAlign::Right, ReportFont::TableCell};
    };
    t.columns = {{QStringLiteral("Messpunkt"), 1.6, ReportAlign::Left, ReportFont::TableCell},
                 {QStringLiteral("Anschrift"), 2.6, ReportAlign::Left, ReportFont::TableCell},
                 {QStringLiteral("Datum"), 1.05, ReportAlign::Left, ReportFont::TableCell},
                 number(QStringLiteral("OK"), 0.55),
                 number(QStringLiteral("zu niedrig"), 0.8),
                 number(QStringLiteral("zu hoch"), 0.7),
                 number(QStringLiteral("nicht bewertet"), 0.95),
                 {QStringLiteral("Ergebnis"), 1.6, ReportAlign::Left, ReportFont::TableCell}};
    for (const ReportPoint &p : points) {
        const LimitCheckFile &c = p.check;
        // One row per point in input order: name, address, date, the four counts and the result,
        // filled with the point's verdict colour.
        t.rows.append({{nameOf(c), ReportFields::AddressOf(p.measurement.header),
                        p.measurement.header.shownText(TMeasHeader::Text::Date).trimmed(), QString::number(c.okCount),
                        QString::number(c.tooLowCount), QString::number(c.tooHighCount),
                        QString::number(c.notJudgedCount), resultOf(c)},
                       fillOf(c.verdict)});
    }
    return t;
}

ReportTable checkTable(const LimitCheckFile &check)
{
    // titles.value(c) gives an empty title when ColumnTitles returns fewer than kColumns texts.
    const QStringList titles = LimitReport::ColumnTitles(check.levelUnit);
    const double weights[LimitReport::kColumns] = {1.05, 1.0, 0.95, 0.9, 0.5, 0.5, 2.3};
    const ReportAlign aligns[LimitReport::kColumns] = {ReportAlign::Left,  ReportAlign::Left,  ReportAlign::Right,
                                                       ReportAlign::Right, ReportAlign::Right, ReportAlign::Right,
                                                       ReportAlign::Left};
    ReportTable t;
    for (int c = 0; c < LimitReport::kColumns; ++c) {
        t.columns.append({titles.value(c), weights[c], aligns[c], ReportFont::TableCell});
    }
    for (const LimitCheckRow &row : check.rows) {
        // A Value line that carries only the row's state lets LimitReport::Colour choose the row's
        // fill.
        LimitReportLine line;
        line.kind = LimitReportLine::Kind::Value;
        line.state = row.state;
        t.rows.append({LimitReport::ValueCells(check, row), LimitReport::Colour(line)});
    }
    return t;
}

void addPoint(ReportDocument &doc, const ReportPoint &point)
{
    const LimitCheckFile &c = point.check;
    const TMeasHeader &h = point.measurement.header;
    using T = TMeasHeader::Text;
    doc.blocks.append(heading(QStringLiteral("Messpunkt ") + nameOf(c), ReportFont::Heading, 0, true));
    // The plan reads "keine" when no plan is named, and the plan's name when it was found. A name
    // that was not found gets " (nicht gefunden)".
    const QString plan = c.planName.isEmpty()        ? QStringLiteral("keine")
                         : c.planFound               ? c.planName
                                                     : c.planName + QStringLiteral(" (nicht gefunden)");
    // Eight fields, two pairs per row, make four rows. ruleEmpty is off, so an empty value stays
    // blank.
    doc.blocks.append(fields({{QStringLiteral("Datum"), h.shownText(T::Date).trimmed()},
                              {QStringLiteral("Bearbeiter"), ReportFields::TechnicianOf(h)},
                              {QStringLiteral("Anschrift"), ReportFields::AddressOf(h)},
                              {QStringLiteral("Bemerkungen"), h.shownText(T::Remarks).trimmed()},
                              {QStringLiteral("Kanaleinteilung"), plan},
                              {QStringLiteral("Einheit"), point.measurement.unitName()},
                              {QStringLiteral("Datei"), AppPaths::fileNamePart(c.path)},
                              {QStringLiteral("Ergebnis"), resultOf(c)}},
                             2, false));
    for (const QString &note : c.notes) {
        doc.blocks.append(text(note, ReportFont::Body, 6));
    }
    // The spectrum graph appears only for a measured point that has values. Without it the section
    // keeps its fields, notes, any check table and the summary.
    if (c.measured && !point.measurement.values.isEmpty()) {
        ReportGraph graph;
        graph.spectrum = ReportSpectrum::Of(point.measurement, c);
        doc.blocks.append(graph);
    }
    if (!c.rows.isEmpty()) {
        doc.blocks.append(checkTable(c));
    }
    // The summary stands in a box of the verdict's colour for judged points, and a filled
    // paragraph is never split across pages.
    ReportParagraph summary = text(c.summaryText(), ReportFont::BodyBold, 4);
    summary.fill = fillOf(c.verdict);
    summary.spaceBefore = 4;
    doc.blocks.append(summary);
}

} // namespace

QString Title()
{
    return QStringLiteral("Abnahmebericht");
}

QString MeterName()
{
    return QStringLiteral("LVX 22 MMC");
}

Outcome<ReportPoint> ReadPoint(const QString &path, const LimitProfile &profile, const QString &planFolder)
{
    Outcome<Measurement> m = LimitCheck::ReadFile(path, planFolder);
    // A file that cannot be read passes its failure on, and no point is made.
    if (!m) {
        return m.failure();
    }
    ReportPoint p;
    // Judged before the measurement is moved out of the Outcome, because Judge reads *m.
    p.check = LimitCheck::Judge(*m, profile);
    p.measurement = std::move(m).value();
    return p;
}

QVector<LimitCheckFile> ChecksOf(const QVector<ReportPoint> &points)
{
    QVector<LimitCheckFile> out;
    out.reserve(points.size());
    for (const ReportPoint &p : points) {
        // Checks come out in the same order as the points, so index i matches points[i].
        out.append(p.check);
    }
    return out;
}

InstallationVerdict Verdict(const QVector<LimitCheckFile> &points)
{
    // A failure is checked first and outranks unjudged points: one failed point and one unmeasured
    // point give Failed.
    if (std::any_of(points.begin(), points.end(),
                    [](const LimitCheckFile &f) { return f.verdict == LimitVerdict::Failed; })) {
        return InstallationVerdict::Failed;
    }
    return LimitReport::AllPassed(points) ? InstallationVerdict::Passed : InstallationVerdict::Incomplete;
}

QString VerdictText(InstallationVerdict verdict)
{
    // Incomplete breaks to the return below, as does any value without a case, so every path
    // returns a text.
    switch (verdict) {
    case InstallationVerdict::Passed:
        return QStringLiteral("Anlage bestanden");
    case InstallationVerdict::Failed:
        return QStringLiteral("Anlage nicht bestanden");
    case InstallationVerdict::Incomplete:
        break;
    }
    return QStringLiteral("Anlage nicht vollständig bewertet");
}

std::uint32_t VerdictColour(InstallationVerdict verdict)
{
    switch (verdict) {
    case InstallationVerdict::Passed:
        return LimitReport::kOkColour;
    case InstallationVerdict::Failed:
        return LimitReport::kFailColour;
    case InstallationVerdict::Incomplete:
        break;
    }
    return kIncompleteColour;
}

QString VerdictReason(const QVector<LimitCheckFile> &points)
{
    if (points.isEmpty()) {
        return QStringLiteral("Es wurde kein Messpunkt gewählt.");
    }
    QStringList failed;
    QStringList open;
    // Passed points add nothing here, so if no point failed or stayed unjudged the reason is
    // empty.
    for (const LimitCheckFile &f : points) {
        if (f.verdict == LimitVerdict::Failed) {
            failed << nameOf(f);
        } else if (f.verdict == LimitVerdict::NotJudged) {
            // An unjudged point says whether it was not measured or was measured with no value
            // that could be judged.
            open << nameOf(f) + (f.measured ? QStringLiteral(" (kein Wert bewertbar)") : QStringLiteral(" (nicht gemessen)"));
        }
    }
    QStringList parts;
    if (!failed.isEmpty()) {
        parts << QStringLiteral("Grenzwerte nicht eingehalten: ") + failed.join(QStringLiteral(", ")) + QLatin1Char('.');
    }
    if (!open.isEmpty()) {
        parts << QStringLiteral("Nicht bewertet: ") + open.join(QStringLiteral(", ")) + QLatin1Char('.');
    }
    // For example, point A failed and point B not measured give "Grenzwerte nicht eingehalten: A.
    // Nicht bewertet: B (nicht gemessen)."
    return parts.join(QLatin1Char(' '));
}

QString MeasuredDates(const QVector<ReportPoint> &points)
{
    // When at least one point was measured, unmeasured points are skipped. When none was, every
    // point's header date counts.
    const bool anyMeasured = std::any_of(points.begin(), points.end(),
                                         [](const ReportPoint &p) { return p.measurement.measured(); });
    QVector<QDate> dates;
    QStringList others; // dates that are no date, as written
    for (const ReportPoint &p : points) {
        if (anyMeasured && !p.measurement.measured()) {
            continue;
        }
        const QString written = p.measurement.header.shownText(TMeasHeader::Text::Date).trimmed();
        const QDate d = GermanFormat::parseShortDate(written);
        if (d.isValid()) {
            dates.append(d);
        } else if (!written.isEmpty() && !others.contains(written)) {
            others << written;
        }
    }
    QStringList parts;
    if (!dates.isEmpty()) {
        // minmax_element finds the earliest and latest day. Points dated D1, D3, D1 give "D1 bis
        // D3", and a single distinct day is shown alone.
        const auto [first, last] = std::minmax_element(dates.begin(), dates.end());
        parts << (*first == *last ? GermanFormat::shortDate(*first)
                                  : GermanFormat::shortDate(*first) + QStringLiteral(" bis ")
                                        + GermanFormat::shortDate(*last));
    }
    parts << others;
    return parts.join(QStringLiteral(", "));
}

ReportDocument Build(const ReportInput &input)
{
    ReportDocument doc;
    doc.title = Title();
    // The footer is the title alone when the installation is blank. Otherwise it is the title, a
    // dash and the installation with its whitespace runs collapsed.
    doc.footer = input.fields.installation.trimmed().isEmpty()
                     ? Title()
                     : Title() + QStringLiteral(" – ") + input.fields.installation.simplified();
    // Built once and shared by Verdict and VerdictReason, so the result and its reason come from
    // the same checks.
    const QVector<LimitCheckFile> checks = ChecksOf(input.points);

    // The cover.
    doc.blocks.append(text(Title(), ReportFont::Title, 12));
    // One pair per row. ruleEmpty draws a line under each empty value, so it can be filled in by
    // hand.
    doc.blocks.append(fields({{QStringLiteral("Auftraggeber"), input.fields.client},
                              {QStringLiteral("Anlage / Objekt"), input.fields.installation},
                              {QStringLiteral("Anschrift"), input.fields.address},
                              {QStringLiteral("Bearbeiter"), input.fields.technician},
                              {QStringLiteral("Messdatum"), MeasuredDates(input.points)},
                              {QStringLiteral("Messgerät"), MeterName()},
                              {QStringLiteral("Grenzwerte"), input.profileName},
                              {QStringLiteral("Messpunkte"), QString::number(input.points.size())}},
                             1, true));
    doc.blocks.append(heading(QStringLiteral("Grenzwerte: ") + input.profileName, ReportFont::Subheading, 6));
    doc.blocks.append(profileTable(input.profile));
    doc.blocks.append(text(marginText(input.profile), ReportFont::Small, 8));
    doc.blocks.append(heading(QStringLiteral("Übersicht der Messpunkte"), ReportFont::Subheading, 6));
    doc.blocks.append(summaryTable(input.points));
    const InstallationVerdict verdict = Verdict(checks);
    ReportParagraph result = text(VerdictText(verdict), ReportFont::Result, 4);
    result.fill = VerdictColour(verdict);
    result.spaceBefore = 6;
    // Only a result that is not a pass is kept with the following block, which holds its reason
    // when there is one.
    result.keepWithNext = verdict != InstallationVerdict::Passed;
    doc.blocks.append(result);
    // The reason paragraph is left out when the text is empty.
    if (const QString reason = VerdictReason(checks); !reason.isEmpty()) {
        doc.blocks.append(text(reason, ReportFont::Body, 8));
    }

    // A section per point.
    for (const ReportPoint &point : input.points) {
        addPoint(doc, point);
    }

    // The closing.
    doc.blocks.append(heading(QStringLiteral("Abschluss"), ReportFont::Heading, 18));
    doc.blocks.append(heading(QStringLiteral("Bemerkungen"), ReportFont::Subheading, 2));
    // Blank remarks give ReportRules, three empty lines by default, to write on.
    if (input.fields.remarks.trimmed().isEmpty()) {
        doc.blocks.append(ReportRules{});
    } else {
        doc.blocks.append(text(input.fields.remarks.trimmed(), ReportFont::Body, 8));
    }
    ReportSignatures signatures;
    signatures.placeDate = input.fields.placeDate;
    signatures.placeDateLabel = QStringLiteral("Ort, Datum");
    const auto signer = [](const QString &role, const QString &name) {
        // A blank name gives "Unterschrift Bearbeiter". A given name is added in parentheses with
        // its whitespace runs collapsed.
        return name.trimmed().isEmpty() ? QStringLiteral("Unterschrift ") + role
                                        : QStringLiteral("Unterschrift ") + role + QStringLiteral(" (")
                                              + name.simplified() + QLatin1Char(')');
    };
    // The technician signs first, then the client.
    signatures.signers = {signer(QStringLiteral("Bearbeiter"), input.fields.technician),
                          signer(QStringLiteral("Auftraggeber"), input.fields.client)};
    doc.blocks.append(signatures);
    return doc;
}

} // namespace AcceptanceReport
