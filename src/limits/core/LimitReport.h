#pragma once

#include "limits/core/LimitCheck.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <cstdint>
#include <optional>

class ColouredSheet;
class TextGrid;

// One line of a check's table: a point's heading, a note, the column
// titles, a judged or listed value, the point's summary or a blank line
// between points.
struct LimitReportLine
{
    enum class Kind : std::uint8_t { Profile, Overall, Point, Note, Titles, Value, Summary, Blank };
    Kind kind = Kind::Blank;
    QStringList cells; // Value and Titles: one per column; else one text
    LimitState state = LimitState::NotJudged;
    // Value: the numbers of the cells that hold one (frequency, level, min,
    // max), so that a spreadsheet gets numbers, not texts.
    std::array<std::optional<double>, 7> numbers{};

    bool operator==(const LimitReportLine &) const = default;
};

// The table of a limit check as the window shows, saves and prints it and
// the command line prints it: per point a heading, its notes, the columns
// Kanal, Norm, Frequenz, Pegel, Min, Max, Ergebnis and a summary line.
// Stateless.
class LimitReport
{
public:
    // "Kanal", "Norm", "Frequenz (MHz)", "Pegel (dbµV)", "Min", "Max",
    // "Ergebnis": the level's unit is the point's.
    static QStringList ColumnTitles(const QString &levelUnit = QStringLiteral("dbµV"));
    static constexpr int kColumns = 7;
    // The fill colours of a value's row: failing red, judged OK green, none
    // else (and none for the other lines).
    static constexpr std::uint32_t kFailColour = 0xFF9C9C;
    static constexpr std::uint32_t kOkColour = 0xA8E6A8;

    // The profile, the overall line, then per point its heading, notes,
    // titles, values and summary.
    static QVector<LimitReportLine> Lines(const QVector<LimitCheckFile> &files, const QString &profileName);
    // "4 Messpunkte: 1 bestanden, 3 nicht bestanden" (", 1 nicht bewertet"
    // when a point could not be judged); empty without points.
    static QString OverallText(const QVector<LimitCheckFile> &files);
    // The cells of a value's row.
    static QStringList ValueCells(const LimitCheckFile &file, const LimitCheckRow &row);
    static std::optional<std::uint32_t> Colour(const LimitReportLine &line);

    // The lines into a grid of kColumns columns, one grid row per line.
    static void Fill(const QVector<LimitReportLine> &lines, TextGrid &grid);
    // The lines as a worksheet: numbers as numbers, the rows in their colours.
    static void Fill(const QVector<LimitReportLine> &lines, ColouredSheet &sheet);
    // The lines as plain text, the value columns padded to a common width
    // (what the command line prints).
    static QString Text(const QVector<LimitReportLine> &lines);
    // The check as JSON: the profile, per point its file, name, verdict,
    // notes and values, and whether every point passed.
    static QByteArray Json(const QVector<LimitCheckFile> &files, const QString &profileName);

    // True when there is a point and each one passed.
    static bool AllPassed(const QVector<LimitCheckFile> &files);
};
