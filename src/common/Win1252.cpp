/*
 * Converts between Windows-1252 bytes and QString, and tells UTF-8 text apart from Windows-1252
 * text. Decoding turns each byte into one character and uses kHigh only for 0x80..0x9F. Encoding
 * turns each UTF-16 unit into one byte through encodeChar, which searches kHigh the other way
 * round; units with no byte become '?'. canEncode applies the same per-unit test without building
 * any output.
 */
#include "common/Win1252.h"

namespace {

// 0x80..0x9F differ from Latin-1; 0 marks the five unassigned bytes, which
// decode to the C1 control of the same value.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Bytes 0x00..0x7F and 0xA0..0xFF are the character's own value. Any other unit is found by
// searching all 32 slots: a table match, or a C1 control sitting at an unassigned slot, gives 0x80
// + slot. Everything else, surrogate halves included, gives -1, so a character outside the BMP
// encodes as two '?'.
int encodeChar(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
        return u;
    }
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == u || (kHigh[i] == 0 && u == 0x80 + i)) {
            return 0x80 + i;
        }
    }
    return -1;
}

} // namespace

namespace Win1252 {

QString decode(const char *data, qsizetype size)
{
    // The loop stops at the first byte of 0x80 or above.
    bool ascii = true;
    for (qsizetype i = 0; i < size && ascii; ++i) {
        ascii = static_cast<unsigned char>(data[i]) < 0x80;
    }
    // For bytes below 0x80 the Latin-1 decoding gives the same characters, so the per-byte loop is
    // skipped.
    if (ascii) {
        return QString::fromLatin1(data, size);
    }
    QString out(size, Qt::Uninitialized);
    QChar *dst = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        char16_t u = b;
        if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0) {
            u = kHigh[b - 0x80];
        }
        dst[i] = QChar(u);
    }
    return out;
}

QString decode(const QByteArray &bytes)
{
    return decode(bytes.constData(), bytes.size());
}

QByteArray encode(const QString &text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char *dst = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = encodeChar(text.at(i).unicode());
        dst[i] = static_cast<char>(b < 0 ? '?' : b);
    }
    return out;
}

void appendEncoded(QByteArray &out, const QString &text)
{
    // The buffer is resized once and then written in place; the result matches encode's bytes for
    // the same text.
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char *dst = out.data() + start;
    const QChar *src = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = src[i].unicode();
        int b = u;
        // The identity ranges are tested inline, so only units outside them pay for the table
        // search.
        if (u >= 0x80 && !(u >= 0xA0 && u <= 0xFF)) {
            b = encodeChar(u);
        }
        dst[i] = static_cast<char>(b < 0 ? '?' : b);
    }
}

bool canEncode(const QString &text)
{
    for (QChar c : text) {
        if (encodeChar(c.unicode()) < 0) {
            return false;
        }
    }
    return true;
}

bool isUtf8Text(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    bool beyondAscii = false;
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        beyondAscii = true;
        int more = 0;
        char32_t cp = 0;
        char32_t least = 0;
        // Worked example: C3 A4 starts with b = 0xC3, so more = 1 and cp = 0x03. The continuation
        // byte gives cp = (0x03 << 6) | 0x24 = 0xE4, which is at least 0x80 and is accepted.
        if ((b & 0xE0) == 0xC0) {
            more = 1;
            cp = b & 0x1F;
            least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            more = 2;
            cp = b & 0x0F;
            least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            more = 3;
            cp = b & 0x07;
            least = 0x10000;
        } else {
            // A lone continuation byte (0x80..0xBF) or a byte of 0xF8 or above starts no sequence.
            return false;
        }
        for (int k = 1; k <= more; ++k) {
            // A sequence cut off by the end of the data is invalid.
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // No overlong forms, no surrogates, nothing beyond U+10FFFF.
        if (cp < least || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            return false;
        }
        i += 1 + more;
    }
    // Valid data that is pure ASCII returns false.
    return beyondAscii;
}

} // namespace Win1252
