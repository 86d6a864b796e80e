#pragma once

#include "common/Outcome.h"

#include <QString>

#include <functional>
#include <optional>

class QPageLayout;
class QPdfWriter;

// PDF files as the program writes them, for the windows and the command line
// alike: the document is painted into memory (Qt's PDF engine does not tell
// when a write fails), checked to be a whole PDF of the pages painted, and
// then replaces the file in one step. Whatever fails leaves an existing file
// as it was and says "Datei " + path + " konnte nicht angelegt werden", with
// the reason when the volume is full and the note that the file there was
// kept. Needs Qt Gui only.
namespace PdfOutput {

// Paints the document on the writer it is handed (paper, resolution and
// title already set; the painter's origin at the paper's edge) and returns
// the number of pages painted; 0: nothing to write; nothing: painting failed.
using Paint = std::function<std::optional<int>(QPdfWriter &writer)>;

// The pages `paint` paints as a PDF file at `path` on the paper of `page`
// (the whole paper is the canvas) at `dpi`. The number of pages written.
Outcome<int> write(const QString &path, const QString &title, const QPageLayout &page, int dpi, const Paint &paint);

// The failure of a file not written: `bytes` were to be written, `existed`
// tells whether a file was there before.
Failure notWritten(const QString &path, qint64 bytes, bool existed);

} // namespace PdfOutput
