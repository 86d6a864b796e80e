/*
 * Drives the protocol page of a newly created main window through its print and PDF buttons, and
 * checks what reaches the printer or the file. The fixture builds the window in a TestFolder and
 * fills the page's grid. Each test scripts the prompter's answers before a click, then reads back
 * the print runs, file dialogs and messages the prompter recorded. PdfCheck reads the written PDFs
 * back as info fields, page texts, positioned words and rendered images, so the output can be
 * compared with the layout PrintLayout computes. The last test checks the proposed PDF file name
 * on its own.
 */
#include "common/AppPaths.h"
#include "common/TStringAlignGrid.h"
#include "protocols/TPageErstellMessprotokoll.h"
#include "protocols/core/PrintLayout.h"
#include "support/MainWindow.h"
#include "support/PdfCheck.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"
#include "ui/PrintPainter.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

namespace {

// The protocol page of a running frame, its grid filled as "Start Anzeige"
// leaves it: 60 rows with umlauts and "µ".
struct ProtocolPrint : ::testing::Test
{
    TestFolder folder;
    ScriptedPrompter prompter;
    std::unique_ptr<QMainWindow> frame;
    TPageErstellMessprotokoll *page = nullptr;

    void SetUp() override
    {
        folder.installDefaultPlan();
        // The save tests write into Messdaten, so the folder must exist before any click.
        QDir().mkpath(folder.file(QStringLiteral("Messdaten")));
        frame = MainWindow::create();
        page = frame->findChild<TPageErstellMessprotokoll *>(QStringLiteral("tbErstellMessprotokoll"));
        // A fatal failure in SetUp makes gtest skip the test body, so later tests never
        // dereference a null page.
        ASSERT_NE(page, nullptr);
        TStringAlignGrid &grid = *page->protocol();
        grid.setColCount(4);
        // Row 0 and column 0 are left without text, and only rows 1 to 60 get cells.
        grid.setRowCount(61);
        TFontRecord font;
        font.name = QStringLiteral("DejaVu Sans");
        font.setSize(10);
        grid.setGridFont(font);
        grid.setColWidth(1, 130);
        grid.setColWidth(2, 90);
        grid.setColWidth(3, 70);
        for (int r = 1; r <= 60; ++r) {
            grid.setRowHeight(r, 25);
            // The number is zero-padded to two digits, so row 5 reads "Zeile 05 Bürgerstraße".
            grid.setCell(1, r, QStringLiteral("Zeile %1 Bürgerstraße").arg(r, 2, 10, QLatin1Char('0')));
            grid.setCell(2, r, QStringLiteral("Köln-Süd %1").arg(r));
            // The level is 40 plus the row, so row 1 gives "41 dBµV" and row 60 gives "100 dBµV".
            // Later checks use this to find a page's first row.
            grid.setCell(3, r, QStringLiteral("%1 dBµV").arg(40 + r));
        }
    }

    // Uses EXPECT rather than ASSERT because ASSERT only works in functions returning void. A
    // missing button is reported by name, and the null pointer is returned to the caller.
    QPushButton *button(const char *name)
    {
        auto *b = frame->findChild<QPushButton *>(QLatin1String(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
};

TEST_F(ProtocolPrint, DruckenWithThePageSetupCancelledPrintsNothing)
{
    ASSERT_TRUE(button("Drucken1")->isEnabled());
    // Cancelling means only the page setup run is recorded and no preview follows, which the
    // single-run check below relies on.
    prompter.cancelPageSetup();
    button("Drucken1")->click();
    const auto runs = prompter.printRuns();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].kind, QStringLiteral("pageSetup"));
    EXPECT_EQ(runs[0].caption, QStringLiteral("Seite Einrichten"));
}

// The whole way: "Drucken", page setup, the preview printed into a PDF at
// 1200 dpi, read back page by page.
TEST_F(ProtocolPrint, DruckenPaintsThePreviewPageByPageAsLaidOut)
{
    const QString pdf = folder.file(QStringLiteral("druck.pdf"));
    QVector<PrintLayout::Page> layout;
    // The callback gets the printer the confirmed page setup produced. The layout is computed from
    // that printer's geometry and text metrics, the same inputs the painter uses, so it serves as
    // the reference for the PDF.
    prompter.confirmPageSetup([&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        layout = PrintLayout::PrintProtocolGrid(PrintLayout::protocolGrid(*page->protocol()),
                                                PrintPainter::geometry(printer), PrintPainter::textHeight(&printer),
                                                PrintPainter::textWidth(&printer));
    });
    prompter.previewInto(pdf);
    button("Drucken1")->click();
    // There are two runs: the page setup, then the preview captioned "Messprotokoll".
    ASSERT_EQ(prompter.printRuns().size(), 2);
    EXPECT_EQ(prompter.printRuns()[1].caption, QStringLiteral("Messprotokoll"));
    ASSERT_EQ(layout.size(), 2);
    // With 60 rows of 25 pixels, page 1 holds rows 1 to 40 and page 2 holds rows 41 to 60.
    EXPECT_EQ(layout[0].lastRow, 40);

    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Pages")).toInt(), layout.size());
    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Title")), QStringLiteral("Messprotokoll"));
    const QStringList texts = PdfCheck::pageTexts(pdf);
    ASSERT_EQ(texts.size(), layout.size());
    for (int p = 0; p < layout.size(); ++p) {
        QVector<int> expected;
        for (int r = layout[p].firstRow; r <= layout[p].lastRow; ++r) {
            expected.append(r);
        }
        EXPECT_EQ(PdfCheck::rowsOnPage(texts[p]), expected) << "page " << p + 1;
        EXPECT_TRUE(texts[p].contains(QStringLiteral("Köln-Süd %1").arg(layout[p].lastRow)));
        // On page 2 the first row is 41, so "81 dBµV" must appear there.
        EXPECT_TRUE(texts[p].contains(QStringLiteral("%1 dBµV").arg(40 + layout[p].firstRow)));
    }
    // Pages are rendered at 50 dpi while layout boxes are in 1200 dpi units. The helper scales by
    // 50/1200, so an edge at 9600 lands on pixel 400.
    const QVector<QImage> pages = PdfCheck::render(pdf, 50);
    ASSERT_EQ(pages.size(), layout.size());
    for (int p = 0; p < pages.size(); ++p) {
        const auto &first = layout[p].boxes.front().rect;
        EXPECT_GT(PdfCheck::ink(pages[p], PdfCheck::scaled(first.left, first.top, first.right, first.bottom, 1200, 50)),
                  20);
        // Two pixels are added to the scaled right edge of the last box to allow for rounding and
        // anti-aliasing. Everything right of that must carry no ink.
        const int right = int(qint64(layout[p].boxes.back().rect.right) * 50 / 1200) + 2;
        EXPECT_EQ(PdfCheck::ink(pages[p], QRect(right, 0, pages[p].width() - right, pages[p].height())), 0);
    }
}

TEST_F(ProtocolPrint, SpeichernPdfWritesThePagesOrSaysWhyNot)
{
    ASSERT_EQ(button("SpeichernPDF1")->text(), QStringLiteral("Speichern als PDF - Datei"));
    // The chosen name ends in .xls, but the file checked below ends in .pdf, so the extension is
    // replaced with .pdf.
    prompter.chooseFile(folder.file(QStringLiteral("Messdaten/Protokoll.xls")));
    button("SpeichernPDF1")->click();
    const QString written = folder.file(QStringLiteral("Messdaten/Protokoll.pdf"));
    ASSERT_TRUE(QFile::exists(written));
    // Two pages, matching the 40/20 row split of the print layout.
    EXPECT_EQ(PdfCheck::info(written, QStringLiteral("Pages")), QStringLiteral("2"));
    EXPECT_EQ(PdfCheck::info(written, QStringLiteral("Title")), QStringLiteral("Messprotokoll"));
    const auto dialogs = prompter.dialogs();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].filter, QStringLiteral("PDF-Datei(*.pdf)|*.pdf"));
    EXPECT_EQ(dialogs[0].initialDir, AppPaths::folder(AppPaths::kMeasData));
    // Nothing filled from a design yet: the protocol's own name.
    EXPECT_EQ(dialogs[0].fileName, QStringLiteral("Messprotokoll.pdf"));

    // The folder "gibtsnicht" is never created, so the file cannot be created and the page must
    // report it.
    const QString missing = folder.file(QStringLiteral("gibtsnicht/Protokoll.pdf"));
    prompter.chooseFile(missing);
    button("SpeichernPDF1")->click();
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Datei ") + missing + QStringLiteral(" konnte nicht angelegt werden")});
    EXPECT_FALSE(QFile::exists(missing));
}

// A design with the cells the design page gives (50 pixels), filled with
// dates, levels and the limit check's results longer than their cells, every
// neighbour holding a text: in the PDF every word is whole and inked to its
// end, and no two words of a line overlap.
TEST_F(ProtocolPrint, LongResultTextsArePrintedWholeInThePdf)
{
    TStringAlignGrid &grid = *page->protocol();
    const QStringList rows[] = {
        {"Kanal", "Datum", "Pegel", "Ergebnis", "Norm"},
        {"UKW Erg.", "13.12.2026", "77,1 dBµV", "zu hoch um 0,1 dB (77,1 dBµV)", "FM"},
        {"E21", "13.12.2026", "59,9 dBµV", "zu niedrig um 0,1 dB", "PAL"},
        {"K40", "13.12.2026", "60,0 dBµV", "bestanden", "DVB-T"},
    };
    grid.setColCount(6);
    // Grid row 0 stays empty, and rows 1 to 4 take rows[0] to rows[3] from the array.
    grid.setRowCount(int(std::size(rows)) + 1);
    for (int c = 0; c < grid.colCount(); ++c) {
        // Fifty pixels is narrower than texts like "zu hoch um 0,1 dB (77,1 dBµV)", so text
        // overruns its cell into a filled neighbour.
        grid.setColWidth(c, 50);
    }
    for (int r = 0; r < grid.rowCount(); ++r) {
        grid.setRowHeight(r, 15);
        for (int c = 1; c < grid.colCount(); ++c) {
            grid.setCell(c, r, r == 0 ? QString() : rows[r - 1].value(c - 1));
        }
    }
    const QString pdf = folder.file(QStringLiteral("Messdaten/Ergebnisse.pdf"));
    prompter.chooseFile(pdf);
    button("SpeichernPDF1")->click();
    ASSERT_TRUE(QFile::exists(pdf)) << prompter.lastText().toStdString();

    // Every word of every cell is in the PDF, once per place it stands.
    const QVector<PdfCheck::Word> words = PdfCheck::words(pdf);
    QStringList found;
    for (const auto &w : words) {
        found << w.text;
    }
    for (const QStringList &row : rows) {
        for (const QString &cell : row) {
            // Cells are split on spaces and each word is checked only for presence, so a repeated
            // word like "um" passes once found anywhere.
            for (const QString &word : cell.split(QLatin1Char(' '))) {
                EXPECT_TRUE(found.contains(word)) << word.toStdString() << " not among " << found.join(' ').toStdString();
            }
        }
    }
    // Drawn to its end: the last fifth of every word's box holds ink. A text
    // cut at its cell's edge leaves the end of its box blank.
    constexpr int kRender = 300;
    const QVector<QImage> pictures = PdfCheck::render(pdf, kRender);
    ASSERT_FALSE(pictures.isEmpty());
    // The PNG is saved only for manual inspection and is not checked.
    pictures.front().save(folder.file(QStringLiteral("Messdaten/Ergebnisse.png"))); // to look at
    // PDF word coordinates are in points (1/72 inch). At 300 dpi, 72 points become 300 pixels.
    const auto px = [](double points) { return int(points * kRender / 72.0); };
    for (const auto &w : words) {
        // A word 50 points wide gets a 10-point tail checked for ink.
        const double tail = (w.xMax - w.xMin) / 5;
        // A QRect built from two points includes both corners, hence the minus one on the far
        // edges.
        const QRect end(QPoint(px(w.xMax - tail), px(w.yMin)), QPoint(px(w.xMax) - 1, px(w.yMax) - 1));
        EXPECT_GT(PdfCheck::ink(pictures.value(w.page), end), 0) << "the end of \"" << w.text.toStdString()
                                                                  << "\" is not printed";
    }
    // No word runs into the next one on its line.
    for (const auto &a : words) {
        for (const auto &b : words) {
            // Two words count as one line when their tops differ by less than one point.
            const bool sameLine = a.page == b.page && std::abs(a.yMin - b.yMin) < 1.0;
            if (&a != &b && sameLine && a.xMin < b.xMin) {
                // Each pair is tested once, with a as the left word. Half a point of overlap is
                // tolerated.
                EXPECT_LE(a.xMax, b.xMin + 0.5) << a.text.toStdString() << " runs into " << b.text.toStdString();
            }
        }
    }
}

// The name "Speichern als PDF - Datei" proposes, from the design opened on
// the page and the files of the last filling.
TEST(ProtocolPdfName, FromTheDesignAndTheMeasurementFile)
{
    struct Case { const char *design; QStringList files; const char *proposed; };
    const Case cases[] = {
        {"Abnahme.dpd", {QStringLiteral("/m/Rathaus_01.03.2024.mwd")}, "Abnahme - Rathaus_01.03.2024.pdf"},
        {"Abnahme.dpd", {QStringLiteral("/m/a.mwd"), QStringLiteral("/m/b.mwd")}, "Abnahme.pdf"},
        {"Abnahme.dpd", {}, "Abnahme.pdf"},
        {"", {QStringLiteral("/m/Rathaus.mwd"), QStringLiteral("/m/b.mwd")}, "Rathaus.pdf"},
        {"", {}, "Messprotokoll.pdf"},
    };
    // The cases cover these rules. A design with exactly one measurement file yields "design -
    // file". A design with several files or none yields the design name alone. Without a design,
    // the first file's name is used. With neither, the name is "Messprotokoll.pdf".
    for (const Case &c : cases) {
        EXPECT_EQ(TPageErstellMessprotokoll::ProposedPdfName(QLatin1String(c.design), c.files),
                  QLatin1String(c.proposed));
    }
}

} // namespace
