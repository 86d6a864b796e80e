/*
 * Runs the print paths against a scripted prompter instead of real dialogs. It covers the
 * page-setup and preview flow for the protocol grid, saving that grid as PDF, and printing a table
 * and a chart after a print dialog. Each answer is queued on the prompter before the call that
 * shows the dialog, and the prompter records each run with its kind and caption. Results are
 * checked by writing PDFs into the test folder and reading back page count, title, page size and
 * page text through PdfCheck. The fixture fills a protocol grid with 60 rows and creates the
 * Messdaten folder used by the PDF saves.
 */
#include "common/AppPaths.h"
#include "common/FileDialog.h"
#include "common/TStringAlignGrid.h"
#include "common/TextGrid.h"
#include "protocols/core/PrintLayout.h"
#include "support/PdfCheck.h"
#include "support/PrintFixtures.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"
#include "ui/PrintPainter.h"
#include "ui/TPreviewPrinter.h"
#include "ui/WindowPrinting.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

// Paginates the grid the way the layout code does, from the printer's geometry and text metrics.
// The preview can then be compared against this prediction rather than a fixed number.
int predictedPages(QPrinter &printer, const TStringAlignGrid &grid)
{
    return int(PrintLayout::PrintProtocolGrid(PrintLayout::protocolGrid(grid), PrintPainter::geometry(printer),
                                              PrintPainter::textHeight(&printer), PrintPainter::textWidth(&printer))
                   .size());
}

struct PrintDialogs : ::testing::Test
{
    TestFolder folder;
    ScriptedPrompter prompter;
    TStringAlignGrid grid;

    void SetUp() override
    {
        QDir().mkpath(folder.file(QStringLiteral("Messdaten")));
        PrintFixtures::fillProtocol(grid, 60);
    }
};

// Cancelling page setup ends the print before any preview, returns false and leaves no confirmed
// layout.
TEST_F(PrintDialogs, ProtocolPageSetupCancelledPrintsNothing)
{
    TPreviewPrinter printer;
    prompter.cancelPageSetup();
    EXPECT_FALSE(printer.PrintProtocolGrid(grid));
    ASSERT_EQ(prompter.printRuns().size(), 1);
    EXPECT_EQ(prompter.printRuns()[0].kind, QStringLiteral("pageSetup"));
    EXPECT_EQ(prompter.printRuns()[0].caption, QStringLiteral("Seite Einrichten"));
    EXPECT_FALSE(printer.confirmedLayout().has_value());
}

TEST_F(PrintDialogs, ProtocolPreviewPaintsThePagesTheLayoutPredicts)
{
    TPreviewPrinter printer;
    // Portrait, margins 0 as preset.
    EXPECT_EQ(printer.printer().pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(printer.printer().pageLayout().margins(), QMarginsF(0, 0, 0, 0));
    EXPECT_EQ(printer.printer().pageLayout().units(), QPageLayout::Millimeter);

    // The user sets 50 mm at the top: a page holds fewer rows.
    const QString pdf = folder.file(QStringLiteral("vorschau.pdf"));
    // The callback changes the printer as the user would in the dialog, and the preview that
    // follows is written to pdf.
    prompter.confirmPageSetup([](QPrinter &p) { p.setPageMargins(QMarginsF(10, 50, 0, 0), QPageLayout::Millimeter); });
    prompter.previewInto(pdf);
    EXPECT_TRUE(printer.PrintProtocolGrid(grid));

    const auto runs = prompter.printRuns();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[1].kind, QStringLiteral("preview"));
    EXPECT_EQ(runs[1].caption, QStringLiteral("Messprotokoll"));
    ASSERT_TRUE(printer.confirmedLayout().has_value());

    const PrintLayout::Printer geometry = PrintPainter::geometry(printer.printer());
    EXPECT_EQ(geometry.dpiY, 1200);
    EXPECT_EQ(geometry.marginTop, 2362); // 50 mm at 1200 dpi
    EXPECT_EQ(geometry.marginLeft, 472);
    const int pages = predictedPages(printer.printer(), grid);
    EXPECT_EQ(pages, 3); // 26 rows of 325 dots a page, then 8
    // The preview PDF must have exactly the predicted number of pages, with the first row's text
    // on the first page and the last value on the last page.
    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Pages")).toInt(), pages);
    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Title")), QStringLiteral("Messprotokoll"));
    const QStringList texts = PdfCheck::pageTexts(pdf);
    ASSERT_EQ(texts.size(), pages);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Zeile 01 Größe")));
    EXPECT_TRUE(texts[pages - 1].contains(QStringLiteral("60 dBµV")));

    // The setting stays for the next print: the dialog opens with it.
    prompter.cancelPageSetup();
    printer.PrintProtocolGrid(grid);
    EXPECT_EQ(PrintPainter::geometry(printer.printer()).marginTop, 2362);
}

// SavePdf records a Save dialog with a PDF-only filter, the measurement-data folder as start and
// an empty name, even though the passed dialog was built as Open with 'alt.dpd'. Any ending other
// than lower-case .pdf is replaced, so 'Protokoll', 'Bericht.txt' and 'Gross.PDF' all end in
// '.pdf'.
TEST_F(PrintDialogs, ProtocolSavedAsPdfWithTheExtensionRule)
{
    TPreviewPrinter printer;
    FileDialog dialog(FileDialog::Kind::Open);
    dialog.fileName = QStringLiteral("alt.dpd");
    struct Case { const char *chosen; const char *written; };
    const Case cases[] = {{"Protokoll", "Protokoll.pdf"}, {"Bericht.txt", "Bericht.pdf"},
                          {"Gross.PDF", "Gross.pdf"}, {"Fertig.pdf", "Fertig.pdf"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen);
        prompter.chooseFile(folder.file(QStringLiteral("Messdaten/") + QLatin1String(c.chosen)));
        ASSERT_TRUE(printer.SavePdf(grid, dialog));
        const QString written = folder.file(QStringLiteral("Messdaten/") + QLatin1String(c.written));
        ASSERT_TRUE(QFile::exists(written));
        EXPECT_EQ(PdfCheck::info(written, QStringLiteral("Title")), QStringLiteral("Messprotokoll"));
        // A4 portrait, margins 0 within the 10 mm border, at 1200 dpi: rows
        // 1–40 and 41–60.
        EXPECT_EQ(PdfCheck::info(written, QStringLiteral("Pages")), QStringLiteral("2"));
        EXPECT_TRUE(PdfCheck::info(written, QStringLiteral("Page size")).startsWith(QStringLiteral("595 x 842")));
    }
    const auto dialogs = prompter.dialogs();
    ASSERT_EQ(dialogs.size(), 4);
    EXPECT_EQ(dialogs[0].kind, FileDialog::Kind::Save);
    EXPECT_EQ(dialogs[0].filter, QStringLiteral("PDF-Datei(*.pdf)|*.pdf"));
    EXPECT_EQ(dialogs[0].initialDir, AppPaths::folder(AppPaths::kMeasData));
    EXPECT_TRUE(dialogs[0].fileName.isEmpty());
    // No temporary file stays behind.
    EXPECT_EQ(QDir(folder.file(QStringLiteral("Messdaten"))).entryList(QDir::Files).size(), 4);

    // An existing file is replaced; the page setup confirmed last counts.
    prompter.confirmPageSetup([](QPrinter &p) { p.setPageOrientation(QPageLayout::Landscape); });
    prompter.previewInto(QString());
    printer.PrintProtocolGrid(grid);
    prompter.chooseFile(folder.file(QStringLiteral("Messdaten/Fertig.pdf")));
    ASSERT_TRUE(printer.SavePdf(grid, dialog));
    // 842 x 595 points is A4 turned on its side, so the landscape setting confirmed for the
    // preview also applies to the saved file.
    EXPECT_TRUE(PdfCheck::info(folder.file(QStringLiteral("Messdaten/Fertig.pdf")), QStringLiteral("Page size"))
                    .startsWith(QStringLiteral("842 x 595")));

    // Cancelled: nothing.
    prompter.cancelFileDialog();
    // A cancelled file dialog returns false and shows no message.
    EXPECT_FALSE(printer.SavePdf(grid, dialog));
    EXPECT_TRUE(prompter.texts().isEmpty());
}

// A missing folder is reported with the full target path, including the added .pdf. A folder
// standing under the target name is refused as well, and no file is left in Messdaten.
TEST_F(PrintDialogs, ProtocolPdfIntoAFolderThatCannotTakeItSaysSo)
{
    TPreviewPrinter printer;
    FileDialog dialog(FileDialog::Kind::Save);
    const QString target = folder.file(QStringLiteral("fehlt/Protokoll.pdf"));
    prompter.chooseFile(folder.file(QStringLiteral("fehlt/Protokoll")));
    EXPECT_FALSE(printer.SavePdf(grid, dialog));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Datei ") + target + QStringLiteral(" konnte nicht angelegt werden")});
    EXPECT_FALSE(QFile::exists(target));

    // A folder standing where the file should go: nothing replaced, nothing left.
    QDir().mkpath(folder.file(QStringLiteral("Messdaten/Ordner.pdf")));
    prompter.chooseFile(folder.file(QStringLiteral("Messdaten/Ordner.pdf")));
    EXPECT_FALSE(printer.SavePdf(grid, dialog));
    EXPECT_EQ(prompter.texts().size(), 2);
    EXPECT_EQ(QDir(folder.file(QStringLiteral("Messdaten"))).entryList(QDir::Files), QStringList());
}

// Table printing first asks through a print dialog. Cancelling writes nothing, and confirming
// prints into the given pdf. The 40 rows end up on a single page, so row 39 is on page 1, and the
// dialog is offered without page ranges.
TEST_F(PrintDialogs, TablePrintsAfterItsDialog)
{
    TextGrid texts(3, 40);
    for (int r = 0; r < 40; ++r) {
        texts.setCell(0, r, QStringLiteral("Zeile %1").arg(r));
    }
    PrintLayout::Grid g;
    g.texts = &texts;
    g.colWidths = {80, 80, 80};
    g.rowHeights = QVector<int>(40, 24);
    TFontRecord font;
    QPrinter printer(QPrinter::HighResolution);
    const QString pdf = folder.file(QStringLiteral("tabelle.pdf"));

    prompter.cancelPrint();
    EXPECT_FALSE(WindowPrinting::PrintTableGrid(printer, g, font));
    EXPECT_FALSE(QFile::exists(pdf));

    prompter.confirmPrint(pdf);
    EXPECT_TRUE(WindowPrinting::PrintTableGrid(printer, g, font));
    const auto runs = prompter.printRuns();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[1].kind, QStringLiteral("print"));
    EXPECT_FALSE(runs[1].pageRanges);
    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Title")), QStringLiteral("Messprotokoll"));
    EXPECT_TRUE(PdfCheck::pageTexts(pdf).value(0).contains(QStringLiteral("Zeile 39")));
}

TEST_F(PrintDialogs, ChartPrintsAfterItsDialogThroughTheClipboard)
{
    QImage picture(600, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    QPrinter printer(QPrinter::HighResolution);
    const QString pdf = folder.file(QStringLiteral("chart.pdf"));

    prompter.cancelPrint();
    EXPECT_FALSE(WindowPrinting::PrintChart(printer, picture));
    EXPECT_FALSE(QFile::exists(pdf));

    // The clipboard is cleared first, so an image found there afterwards comes from the print.
    QGuiApplication::clipboard()->clear();
    prompter.confirmPrint(pdf);
    EXPECT_TRUE(WindowPrinting::PrintChart(printer, picture));
    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Title")), QStringLiteral("Spectrum ausdrucken"));
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), picture.size());
    const QVector<QImage> pages = PdfCheck::render(pdf, 50);
    ASSERT_EQ(pages.size(), 1);
    // The dark picture must leave ink inside this rectangle near the top left of the rendered
    // page.
    EXPECT_GT(PdfCheck::ink(pages[0], QRect(25, 25, 50, 50)), 2000);
}

} // namespace
