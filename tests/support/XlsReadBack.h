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

// One cell as LibreOffice reads it: its text, whether it is a number (and
// which), and its background colour ("#ff9c9c"; empty: none).
struct Cell
{
    QString text;
    bool isNumber = false;
    double number = 0;
    QString background;
};

// The cells of `xls`, row by row, read from LibreOffice's flat XML of it;
// nothing, with the reason in `why`, when soffice is missing or failed.
std::optional<QVector<QVector<Cell>>> cells(const QString &xls, QString *why);

} // namespace XlsReadBack
