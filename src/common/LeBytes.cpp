/*
 * Handles fixed-width Windows-1252 text fields inside binary records. Reading stops at the width
 * or at the first zero byte, writing pads with blanks, and both do nothing when the field lies
 * outside the buffer.
 */
#include "common/LeBytes.h"

#include "common/Win1252.h"

namespace LeBytes {

QString text(const QByteArray &buf, qsizetype off, qsizetype width)
{
    if (!fits(buf, off, width)) {
        return QString();
    }
    qsizetype n = 0;
    while (n < width && buf[off + n] != '\0') {
        ++n;
    }
    return Win1252::decode(buf.constData() + off, n);
}

void putText(QByteArray &buf, qsizetype off, qsizetype width, const QString &value)
{
    if (!fits(buf, off, width)) {
        return;
    }
    // The value is cut after encoding, so the width counts bytes, not characters.
    const QByteArray bytes = Win1252::encode(value).left(width);
    for (qsizetype i = 0; i < width; ++i) {
        buf[off + i] = i < bytes.size() ? bytes[i] : ' ';
    }
}

} // namespace LeBytes
