/*
 * Keeps one QPrinter for the whole run, set to A4 portrait with zero margins and full page.
 * PageSetup lets the user change that printer and records the layout in m_confirmed only on OK.
 * Preview has PrintPainter lay the protocol out on whatever printer the preview hands in. SavePdf
 * writes the same protocol as a PDF at a fixed resolution, on the confirmed layout or the default
 * before any setup. Failures reported by PrintPainter are shown as messages.
 */
#include "ui/TPreviewPrinter.h"

#include "common/AppPaths.h"
#include "common/FileDialog.h"
#include "common/Prompter.h"
#include "ui/PlotPicture.h"
#include "ui/PrintPainter.h"

namespace {

constexpr int kPdfResolution = 1200;

QPageLayout defaultLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

} // namespace

TPreviewPrinter::TPreviewPrinter() : m_printer(QPrinter::HighResolution)
{
    // Margins in millimetres: the page setup shows them in the unit they are in.
    m_printer.setPageLayout(defaultLayout());
    m_printer.setFullPage(true);
}

bool TPreviewPrinter::PageSetup()
{
    if (!Prompter::instance().pageSetup(m_printer, QStringLiteral("Seite Einrichten"))) {
        return false;
    }
    // A cancelled dialog leaves the earlier confirmed layout, or none, in place.
    m_confirmed = m_printer.pageLayout();
    return true;
}

void TPreviewPrinter::Preview(const TStringAlignGrid &grid)
{
    Prompter::instance().printPreview(m_printer, Title, [this, &grid](QPrinter &target) {
        const Outcome<int> printed = PrintPainter::printProtocol(target, grid, Title);
        if (!printed) {
            Prompter::instance().showMessage(printed.failure().text);
        }
    });
}

bool TPreviewPrinter::PrintProtocolGrid(const TStringAlignGrid &grid)
{
    // Cancelling the page setup skips the preview altogether.
    if (!PageSetup()) {
        return false;
    }
    Preview(grid);
    return true;
}

bool TPreviewPrinter::SavePdf(const TStringAlignGrid &grid, FileDialog &saveDialog, const QString &proposedName)
{
    saveDialog.kind = FileDialog::Kind::Save;
    saveDialog.fileName = proposedName;
    saveDialog.filter = pdfFilter();
    saveDialog.initialDir = AppPaths::folder(AppPaths::kMeasData);
    if (!Prompter::instance().runFileDialog(saveDialog)) {
        return false;
    }
    // The extension is forced, so a name typed without ".pdf" still yields a PDF file.
    const QString path = AppPaths::forceExtension(saveDialog.fileName, QStringLiteral(".pdf"));
    const Outcome<int> written = PrintPainter::writePdf(path, Title, m_confirmed.value_or(defaultLayout()),
                                                        kPdfResolution, PrintPainter::protocolLayout(grid));
    if (!written) {
        Prompter::instance().showMessage(written.failure().text);
        return false;
    }
    return true;
}
