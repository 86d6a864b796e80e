// Printouts that lose nothing: a protocol of 200 channels from eight
// measurement points, filled by the protocol page and printed and saved as
// PDF files, and a table of 202 rows printed from the table window; every
// value is read back from the PDF with pdftotext.
#include "common/TStringAlignGrid.h"
#include "evaluation/Daten_unit.h"
#include "orders/core/Unit_MakeFileForMMC.h"
#include "protocols/TPageCreateProtokoll.h"
#include "protocols/TPageErstellMessprotokoll.h"
#include "support/MainWindow.h"
#include "support/PdfCheck.h"
#include "support/PrintFixtures.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"
#include "support/WidgetFinders.h"
#include "ui/CheckListBox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The design has one row per channel and one column per point, so these counts fix the filled
// protocol at 203 rows and 10 columns.
constexpr int kChannels = 200;
constexpr int kPoints = 8;
const QString kTitle = QStringLiteral("Empfangspegel aller Kanäle der Gemeinschaftsanlage");

// The level of channel c at point f in dB: different for every cell.
int level(int point, int channel)
{
    // Unique per cell as long as channel < kChannels: point 0, channel 0 gives 1000, and point 7,
    // channel 199 gives 1000 + 1400 + 199 = 2599, the value the last protocol cell must hold.
    return 1000 + point * kChannels + channel;
}

QString channelName(int c)
{
    // Zero-padded to three digits, from K001 to K200; the PDF line pattern in channelLines relies
    // on exactly three digits.
    return QStringLiteral("K%1").arg(c + 1, 3, 10, QLatin1Char('0'));
}

// 200 digital channels, their centres 0,5 MHz apart from 100 MHz.
QByteArray plan()
{
    // Header and rows are '*'-separated with CRLF line ends. Each row puts the centre into Mitte,
    // U and O, and leaves Bild and both sound carriers empty.
    QByteArray out = "Nr.*Kanal*A/D*Norm*Mitte*Bild*T1*T2*U*O*Off*Prog\r\n";
    for (int c = 0; c < kChannels; ++c) {
        // Integer division pairs two channels per MHz: c = 0 gives "100,00", c = 1 gives "100,50"
        // and c = 2 gives "101,00".
        const QString centre = QStringLiteral("%1,%2").arg(100 + c / 2).arg(c % 2 ? QStringLiteral("50") : QStringLiteral("00"));
        out += QStringLiteral("%1*%2*D*DVB-T*%3****%3*%3*0*\r\n").arg(c + 1).arg(channelName(c), centre).toLatin1();
    }
    return out;
}

// The pages of a PDF whose lines start with a channel name: channel → the
// numbers on its lines, over all pages.
QMap<QString, QStringList> channelLines(const QStringList &pages)
{
    QMap<QString, QStringList> out;
    // Captures a channel name at the start of a line, after optional spaces, together with the
    // rest of that line.
    const QRegularExpression line(QStringLiteral("^\\s*(K\\d{3})\\s+(.*)$"));
    for (const QString &page : pages) {
        for (const QString &text : page.split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch m = line.match(text);
            if (m.hasMatch()) {
                // Appends rather than replaces, so a channel whose row is split over several pages
                // collects the numbers from each page's line.
                out[m.captured(1)] << m.captured(2).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            }
        }
    }
    return out;
}

struct WholePrintout : ::testing::Test
{
    TestFolder folder;
    ScriptedPrompter prompter;
    // Answers 2^40 bytes for every path asked, so no save in these tests is held back for lack of
    // space.
    const MFFM::ScopedFreeSpaceSource roomEnough{[](const QString &) { return qint64(1) << 40; }};
    std::unique_ptr<QMainWindow> frame;

    void SetUp() override
    {
        // The plans and the measurement folder are created before the window is built and before
        // any dialog is scripted to pick from them.
        folder.installDefaultPlan();
        folder.write(QStringLiteral("Kanaleinteilung/Anlage.dat"), plan());
        QDir().mkpath(folder.file(QStringLiteral("Messdaten")));
        frame = MainWindow::create();
        frame->resize(1400, 1000);
    }

    template <typename T> T *find(const char *name)
    {
        return WidgetFinders::child<T>(frame.get(), name);
    }
    void click(const char *name) { find<QAbstractButton>(name)->click(); }

    // Writes one card measurement file for a point and returns its path. Each of the 200 values
    // sits at frequency 2000 + 10·c and stores ten times level(point, c), at most 25990, which
    // still fits the 16-bit field.
    QString measurement(int point)
    {
        TMeasHeader h = MFFM::ResetMeasHeader();
        h.setText(TMeasHeader::Text::Name, QStringLiteral("Punkt %1 Süd").arg(point + 1));
        h.setText(TMeasHeader::Text::Date, QStringLiteral("03.04.2026"));
        h.setText(TMeasHeader::Text::PlanName, QStringLiteral("Anlage.dat"));
        h.setStoredLevelUnit(1);
        h.setMode(1);
        h.setFirstFrequency(2000);
        h.setLastFrequency(2000 + 10 * (kChannels - 1));
        QVector<TMeasValue> values;
        for (int c = 0; c < kChannels; ++c) {
            TMeasValue v;
            v.frequency = std::uint16_t(2000 + 10 * c);
            v.level = std::uint16_t(10 * level(point, c));
            values.append(v);
        }
        h.setValueCount(std::uint16_t(values.size()));
        const QString path = folder.file(QStringLiteral("Messdaten/punkt%1.mwd").arg(point + 1));
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a void function and
        // this one returns the path.
        EXPECT_TRUE(MFFM::WriteCardMeasFile(path, h, values).ok());
        return path;
    }

    // The design: the title, the point names running right, one row per
    // channel with its level running right; filled from eight files.
    void fillProtocol()
    {
        auto *design = frame->findChild<TPageCreateProtokoll *>(QStringLiteral("tbCreateProtokoll"));
        ASSERT_NE(design, nullptr);
        TStringAlignGrid &grid = *design->design();
        // Row 1 holds the title and row 2 the header, so the 200 channel rows start at row 3 and
        // the grid needs kChannels + 3 rows.
        grid.setRowCount(kChannels + 3);
        grid.setCell(1, 1, kTitle);
        grid.setCell(1, 2, QStringLiteral("Kanal"));
        // Point field 0 running right puts each point's name across the header row, one column per
        // file.
        grid.setCell(2, 2, QStringLiteral("@I_1_0"));
        for (int c = 0; c < kChannels; ++c) {
            grid.setCell(1, c + 3, channelName(c));
            // Mode 1 runs each channel's level right, one column per point, starting at column 2.
            grid.setCell(2, c + 3, QStringLiteral("@D_1_%1_2").arg(c));
        }
        // Each prompter choice is queued before the click that opens the dialog it answers.
        prompter.chooseFile(folder.file(QStringLiteral("Kanaleinteilung/Anlage.dat")));
        click("cpOpenPlan");
        prompter.chooseFile(folder.file(QStringLiteral("DesignProtokoll/Anlage.dpd")));
        click("cpSaveDesign");

        MainWindow::menu(*frame, "Messprotokollerstellen1");
        prompter.chooseFile(folder.file(QStringLiteral("DesignProtokoll/Anlage.dpd")));
        click("empOpenDesign");
        QStringList files;
        for (int p = 0; p < kPoints; ++p) {
            files << measurement(p);
        }
        prompter.chooseFiles(files);
        click("empOpenFiles");
        // All measurement points are selected before the start, so each of the eight files fills a
        // column.
        click("empAllMP");
        click("sgaStartGrapik");
        // Any text the prompter was shown means a message came up while filling; joining the texts
        // makes the failure readable.
        ASSERT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
        auto *page = frame->findChild<TPageErstellMessprotokoll *>(QStringLiteral("tbErstellMessprotokoll"));
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->protocol()->rowCount(), kChannels + 3);
        // Column 0, the channel names in column 1, and the eight point columns 2 to 9.
        ASSERT_EQ(page->protocol()->colCount(), kPoints + 2);
        // The last cell, at column 9 and row 202, is point 7's value for channel 199, which is
        // 2599.
        ASSERT_EQ(page->protocol()->cell(kPoints + 1, kChannels + 2), QString::number(level(kPoints - 1, kChannels - 1)));
    }

    // Every level on a line of its channel, every point's name and the title
    // whole; nothing on the paper's 10 mm border.
    void expectWholeProtocol(const QString &pdf)
    {
        const int pageCount = PdfCheck::info(pdf, QStringLiteral("Pages")).toInt();
        // More than one page shows that the wide and long protocol was split.
        EXPECT_GT(pageCount, 1);
        const QStringList pages = PdfCheck::pageTexts(pdf);
        ASSERT_EQ(pages.size(), pageCount);
        EXPECT_TRUE(pages[0].contains(kTitle)) << pages[0].left(400).toStdString();
        const QString all = pages.join(QLatin1Char('\n'));
        for (int p = 0; p < kPoints; ++p) {
            EXPECT_TRUE(all.contains(QStringLiteral("Punkt %1 Süd").arg(p + 1))) << p;
        }
        const QMap<QString, QStringList> lines = channelLines(pages);
        // The check stops once more than ten values are missing, so one broken printout cannot
        // flood the log with up to 1600 failures.
        int missing = 0;
        for (int c = 0; c < kChannels; ++c) {
            const QStringList numbers = lines.value(channelName(c));
            for (int p = 0; p < kPoints; ++p) {
                if (!numbers.contains(QString::number(level(p, c)))) {
                    ++missing;
                    ADD_FAILURE() << channelName(c).toStdString() << " point " << p + 1 << ": " << level(p, c)
                                  << " not printed";
                }
            }
            if (missing > 10) {
                return;
            }
        }
        // Each page is rendered at 50 dpi and checked for ink on its border and inside it.
        const QVector<QImage> images = PdfCheck::render(pdf, 50);
        ASSERT_EQ(images.size(), pageCount);
        // 10 mm at 50 dpi is about 19.7 pixels, cut down to 19.
        const int border = 19; // 10 mm at 50 dpi
        for (int p = 0; p < images.size(); ++p) {
            const QImage &image = images[p];
            const QRect inside(border, border, image.width() - 2 * border, image.height() - 2 * border);
            // The copy gets its inside painted white, so any ink that ink() still finds must lie
            // on the border. The unpainted image serves the inside check.
            QImage rest = image.convertToFormat(QImage::Format_RGB32);
            for (int y = inside.top(); y <= inside.bottom(); ++y) {
                for (int x = inside.left(); x <= inside.right(); ++x) {
                    rest.setPixel(x, y, qRgb(255, 255, 255));
                }
            }
            EXPECT_EQ(PdfCheck::ink(rest, rest.rect()), 0) << "ink on the border of page " << p + 1;
            // Requiring more than 100 inked pixels inside keeps a blank page from passing.
            EXPECT_GT(PdfCheck::ink(image, inside), 100) << "page " << p + 1;
            image.save(QStringLiteral("/tmp/print-whole-protocol-%1.png").arg(p + 1));
        }
    }
};

TEST_F(WholePrintout, AProtocolOf200ChannelsIsPrintedAndSavedWhole)
{
    fillProtocol();
    // "Drucken": page setup, the preview printed into a file.
    const QString printed = folder.file(QStringLiteral("Messdaten/druck.pdf"));
    // The page setup and preview dialogs are answered in advance, and the preview prints into the
    // PDF file.
    prompter.confirmPageSetup();
    prompter.previewInto(printed);
    click("Drucken1");
    EXPECT_TRUE(prompter.texts().isEmpty());
    // Labels the failures of the following check with the output that made the file. This trace
    // stays in scope to the end of the test, under the second one.
    SCOPED_TRACE("Drucken");
    expectWholeProtocol(printed);

    // "Speichern als PDF - Datei".
    const QString saved = folder.file(QStringLiteral("Messdaten/Anlage.pdf"));
    prompter.chooseFile(saved);
    click("SpeichernPDF1");
    EXPECT_TRUE(prompter.texts().isEmpty());
    SCOPED_TRACE("Speichern als PDF");
    expectWholeProtocol(saved);
}

// The table window's "Drucken" on a table of 202 rows: every value row on
// some page, in order, with its frequency and its level on one line.
TEST_F(WholePrintout, ATableOf202RowsIsPrintedWhole)
{
    MainWindow::menu(*frame, "NeuesFenster2");
    // The new window is the active subwindow of the MDI area; the cast yields nullptr for any
    // other widget type, which the next line catches.
    auto *w = qobject_cast<TFormDaten *>(MainWindow::mdiArea(*frame)->activeSubWindow()->widget());
    ASSERT_NE(w, nullptr);
    const QString mwd = folder.file(QStringLiteral("Messdaten/lang.mwd"));
    PrintFixtures::writeLongTable(mwd);
    prompter.chooseFile(mwd);
    QTest::mouseClick(w->findChild<QToolButton *>(QStringLiteral("Dateioeffnen1")), Qt::LeftButton);
    w->findChild<QCheckBox *>(QStringLiteral("sgaBFcbAllFreq"))->click();
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("sgaStartGrapik")), Qt::LeftButton);
    ASSERT_EQ(w->table().rowCount(), 202);

    const QString pdf = folder.file(QStringLiteral("Messdaten/tabelle.pdf"));
    // The print dialog is answered with the PDF path before Drucken1 is clicked.
    prompter.confirmPrint(pdf);
    QTest::mouseClick(w->findChild<QToolButton *>(QStringLiteral("Drucken1")), Qt::LeftButton);
    EXPECT_TRUE(prompter.texts().isEmpty());
    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Pages")), QStringLiteral("3"));
    // Joining the pages and splitting them again gives one list of lines across all pages, so a
    // row on page 2 is found after the rows on page 1.
    const QStringList lines = PdfCheck::pageTexts(pdf).join(QLatin1Char('\n')).split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("Messwertprotokoll")));
    // Never reset between rows, so each row must appear at or after the line where the previous
    // row was found. This checks order as well as presence.
    int at = 0;
    for (int row = 11; row < 202; ++row) {
        // Column 0's text is escaped, and both cells must stand on one line separated by
        // whitespace, bounded by whitespace or the line's ends, so a value cannot match inside a
        // longer number.
        const QRegularExpression shown(QStringLiteral("(^|\\s)%1\\s+%2(\\s|$)")
                                           .arg(QRegularExpression::escape(w->table().cell(0, row)),
                                                w->table().cell(1, row)));
        while (at < lines.size() && !shown.match(lines[at]).hasMatch()) {
            ++at;
        }
        // Running off the end means the row is missing or out of order; ASSERT stops at the first
        // such row.
        ASSERT_LT(at, lines.size()) << "row " << row << " (" << w->table().cell(0, row).toStdString() << ") not printed";
    }
}

} // namespace
