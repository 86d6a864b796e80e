#pragma once

#include "report/core/ReportPage.h"
#include "report/core/ReportSpectrum.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <optional>
#include <variant>

// What the acceptance report says, before it is laid out on pages: a run of
// blocks (paragraphs, tables, graphs, the signature lines) with what keeps
// them together. Plain data; ReportLayout puts it on pages.

enum class ReportAlign : std::uint8_t { Left, Right, Centre };

// A text that wraps at the content width. A paragraph with a fill stands in
// a coloured box and is never split; others may continue on the next page
// line by line.
struct ReportParagraph
{
    QString text;
    ReportFont font = ReportFont::Body;
    std::uint32_t colour = 0x000000;
    std::optional<std::uint32_t> fill;
    double spaceBefore = 0;
    double spaceAfter = 4;
    bool newPage = false;      // starts a new page (a point's section)
    bool keepWithNext = false; // a heading: never the last thing on a page
};

struct ReportColumn
{
    QString title;
    double weight = 1; // share of the table's width
    ReportAlign align = ReportAlign::Left;
    ReportFont font = ReportFont::TableCell;
};

struct ReportRow
{
    QStringList cells;
    std::optional<std::uint32_t> fill;
};

// A table across the content width. Its texts wrap inside their cells; a
// table that runs over a page continues on the next with its heading row
// repeated. Without a grid it is a list of fields; `ruleEmpty` then draws a
// line to write on under each empty value.
struct ReportTable
{
    QVector<ReportColumn> columns;
    QVector<ReportRow> rows;
    bool heading = true;
    bool grid = true;
    bool ruleEmpty = false;
    double spaceBefore = 2;
    double spaceAfter = 8;
};

// A point's spectrum graph of a fixed height.
struct ReportGraph
{
    ReportSpectrum spectrum;
    double height = 240;
    double spaceAfter = 8;
};

// Empty lines to write on.
struct ReportRules
{
    int count = 3;
    double spaceAfter = 8;
};

// The closing lines, kept together: place and date over a line, then a
// signature line per signer with the signer named below it.
struct ReportSignatures
{
    QString placeDate;
    QString placeDateLabel;
    QStringList signers;
    double spaceBefore = 12;
};

using ReportBlock = std::variant<ReportParagraph, ReportTable, ReportGraph, ReportRules, ReportSignatures>;

struct ReportDocument
{
    QString title;  // the document's title (and the PDF's)
    QString footer; // left in every page's footer; "Seite n von m" stands right
    QVector<ReportBlock> blocks;
};
