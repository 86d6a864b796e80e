// The print dialogs of the Qt prompter.
#include "ui/QtPrompter.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

bool QtPrompter::pageSetup(QPrinter &printer, const QString &caption)
{
    // The dialog works directly on the caller's printer. Only QDialog::Accepted from execShown
    // gives true; any other result gives false.
    QPageSetupDialog dialog(&printer, m_owner);
    dialog.setWindowTitle(caption);
    return execShown(dialog) == QDialog::Accepted;
}

bool QtPrompter::printDialog(QPrinter &printer, bool offerPageRanges)
{
    QPrintDialog dialog(&printer, m_owner);
    // Page ranges are offered only when the caller asks for them. Printing a selection or the
    // current page is always switched off.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, offerPageRanges);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return execShown(dialog) == QDialog::Accepted;
}

void QtPrompter::printPreview(QPrinter &printer, const QString &caption,
                              const std::function<void(QPrinter &)> &paint)
{
    QPrintPreviewDialog dialog(&printer, m_owner);
    dialog.setWindowTitle(caption);
    // The preview widget is looked up by type among the dialog's children. If none is found, the
    // dialog keeps its own zoom.
    if (auto *view = dialog.findChild<QPrintPreviewWidget *>()) {
        view->setZoomMode(QPrintPreviewWidget::FitToWidth);
        view->fitInView();
    }
    // paintRequested can fire several times, so paint may run more than once. It is captured by
    // reference, which holds because the dialog and its connection end with this call.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter *target) { paint(*target); });
    execShown(dialog);
}
