#pragma once

#include <QByteArray>

#include <optional>

// A check of the PDF documents the program writes before they replace a
// file: a document is only taken when a reader would find every object
// where its cross-reference table says and the page tree it names.
namespace PdfFile {

// The number of pages of a whole PDF document with a classic
// cross-reference table, as the program's PDF writer makes them; none when
// the bytes are not such a document (cut short, damaged, something else).
std::optional<int> pageCount(const QByteArray &bytes);

} // namespace PdfFile
