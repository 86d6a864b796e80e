/*
 * Checks that a byte buffer is a whole PDF document with one classic cross-reference table and
 * reads its page count. pageCount works back from the end: the closing "%%EOF", the last
 * "startxref" and the table offset after it, then every in-use table entry against the object head
 * it points at. From there it follows the trailer's /Root to the catalog, the catalog's /Pages to
 * the page tree, and reads that node's /Count. Any failed check gives no value.
 */
#include "protocols/core/PdfFile.h"

#include <QByteArrayView>
#include <QRegularExpression>

#include <QString>

namespace PdfFile {

namespace {

// The flag letter sits at index 17: ten offset digits, a blank, five generation digits, a blank.
constexpr qsizetype kXrefEntrySize = 20; // "oooooooooo ggggg n" and a two-byte line end

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

qsizetype skipSpace(const QByteArray &bytes, qsizetype at)
{
    while (at < bytes.size() && isSpace(bytes[at])) {
        ++at;
    }
    return at;
}

// A whole number at `at` (after blanks); `at` moves past it.
std::optional<qint64> number(const QByteArray &bytes, qsizetype &at)
{
    at = skipSpace(bytes, at);
    qsizetype end = at;
    while (end < bytes.size() && end - at < 12 && bytes[end] >= '0' && bytes[end] <= '9') {
        ++end;
    }
    // A run of twelve or more digits is refused, so a value has at most eleven digits and fits
    // qint64.
    if (end == at || end - at >= 12) {
        return std::nullopt;
    }
    const qint64 value = bytes.mid(at, end - at).toLongLong();
    at = end;
    return value;
}

// The number after `key` in a dictionary text ("/Count 2", "/Root 2 0 R").
std::optional<qint64> valueOf(const QByteArray &dictionary, const char *key)
{
    // The lookahead keeps "/Pages" from matching inside a longer name; only the first number after
    // the key is taken, so "/Root 2 0 R" gives 2.
    const QRegularExpression re(QStringLiteral("%1(?![A-Za-z])\\s*(\\d{1,10})").arg(QRegularExpression::escape(QLatin1String(key))));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(dictionary));
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    return m.captured(1).toLongLong();
}

} // namespace

std::optional<int> pageCount(const QByteArray &bytes)
{
    if (!bytes.startsWith("%PDF-")) {
        return std::nullopt;
    }
    // The end: "startxref", the table's offset, "%%EOF".
    qsizetype end = bytes.size();
    while (end > 0 && isSpace(bytes[end - 1])) {
        --end;
    }
    if (!QByteArrayView(bytes.constData(), end).endsWith("%%EOF")) {
        return std::nullopt;
    }
    const qsizetype start = bytes.lastIndexOf("startxref", end);
    if (start < 0) {
        return std::nullopt;
    }
    qsizetype at = start + 9;
    const std::optional<qint64> xref = number(bytes, at);
    if (!xref || *xref <= 0 || *xref >= start || !QByteArrayView(bytes).sliced(*xref).startsWith("xref")) {
        return std::nullopt;
    }

    // The table: one section from object 0, every entry in use pointing at
    // its object.
    at = *xref + 4;
    const std::optional<qint64> first = number(bytes, at);
    const std::optional<qint64> count = number(bytes, at);
    // The entries must fit before "startxref", so a damaged count cannot size the vector; for
    // example a count of 5 needs 100 bytes there.
    if (!first || *first != 0 || !count || *count < 2 || *count > (start - at) / kXrefEntrySize) {
        return std::nullopt;
    }
    at = skipSpace(bytes, at);
    QVector<qint64> offsets(*count, -1);
    for (qint64 i = 0; i < *count; ++i) {
        const QByteArray entry = bytes.mid(at + i * kXrefEntrySize, kXrefEntrySize);
        if (entry.size() != kXrefEntrySize || (entry[17] != 'n' && entry[17] != 'f')) {
            return std::nullopt;
        }
        if (entry[17] == 'f') {
            continue;
        }
        const qint64 offset = entry.left(10).toLongLong();
        // Only generation-0 heads are accepted, e.g. entry 3 must point at "3 0 obj".
        const QByteArray head = QByteArray::number(i) + " 0 obj";
        if (offset <= 0 || offset >= start || !QByteArrayView(bytes).sliced(offset).startsWith(head)) {
            return std::nullopt;
        }
        offsets[i] = offset;
    }
    // The trailer is searched after the last entry and must lie before "startxref".
    const qsizetype trailer = bytes.indexOf("trailer", at + *count * kXrefEntrySize);
    if (trailer < 0 || trailer > start) {
        return std::nullopt;
    }

    auto object = [&](std::optional<qint64> number) -> std::optional<QByteArray> {
        // Object 0, free entries and numbers beyond the table give nothing.
        if (!number || *number <= 0 || *number >= offsets.size() || offsets[*number] < 0) {
            return std::nullopt;
        }
        const qsizetype from = offsets[*number];
        // An object's text ends at the first "endobj" after its offset.
        const qsizetype to = bytes.indexOf("endobj", from);
        if (to < 0) {
            return std::nullopt;
        }
        return bytes.mid(from, to - from);
    };
    const auto root = object(valueOf(bytes.mid(trailer, start - trailer), "/Root"));
    if (!root || !root->contains("/Catalog")) {
        return std::nullopt;
    }
    const auto pages = object(valueOf(*root, "/Pages"));
    if (!pages || !pages->contains("/Type /Pages")) {
        return std::nullopt;
    }
    // The root page node's /Count is the document's total number of pages.
    const std::optional<qint64> pageCount = valueOf(*pages, "/Count");
    if (!pageCount) {
        return std::nullopt;
    }
    return int(*pageCount);
}

} // namespace PdfFile
