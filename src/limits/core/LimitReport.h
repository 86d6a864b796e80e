#pragma once

#include "limits/core/LimitCheck.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <optional>

class TextGrid;

// One line of a check's table: a point's heading, a note, the column
// titles, a judged or listed value, the point's summary or a blank line
// between points.
struct LimitReportLine
{
    enum class Kind : std::uint8_t { Profile, Point, Note, Titles, Value, Summary, Blank };
    Kind kind = Kind::Blank;
    QStringList cells; // Value and Titles: one per column; else one text
    LimitState state = LimitState::NotJudged;
};

// The table of a limit check as the window shows, saves and prints it and
// the command line prints it: per point a heading, its notes, the columns
// Kanal, Norm, Frequenz, Pegel, Min, Max, Ergebnis and a summary line.
// Stateless.
class LimitReport
{
public:
    static QStringList ColumnTitles();
    static constexpr int kColumns = 7;
    // The fill colours of a value's row: failing red, judged OK green, none
    // else (and none for the other lines).
    static constexpr std::uint32_t kFailColour = 0xFF9C9C;
    static constexpr std::uint32_t kOkColour = 0xA8E6A8;

    static QVector<LimitReportLine> Lines(const QVector<LimitCheckFile> &files, const QString &profileName);
    // The cells of a value's row.
    static QStringList ValueCells(const LimitCheckFile &file, const LimitCheckRow &row);
    static std::optional<std::uint32_t> Colour(const LimitReportLine &line);

    // The lines into a grid of kColumns columns, one grid row per line.
    static void Fill(const QVector<LimitReportLine> &lines, TextGrid &grid);
    // The lines as plain text, the value columns padded to a common width
    // (what the command line prints).
    static QString Text(const QVector<LimitReportLine> &lines);
    // The check as JSON: the profile, per point its file, name, verdict,
    // notes and values, and whether every point passed.
    static QByteArray Json(const QVector<LimitCheckFile> &files, const QString &profileName);

    // True when there is a point and each one passed.
    static bool AllPassed(const QVector<LimitCheckFile> &files);
};
