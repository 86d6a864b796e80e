/*
 * Writes a PDF by letting the caller's paint function draw through a QPdfWriter into an in-memory
 * buffer, then checks that the bytes hold exactly the pages painted before SafeFile::write puts
 * them at the path. Every failure goes through notWritten, which tells a full volume from any
 * other failed write.
 */
#include "paint/PdfOutput.h"

#include "common/SafeFile.h"
#include "orders/core/Unit_MakeFileForMMC.h"
#include "protocols/core/PdfFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPdfWriter>

namespace PdfOutput {

Failure notWritten(const QString &path, qint64 bytes, bool existed)
{
    const qint64 free = MFFM::FreeSpace(QFileInfo(path).absoluteFilePath());
    // A free figure of −1 (unknown) never counts as full; e.g. free 1000 and bytes 4000 give
    // NoSpace, with both numbers in the message.
    const bool full = free >= 0 && free < bytes;
    QString text = full ? MFFM::NoSpaceMessage(path, free, bytes) : MFFM::NotCreatedMessage(path);
    if (existed) {
        text += QStringLiteral(". Die vorhandene Datei ist unverändert geblieben.");
    }
    return Failure::make(full ? Failure::Kind::NoSpace : Failure::Kind::NotWritable, path, text);
}

Outcome<int> write(const QString &path, const QString &title, const QPageLayout &page, int dpi, const Paint &paint)
{
    // Taken before anything is written, so that a failure can say the earlier file was kept.
    const bool existed = QFileInfo::exists(path);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    std::optional<int> pages;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(dpi);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("lvx-mmc"));
        // The whole paper is the canvas, as on a printer with full page on.
        writer.setPageLayout(QPageLayout(page.pageSize(), page.orientation(), QMarginsF(0, 0, 0, 0), page.units()));
        pages = paint(writer);
    }
    if (!pages) {
        return notWritten(path, buffer.size(), existed);
    }
    // Zero pages writes nothing and leaves any existing file untouched; the caller gets 0.
    if (*pages == 0) {
        return 0;
    }
    const QByteArray bytes = buffer.data();
    if (PdfFile::pageCount(bytes) != *pages || !SafeFile::write(path, bytes)) {
        return notWritten(path, bytes.size(), existed);
    }
    return *pages;
}

} // namespace PdfOutput
