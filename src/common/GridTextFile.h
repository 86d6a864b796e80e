#pragma once

#include "common/Outcome.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class TextGrid;

// The grid text file of channel plans (.dat), point lists (.mv1) and channel
// lists (.klt): one line per grid row, cells joined by "*", CR LF after every
// line, nothing quoted or escaped. Written in Windows-1252; read as UTF-8 when
// the file is valid UTF-8 with other than ASCII in it (as editors on Linux
// save it), else as Windows-1252.
namespace GridTextFile {

constexpr QChar kSeparator = QLatin1Char('*');

// The largest grid a file may make; anything larger is no file of ours, and
// the pages would not cope with it.
constexpr qsizetype kMaxRows = 1000000;
constexpr qsizetype kMaxColumns = 1000;
// The largest text file read at all: far beyond any plan or list of ours, and
// small enough that reading it whole stays cheap.
constexpr qint64 kMaxBytes = qint64(64) << 20;

// The bytes of a text file of ours: refused unread when it is larger than
// kMaxBytes, and refused at the first zero byte (no text of ours holds one).
// Read in pieces, so neither a huge file nor an endless device is taken in
// whole.
Outcome<QByteArray> readText(const QString &path);

// Splits file content into lines (CR LF, lone CR, lone LF; a line end at the
// end adds no line) and each line into fields.
QVector<QStringList> parse(const QByteArray &content);
// The same lines, whole ("*" has no meaning): the frequency lists.
QStringList lines(const QByteArray &content);
QByteArray format(const TextGrid &grid);

// Lines and the most fields of one line, counted without building them.
struct Shape
{
    qsizetype rows = 0;
    qsizetype columns = 0;
};
Shape measure(const QByteArray &content);

// A file's rows as it holds them, and the most fields of one line.
struct Content
{
    QVector<QStringList> rows;
    int columns = 0;
};
// The file read and split: readText's failures, and a grid larger than
// kMaxRows × kMaxColumns (Malformed), each with the message
// "Fehler: Die Datei ... konnte nicht geladen werden!!".
Outcome<Content> read(const QString &path);
// Puts content into the grid: all cells emptied, rows = lines, columns =
// fixed columns + 1 grown to the longest line.
void fill(Content content, TextGrid &grid);
// read, then fill; false (the grid unchanged) when read fails.
bool load(const QString &path, TextGrid &grid);
// Writes the grid; the file is replaced only once it is complete, so a failed
// save leaves the old file as it was. False on any failure.
bool save(const QString &path, const TextGrid &grid);

} // namespace GridTextFile
