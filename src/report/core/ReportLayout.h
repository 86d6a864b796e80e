#pragma once

#include "report/core/ReportDocument.h"
#include "report/core/ReportPage.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The report's blocks laid out on pages, as data: what goes where, measured
// with the painter's metrics, so that every position is tested without
// painting. Texts wrap inside their width and are never cut: a word wider
// than its room is broken between characters. A block that does not fit the
// rest of a page moves to the next one; a heading never ends a page; a table
// that runs over a page repeats its heading row; a table row or a paragraph
// too tall for a whole page continues on the next one line by line. Every
// page gets a footer: the document's footer text on the left, "Seite n von
// m" on the right. Stateless.
namespace ReportLayout {

// Inside a table cell, between its edge and its text.
inline constexpr double kCellPadX = 3;
inline constexpr double kCellPadY = 2;
// Inside a coloured paragraph's box.
inline constexpr double kBoxPad = 5;

QVector<ReportPage> Layout(const ReportDocument &document, const PageGeometry &page, const TextMetrics &metrics);

// `text` in lines no wider than `width`: broken at blanks, a word wider than
// a line between its characters; its own line breaks are kept. At least one
// line (an empty one for an empty text).
QStringList Wrap(const QString &text, ReportFont font, double width, const TextMetrics &metrics);

// "Seite 2 von 7".
QString PageNumberText(int page, int pages);

} // namespace ReportLayout
