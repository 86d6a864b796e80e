#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// A spreadsheet file the program wrote, read back by LibreOffice: converted
// headless to CSV (";" between cells, '"' around texts, UTF-8) and split
// into its cells.
namespace XlsReadBack {

// The cells of such a CSV text, row by row.
QVector<QStringList> csvRows(const QString &text);

// The cells of `xls` as LibreOffice reads them; nothing, with the reason in
// `why`, when soffice is missing or could not convert the file.
std::optional<QVector<QStringList>> rows(const QString &xls, QString *why);

} // namespace XlsReadBack
