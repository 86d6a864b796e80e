#include "ui/TPreviewPrinter.h"

#include "common/AppPaths.h"
#include "common/FileDialog.h"
#include "common/Prompter.h"
#include "ui/PlotPicture.h"
#include "ui/PrintPainter.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstdio>

namespace {

constexpr int kPdfResolution = 1200;

QPageLayout defaultLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// Replaces `target` by `from` in one step, an existing file included.
bool replaceFile(const QString &from, const QString &target)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(target).constData()) == 0;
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
    m_confirmed = m_printer.pageLayout();
    return true;
}

void TPreviewPrinter::Preview(const TStringAlignGrid &grid)
{
    Prompter::instance().printPreview(m_printer, Title,
                                      [this, &grid](QPrinter &target) { PrintPainter::printProtocol(target, grid, Title); });
}

bool TPreviewPrinter::PrintProtocolGrid(const TStringAlignGrid &grid)
{
    if (!PageSetup()) {
        return false;
    }
    Preview(grid);
    return true;
}

bool TPreviewPrinter::SavePdf(const TStringAlignGrid &grid, FileDialog &saveDialog)
{
    saveDialog.kind = FileDialog::Kind::Save;
    saveDialog.fileName.clear();
    saveDialog.filter = pdfFilter();
    saveDialog.initialDir = AppPaths::folder(AppPaths::kMeasData);
    if (!Prompter::instance().runFileDialog(saveDialog)) {
        return false;
    }
    const QString path = AppPaths::forceExtension(saveDialog.fileName, QStringLiteral(".pdf"));

    // The pages go to a temporary file beside the target, which replaces it
    // only when the whole document was written.
    QTemporaryFile temp(AppPaths::folderPart(path) + QStringLiteral("lvxXXXXXX.pdf.tmp"));
    bool written = temp.open();
    if (written) {
        temp.close();
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setResolution(kPdfResolution);
        pdf.setPageLayout(m_confirmed.value_or(defaultLayout()));
        pdf.setOutputFileName(temp.fileName());
        written = PrintPainter::printProtocol(pdf, grid, Title) > 0 && replaceFile(temp.fileName(), path);
    }
    if (!written) {
        Prompter::instance().showMessage(PlotPicture::notCreatedMessage(path));
        return false;
    }
    temp.setAutoRemove(false);
    return true;
}
