#pragma once

#include <QPageLayout>
#include <QPrinter>
#include <QString>

#include <optional>

class FileDialog;
class TStringAlignGrid;

// The protocol's printer for the whole run: page setup, preview, and the
// protocol saved as a PDF file with the same pages. What the user sets in the
// page setup stays until the program ends.
class TPreviewPrinter
{
public:
    TPreviewPrinter();

    // The document title of the prints.
    QString Title = QStringLiteral("Messprotokoll");

    QPrinter &printer() { return m_printer; }
    // The page setup last confirmed; none before the first.
    const std::optional<QPageLayout> &confirmedLayout() const { return m_confirmed; }

    // The page setup dialog "Seite Einrichten"; true on OK.
    bool PageSetup();
    // The modal preview, laying the protocol out for whichever printer it
    // paints on; printing, pages and copies are chosen there.
    void Preview(const TStringAlignGrid &grid);

    // "Drucken": page setup, then the preview. False when the page setup was
    // cancelled.
    bool PrintProtocolGrid(const TStringAlignGrid &grid);

    // "Speichern als PDF - Datei": the save dialog proposing `proposedName`,
    // then the protocol's pages at 1200 dpi on the page setup last confirmed
    // (else A4 portrait, margins 0), written whole or not at all. True when
    // the file was written; a failure shows its message.
    bool SavePdf(const TStringAlignGrid &grid, FileDialog &saveDialog, const QString &proposedName = QString());

    static QString pdfFilter() { return QStringLiteral("PDF-Datei(*.pdf)|*.pdf"); }

private:
    QPrinter m_printer;
    std::optional<QPageLayout> m_confirmed;
};
