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

// True when `bytes` are valid UTF-8 with at least one character beyond ASCII:
// a text file saved by a Linux editor rather than in Windows-1252. Real
// Windows-1252 text with umlauts is almost never valid UTF-8 (an "ä" byte
// would have to be followed by two continuation bytes), and pure ASCII reads
// the same either way.
bool isUtf8Text(const QByteArray &bytes);

} // namespace Win1252
