#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class TextGrid;

// The grid text file of channel plans (.dat), point lists (.mv1) and channel
// lists (.klt): one line per grid row, cells joined by "*", CR LF after every
// line, Windows-1252, nothing quoted or escaped.
namespace GridTextFile {

constexpr QChar kSeparator = QLatin1Char('*');

// Splits file content into lines (CR LF, lone CR, lone LF; a line end at the
// end adds no line) and each line into fields.
QVector<QStringList> parse(const QByteArray &content);
QByteArray format(const TextGrid &grid);

// Loads into the grid: all cells emptied, rows = lines, columns = fixed
// columns + 1 grown to the longest line. False when the file cannot be read
// (the grid is then unchanged).
bool load(const QString &path, TextGrid &grid);
// Writes the grid; the file is replaced only once it is complete, so a failed
// save leaves the old file as it was. False on any failure.
bool save(const QString &path, const TextGrid &grid);

} // namespace GridTextFile
