/*
 * Builds a limit check's report as a list of lines (profile, overall result, then per point its
 * heading, notes, column titles, values and summary) and renders those lines as a coloured
 * worksheet, a text grid or padded plain text, while the JSON output is built straight from the
 * check files. A line's kind decides whether its cells are laid out as table columns or as one
 * running text, and only Value and Titles lines set the column widths. Fill colours are derived
 * from a line's state through Colour. No state is kept between calls.
 */
#include "limits/core/LimitReport.h"

#include "common/AppPaths.h"
#include "common/GermanFormat.h"
#include "common/TextGrid.h"
#include "limits/core/ColouredSheet.h"
#include "limits/core/LimitProfile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// NotJudged leaves the switch and reaches the final return, as does any value not matched by a
// case, so every such state is written as "nicht_bewertet".
QString stateKey(LimitState state)
{
    switch (state) {
    case LimitState::Ok:
        return QStringLiteral("ok");
    case LimitState::TooLow:
        return QStringLiteral("zu_niedrig");
    case LimitState::TooHigh:
        return QStringLiteral("zu_hoch");
    case LimitState::NotJudged:
        break;
    }
    return QStringLiteral("nicht_bewertet");
}

QString pointHeading(const LimitCheckFile &file)
{
    // A point without a name still gets a heading: "Messpunkt (ohne Namen) (" plus the file name
    // part of its path and ")".
    const QString name = file.pointName.isEmpty() ? QStringLiteral("(ohne Namen)") : file.pointName;
    return QStringLiteral("Messpunkt ") + name + QStringLiteral(" (") + AppPaths::fileNamePart(file.path)
           + QLatin1Char(')');
}

} // namespace

QStringList LimitReport::ColumnTitles(const QString &levelUnit)
{
    // An empty unit leaves the level title as plain "Pegel"; "dBµV" gives "Pegel (dBµV)".
    const QString unit = levelUnit.isEmpty() ? QString() : QStringLiteral(" (") + levelUnit + QLatin1Char(')');
    return {QStringLiteral("Kanal"), QStringLiteral("Norm"), QStringLiteral("Frequenz (MHz)"),
            QStringLiteral("Pegel") + unit, QStringLiteral("Min"), QStringLiteral("Max"), QStringLiteral("Ergebnis")};
}

QStringList LimitReport::ValueCells(const LimitCheckFile &file, const LimitCheckRow &row)
{
    // Seven cells in the order of ColumnTitles; a row without a level shows "-", while a row
    // without limits leaves Min and Max empty, so the two cases read differently.
    return {file.channelName(row),
            file.norm(row),
            GermanFormat::fixed(row.mhz(), 2),
            row.hasLevel() ? LimitProfile::TenthsText(row.levelTenths) : QStringLiteral("-"),
            row.hasLimits ? LimitProfile::TenthsText(row.minTenths) : QString(),
            row.hasLimits ? LimitProfile::TenthsText(row.maxTenths) : QString(),
            file.resultText(row)};
}

namespace {

// Numbers parallel to ValueCells' seven cells: index 2 the frequency, 3 the level, 4 and 5 min and
// max, each turned from tenths into units (475 becomes 47.5); indexes 0, 1 and 6 stay empty so
// those cells are written as text.
std::array<std::optional<double>, 7> valueNumbers(const LimitCheckRow &row)
{
    std::array<std::optional<double>, 7> n{};
    n[2] = row.mhz();
    if (row.hasLevel()) {
        n[3] = row.levelTenths / 10.0;
    }
    if (row.hasLimits) {
        n[4] = row.minTenths / 10.0;
        n[5] = row.maxTenths / 10.0;
    }
    return n;
}

} // namespace

QString LimitReport::OverallText(const QVector<LimitCheckFile> &files)
{
    // Lines also leaves out the overall line when there are no points, so this empty text is never
    // shown there.
    if (files.isEmpty()) {
        return QString();
    }
    int passed = 0;
    int failed = 0;
    for (const LimitCheckFile &f : files) {
        // Each comparison adds 1 when true and 0 when false.
        passed += f.verdict == LimitVerdict::Passed;
        failed += f.verdict == LimitVerdict::Failed;
    }
    // Points neither passed nor failed count as not judged: 4 points, 1 passed and 2 failed give
    // "4 Messpunkte: 1 bestanden, 2 nicht bestanden, 1 nicht bewertet".
    const int other = int(files.size()) - passed - failed;
    QString text = QString::number(files.size())
                   + (files.size() == 1 ? QStringLiteral(" Messpunkt: ") : QStringLiteral(" Messpunkte: "))
                   + QString::number(passed) + QStringLiteral(" bestanden, ") + QString::number(failed)
                   + QStringLiteral(" nicht bestanden");
    if (other > 0) {
        text += QStringLiteral(", ") + QString::number(other) + QStringLiteral(" nicht bewertet");
    }
    return text;
}

QVector<LimitReportLine> LimitReport::Lines(const QVector<LimitCheckFile> &files, const QString &profileName)
{
    using K = LimitReportLine::Kind;
    QVector<LimitReportLine> out;
    // The profile line is always the first line, even when there are no points.
    out.append({K::Profile, {QStringLiteral("Grenzwerte: ") + profileName}, LimitState::NotJudged});
    if (!files.isEmpty()) {
        const bool failed = std::any_of(files.begin(), files.end(),
                                        [](const LimitCheckFile &f) { return f.verdict == LimitVerdict::Failed; });
        // Any failed point makes the overall line TooLow, which Colour fills red like TooHigh; all
        // passed makes it Ok and green; otherwise it stays NotJudged and uncoloured.
        out.append({K::Overall, {OverallText(files)},
                    failed ? LimitState::TooLow : AllPassed(files) ? LimitState::Ok : LimitState::NotJudged});
    }
    for (const LimitCheckFile &file : files) {
        // A blank line precedes each point, the first included, to separate it from the lines
        // above.
        out.append({K::Blank, {}, LimitState::NotJudged});
        out.append({K::Point, {pointHeading(file)}, LimitState::NotJudged});
        for (const QString &note : file.notes) {
            out.append({K::Note, {note}, LimitState::NotJudged});
        }
        // A point with no rows that was not measured gets only its summary and no title row; a
        // measured point with no rows still gets titles and summary.
        if (file.rows.isEmpty() && !file.measured) {
            out.append({K::Summary, {file.summaryText()}, LimitState::NotJudged});
            continue;
        }
        out.append({K::Titles, ColumnTitles(file.levelUnit), LimitState::NotJudged});
        for (const LimitCheckRow &row : file.rows) {
            // Only Value lines carry numbers; every other line leaves them empty, so Fill writes
            // its cells as text.
            out.append({K::Value, ValueCells(file, row), row.state, valueNumbers(row)});
        }
        const LimitState summaryState = file.verdict == LimitVerdict::Failed   ? LimitState::TooLow
                                        : file.verdict == LimitVerdict::Passed ? LimitState::Ok
                                                                               : LimitState::NotJudged;
        out.append({K::Summary, {file.summaryText()}, summaryState});
    }
    return out;
}

std::optional<std::uint32_t> LimitReport::Colour(const LimitReportLine &line)
{
    // Lines of one long text (headings, summaries) run on across the row
    // and stay uncoloured, so that no cell's fill cuts them; the overall
    // line is filled across its whole row.
    if (line.kind != LimitReportLine::Kind::Value && line.kind != LimitReportLine::Kind::Overall) {
        return std::nullopt;
    }
    // Only Ok and the two failing states give a colour; NotJudged values stay unfilled.
    switch (line.state) {
    case LimitState::Ok:
        return kOkColour;
    case LimitState::TooLow:
    case LimitState::TooHigh:
        return kFailColour;
    case LimitState::NotJudged:
        break;
    }
    return std::nullopt;
}

void LimitReport::Fill(const QVector<LimitReportLine> &lines, ColouredSheet &sheet)
{
    // Each column starts at 8 characters and grows to its longest Value or Titles cell plus 2:
    // "Frequenz (MHz)", 14 characters, makes that column 16 wide.
    QVector<int> widths(kColumns, 8);
    for (int r = 0; r < lines.size(); ++r) {
        const LimitReportLine &line = lines[r];
        for (int c = 0; c < line.cells.size() && c < kColumns; ++c) {
            // A cell with a number is written only as that number, its text is not written; cells
            // beyond kColumns are ignored.
            if (line.numbers[c]) {
                sheet.setNumber(c, r, *line.numbers[c]);
            } else {
                sheet.setText(c, r, line.cells[c]);
            }
            // Long one-cell lines run on over the row; the columns fit the table.
            if (line.kind == LimitReportLine::Kind::Value || line.kind == LimitReportLine::Kind::Titles) {
                widths[c] = std::max(widths[c], int(line.cells[c].size()) + 2);
            }
        }
        // The colour fills the whole row, so one failing value marks its entire row.
        if (const std::optional<std::uint32_t> colour = Colour(line)) {
            sheet.setRowFill(r, *colour);
        }
    }
    for (int c = 0; c < kColumns; ++c) {
        sheet.setColumnWidth(c, widths[c]);
    }
}

void LimitReport::Fill(const QVector<LimitReportLine> &lines, TextGrid &grid)
{
    // The grid is rebuilt without fixed rows or columns and with at least one row even for an
    // empty list; one-text lines set only column 0.
    grid.setFixedRows(0);
    grid.setFixedCols(0);
    grid.setColCount(kColumns);
    grid.setRowCount(std::max<int>(1, int(lines.size())));
    grid.clearCells();
    for (int r = 0; r < lines.size(); ++r) {
        const QStringList &cells = lines[r].cells;
        for (int c = 0; c < cells.size() && c < kColumns; ++c) {
            grid.setCell(c, r, cells[c]);
        }
    }
}

QString LimitReport::Text(const QVector<LimitReportLine> &lines)
{
    // The first pass takes widths from Value and Titles lines only, so long headings and summaries
    // do not widen the columns.
    QVector<qsizetype> widths(kColumns, 0);
    for (const LimitReportLine &line : lines) {
        if (line.kind == LimitReportLine::Kind::Value || line.kind == LimitReportLine::Kind::Titles) {
            for (int c = 0; c < line.cells.size() && c < kColumns; ++c) {
                widths[c] = std::max(widths[c], line.cells[c].size());
            }
        }
    }
    QString out;
    for (const LimitReportLine &line : lines) {
        if (line.kind == LimitReportLine::Kind::Value || line.kind == LimitReportLine::Kind::Titles) {
            QString text;
            for (int c = 0; c < line.cells.size() && c < kColumns; ++c) {
                // Each cell except the line's last is padded to its column's width plus two
                // spaces; the last stays unpadded and trimming removes any padding left at the
                // end.
                text += c + 1 < line.cells.size() ? line.cells[c].leftJustified(widths[c] + 2) : line.cells[c];
            }
            out += text.trimmed() + QLatin1Char('\n');
        } else {
            // Other lines print only their first cell; a Blank line has no cells, and value(0)
            // then gives an empty text, so it prints an empty line.
            out += line.cells.value(0) + QLatin1Char('\n');
        }
    }
    return out;
}

QByteArray LimitReport::Json(const QVector<LimitCheckFile> &files, const QString &profileName)
{
    QJsonArray points;
    for (const LimitCheckFile &file : files) {
        QJsonArray values;
        for (const LimitCheckRow &row : file.rows) {
            QJsonObject v;
            v.insert(QStringLiteral("kanal"), file.channelName(row));
            v.insert(QStringLiteral("norm"), file.norm(row));
            v.insert(QStringLiteral("frequenz_mhz"), row.mhz());
            v.insert(QStringLiteral("pegel"), row.levelTenths / 10.0);
            v.insert(QStringLiteral("einheit"), file.levelUnit);
            // Min and max appear only for rows with limits; the other keys are written for every
            // row.
            if (row.hasLimits) {
                v.insert(QStringLiteral("min"), row.minTenths / 10.0);
                v.insert(QStringLiteral("max"), row.maxTenths / 10.0);
            }
            v.insert(QStringLiteral("zustand"), stateKey(row.state));
            v.insert(QStringLiteral("ergebnis"), file.resultText(row));
            values.append(v);
        }
        QJsonObject p;
        p.insert(QStringLiteral("datei"), file.path);
        p.insert(QStringLiteral("messpunkt"), file.pointName);
        p.insert(QStringLiteral("kanaleinteilung"), file.planName);
        p.insert(QStringLiteral("ergebnis"), file.verdictText());
        p.insert(QStringLiteral("hinweise"), QJsonArray::fromStringList(file.notes));
        p.insert(QStringLiteral("werte"), values);
        points.append(p);
    }
    QJsonObject root;
    root.insert(QStringLiteral("grenzwerte"), profileName);
    root.insert(QStringLiteral("messpunkte"), points);
    // True only when there is at least one point and each one passed.
    root.insert(QStringLiteral("bestanden"), AllPassed(files));
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool LimitReport::AllPassed(const QVector<LimitCheckFile> &files)
{
    // An empty list counts as not passed, whereas std::all_of alone would return true for it.
    return !files.isEmpty() && std::all_of(files.begin(), files.end(), [](const LimitCheckFile &f) {
        return f.verdict == LimitVerdict::Passed;
    });
}
