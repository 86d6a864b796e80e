#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252 ("ANSI") text: the encoding of every text file and fixed-width
// text field the meter and the older tools exchange.
namespace Win1252 {

QString decode(const QByteArray &bytes);
QString decode(const char *data, qsizetype size);
// Characters without a Windows-1252 byte become '?'.
QByteArray encode(const QString &text);
// Appends the encoding of `text` to `out` (no temporary buffer).
void appendEncoded(QByteArray &out, const QString &text);
// True when every character of `text` has a Windows-1252 byte.
bool canEncode(const QString &text);

} // namespace Win1252
