// The acceptance report where the technician makes it: the window
// "Abnahmebericht" over a day's files chosen in the real open dialog and
// saved through the real save dialog, read back with pdftotext, pdffonts and
// pdftoppm; the same files through the command line give the same text; the
// real preview shows the pages; the check window and the archive hand their
// files over; a full volume keeps the old report and says so.
#include "archive/TPageMessarchiv.h"
#include "archive/core/ArchiveLocation.h"
#include "archive/core/MeasArchive.h"
#include "limits/TFormGrenzwerte.h"
#include "limits/core/LimitReport.h"
#include "common/GermanFormat.h"
#include "paint/ReportPainter.h"
#include "report/TFormAbnahmebericht.h"
#include "report/core/ReportLayout.h"
#include "support/CliRun.h"
#include "support/LimitFixtures.h"
#include "support/MainWindow.h"
#include "support/PdfCheck.h"
#include "support/RealDialogs.h"
#include "support/ScriptedPrompter.h"
#include "support/ShownMainWindow.h"
#include "support/TestFolder.h"
#include "support/TmpfsCard.h"
#include "support/UserActions.h"
#include "support/WaitFor.h"
#include "support/WidgetFinders.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <iostream>

using namespace RealDialogs;
using WidgetFinders::child;

namespace {

// The remark is typed into the form and passed again with --bemerkung below; it is long enough to
// wrap on the closing page, which is why the test later looks only for its last words there.
const QString kRemark = QStringLiteral("Hausverstärker im Keller auf 104 dBµV Ausgangspegel nachgeregelt; "
                                       "an Punkt 3 ist der Bildträger von E21 zu schwach, die Dose im "
                                       "Wohnzimmer wird nach der Erneuerung des Abzweigers erneut gemessen.");

// The day in the order the technician chooses the files: three points
// passing (1, 2, 5), one failing (3), the cable scan, and the point not
// measured yet (4).
QStringList dayOrder(const LimitFixtures::Folder &f)
{
    QStringList files;
    // Passing points first, then the failing one, the cable scan and the unmeasured point last.
    // This order reaches the dialog's selection and the command line, so table row 2 is Punkt 3,
    // row 5 is Punkt 4, and Punkt 4's section is the last one before the closing.
    for (const char *name : {"punkt1.mwd", "punkt2.mwd", "punkt3.mwd", "punkt5.mwd", "kabelscan.mwd", "punkt4.mwd"}) {
        files << f.programFolder + QStringLiteral("Messdaten/") + QLatin1String(name);
    }
    return files;
}

QString fileNamePart(const QString &path)
{
    // The open dialog lists bare names, so entries are matched by name only; for example
    // ".../Messdaten/punkt3.mwd" gives "punkt3.mwd".
    return QFileInfo(path).fileName();
}

// Pixels near `rgb` in `area`.
int pixelsNear(const QImage &image, std::uint32_t rgb, const QRect &area, int tolerance = 12)
{
    // Counts pixels whose red, green and blue each lie within `tolerance` of the matching byte of
    // `rgb`, read as 0xRRGGBB. For example, a red channel of 210 against a wanted 200 still counts
    // with the default tolerance of 12.
    int n = 0;
    // Clipping to the image keeps pixel() inside its bounds, so callers may pass any rectangle,
    // including the whole image.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The shift binds tighter than &, so `rgb >> 16 & 0xFF` is the red byte and `rgb >> 8
            // & 0xFF` the green one.
            n += std::abs(qRed(p) - int(rgb >> 16 & 0xFF)) <= tolerance
                         && std::abs(qGreen(p) - int(rgb >> 8 & 0xFF)) <= tolerance
                         && std::abs(qBlue(p) - int(rgb & 0xFF)) <= tolerance
                     ? 1
                     : 0;
        }
    }
    return n;
}

// Short black strokes across: the limit marks (a frame line is far longer).
int markRuns(const QImage &image, int minLength, int maxLength)
{
    int runs = 0;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        // Running x up to width itself acts as a sentinel that is never black, so a run touching
        // the right edge is still closed and counted.
        for (int x = 0; x <= image.width(); ++x) {
            // A pixel counts as black when its grey value is below 60, which lets anti-aliased
            // edges of a stroke fall out of the run.
            const bool black = x < image.width() && qGray(image.pixel(x, y)) < 60;
            if (black) {
                ++run;
            } else {
                // A run is counted only when its length lies within [minLength, maxLength]. Rows
                // are scanned separately, so a stroke several pixels thick yields one run per row
                // it covers.
                runs += run >= minLength && run <= maxLength ? 1 : 0;
                run = 0;
            }
        }
    }
    return runs;
}

// Each test gets a fresh folder holding the day's measurement files. The main window used through
// `window` comes from ShownMainWindow and is closed in TearDown whether the test opened it with
// showMainWindow() or created it directly.
class AcceptanceReportGui : public ::testing::Test, protected ShownMainWindow
{
protected:
    void SetUp() override
    {
        // The three calls extend the same Folder in turn, adding point 5, then the unmeasured
        // point 4 and the cable scan, to the three points threePoints writes.
        day = LimitFixtures::threePoints(folder.path());
        LimitFixtures::addPoint(day, 5, 650);
        LimitFixtures::addUnmeasuredPointAndCableScan(day);
    }
    void TearDown() override { closeMainWindow(); }

    template <typename T>
    T *activeChild() const
    {
        // EXPECT_NE records the failure without leaving the helper; returning nullptr lets each
        // caller stop with its own ASSERT_NE.
        QMdiSubWindow *sub = MainWindow::mdiArea(*window)->activeSubWindow();
        EXPECT_NE(sub, nullptr);
        if (!sub) {
            return nullptr;
        }
        // Every lookup first gives the sub-window the same fixed size before its widget is handed
        // back.
        sub->resize(1200, 760);
        // qobject_cast yields nullptr when the active sub-window holds a different form, so a
        // wrong window fails the caller's null check rather than crashing.
        return qobject_cast<T *>(sub->widget());
    }
    TFormAbnahmebericht *openReportWindow()
    {
        EXPECT_TRUE(UserActions::chooseMenu(
            *window, {QStringLiteral("Messwert - Auswertung"), QStringLiteral("Abnahmebericht")}));
        return activeChild<TFormAbnahmebericht>();
    }

    TestFolder folder;
    LimitFixtures::Folder day;
};

} // namespace

TEST_F(AcceptanceReportGui, ADayThroughTheWindowAndTheCommandLineGivesTheSameReport)
{
    ASSERT_TRUE(showMainWindow());
    TFormAbnahmebericht *form = openReportWindow();
    ASSERT_NE(form, nullptr);
    // With no file chosen, the PDF button stays disabled.
    EXPECT_FALSE(child<QToolButton>(form, "btnPdf")->isEnabled()) << "nothing to report yet";

    const QStringList files = dayOrder(day);
    {
        Person person;
        // The queued step runs when the real open dialog appears. It waits for all six names,
        // clicks the first plainly and the rest with Ctrl so that they add to the selection, then
        // presses "Öffnen".
        person.then([&files](QWidget *dialog) {
            QStringList names;
            for (const QString &f : files) {
                names << fileNamePart(f);
            }
            // On timeout the message lists what the dialog does show, joined with '|'.
            ASSERT_TRUE(waitUntilShown(dialog, names)) << shownNames(dialog).join('|').toStdString();
            ASSERT_TRUE(clickEntry(dialog, names[0]));
            for (qsizetype i = 1; i < names.size(); ++i) {
                ASSERT_TRUE(clickEntry(dialog, names[i], Qt::ControlModifier));
            }
            ASSERT_TRUE(clickButton(dialog, QStringLiteral("Öffnen")));
        });
        ASSERT_TRUE(UserActions::click(child<QToolButton>(form, "btnOeffnen")));
        // No steps left proves the dialog actually came up and the scripted step ran to its end.
        ASSERT_EQ(person.stepsLeft(), 0);
    }
    const ReportSession &s = form->session();
    // Rows follow the chosen order: index 2 is punkt3.mwd, which fails, and index 5 is punkt4.mwd,
    // which was never measured.
    ASSERT_EQ(s.check().files().size(), 6);
    auto *list = child<QTableWidget>(form, "lvPunkte");
    ASSERT_EQ(list->rowCount(), 6);
    EXPECT_EQ(list->item(2, 0)->text(), QStringLiteral("Punkt 3"));
    EXPECT_EQ(list->item(2, 3)->text(), QStringLiteral("nicht bestanden"));
    EXPECT_EQ(list->item(5, 3)->text(), QStringLiteral("nicht bewertet (nicht gemessen)"));
    // The label joins the verdict text and its reason with ": ". Failed points are named before
    // unmeasured ones.
    EXPECT_EQ(child<QLabel>(form, "lblGesamt")->text(),
              QStringLiteral("Anlage nicht bestanden: Grenzwerte nicht eingehalten: Punkt 3. Nicht bewertet: "
                             "Punkt 4 (nicht gemessen)."));
    // Before anything is typed, the installation field is proposed from the first point's header.
    EXPECT_EQ(child<QLineEdit>(form, "edAnlage")->text(), QStringLiteral("Weg 1")) << "proposed by the first point";
    EXPECT_EQ(child<QLineEdit>(form, "edBearbeiter")->text(), QStringLiteral("Max Muster"));

    // The technician names the client and the installation and writes a remark.
    typeInto(child<QLineEdit>(form, "edAuftraggeber"), QStringLiteral("Wohnbau Musterstadt GmbH"));
    // Afterwards the session holds exactly the typed text, so the proposed "Weg 1" does not
    // survive in front of it.
    typeInto(child<QLineEdit>(form, "edAnlage"), QStringLiteral("Wohnanlage Weg 1, Haus A"));
    typeInto(child<QPlainTextEdit>(form, "meBemerkungen"), kRemark);
    EXPECT_EQ(s.fields().client, QStringLiteral("Wohnbau Musterstadt GmbH"));
    EXPECT_EQ(s.fields().installation, QStringLiteral("Wohnanlage Weg 1, Haus A"));
    EXPECT_EQ(s.fields().remarks, kRemark);
    savePicture(window.get(), QStringLiteral("abnahmebericht"));

    {
        Person person;
        // The real save dialog gets the name "Abnahme"; the file lands in Messdaten, as checked
        // just below.
        person.then(saveAsNamed(QStringLiteral("Abnahme")));
        ASSERT_TRUE(UserActions::click(child<QToolButton>(form, "btnPdf")));
        ASSERT_EQ(person.stepsLeft(), 0);
    }
    const QString pdf = folder.file(QStringLiteral("Messdaten/Abnahme.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Title")), QStringLiteral("Abnahmebericht"));
    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));
    // Every font in the file, embedded.
    const QStringList fonts = PdfCheck::run(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n')).mid(2);
    int fontCount = 0;
    for (const QString &line : fonts) {
        if (line.trimmed().isEmpty()) {
            continue;
        }
        ++fontCount;
        const QStringList cols = line.simplified().split(QLatin1Char(' '));
        ASSERT_GE(cols.size(), 5) << line.toStdString();
        EXPECT_EQ(cols[cols.size() - 5], QStringLiteral("yes")) << "not embedded: " << line.toStdString();
    }
    EXPECT_GE(fontCount, 2) << "a regular and a bold face";

    // Read back: the cover, then each point's pages; the closing on the last.
    const QStringList pages = PdfCheck::pageTexts(pdf);
    // The cover plus at least one page for each of the six points makes seven or more pages.
    ASSERT_GE(pages.size(), 7);
    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Pages")).toInt(), pages.size());
    for (int n = 0; n < pages.size(); ++n) {
        // Every page carries its own "page n of total" text, with n counted from 1.
        EXPECT_TRUE(pages[n].contains(ReportLayout::PageNumberText(n + 1, int(pages.size())))) << n;
    }
    // simplified() collapses line breaks and column gaps into single spaces, so a table row reads
    // as its cells separated by one space.
    const QString cover = pages[0].simplified();
    for (const char *text : {"Abnahmebericht", "Auftraggeber Wohnbau Musterstadt GmbH",
                             "Anlage / Objekt Wohnanlage Weg 1, Haus A", "Messgerät LVX 22 MMC",
                             "Messdatum 01.02.2024", "Grenzwerte: EN 60728-1 Anschlussdose", "Anlage nicht bestanden",
                             "Punkt 3 Weg 1, 99999 Ort 01.02.2024 3 1 0 2 nicht bestanden"}) {
        EXPECT_TRUE(cover.contains(QString::fromUtf8(text))) << text << "\n" << cover.toStdString();
    }
    // Each point's section from the page its heading stands on up to the next one's.
    const QVector<LimitCheckFile> &checks = s.check().files();
    QVector<int> firstPage;
    for (const LimitCheckFile &c : checks) {
        int at = -1;
        // Pages are searched from 1 on, skipping the cover, and the search stops at the first page
        // that carries the point's heading; `at` stays -1 when no page does.
        for (int n = 1; n < pages.size() && at < 0; ++n) {
            if (pages[n].contains(QStringLiteral("Messpunkt ") + c.pointName)) {
                at = n;
            }
        }
        ASSERT_GT(at, 0) << c.pointName.toStdString();
        firstPage.append(at);
    }
    EXPECT_EQ(firstPage.first(), 1) << "the cover is one page";
    // Sorted first pages mean the sections appear in the order the files were chosen.
    EXPECT_TRUE(std::is_sorted(firstPage.begin(), firstPage.end()));
    for (int i = 0; i < checks.size(); ++i) {
        SCOPED_TRACE(checks[i].pointName.toStdString());
        // A section runs up to the next point's first page, and the last one runs to the end of
        // the document. For example, first pages {1, 2, 3, 5, 6, 7} in a 7-page file give point 3
        // the pages 3 and 4.
        const int end = i + 1 < checks.size() ? firstPage[i + 1] : int(pages.size());
        ASSERT_LT(firstPage[i], end) << "a page of its own";
        const QString section = pages.mid(firstPage[i], end - firstPage[i]).join(QLatin1Char('\n')).simplified();
        EXPECT_TRUE(section.contains(checks[i].summaryText())) << section.toStdString();
        int judged = 0;
        // Only judged rows have to appear; each must show up as its value cells joined by single
        // spaces.
        for (const LimitCheckRow &row : checks[i].rows) {
            if (row.state == LimitState::NotJudged) {
                continue;
            }
            ++judged;
            const QString line = LimitReport::ValueCells(checks[i], row).join(QLatin1Char(' ')).simplified();
            EXPECT_TRUE(section.contains(line)) << line.toStdString();
        }
        // An unmeasured point has no judged rows, and every measured point of this day has at
        // least one.
        EXPECT_EQ(judged > 0, checks[i].measured);
    }
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Abschluss")));
    // The closing follows directly on the page of the last section, Punkt 4's, so it does not
    // start a page of its own.
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Messpunkt Punkt 4"))) << "the closing after the last point";
    // The closing appears once in the whole document.
    EXPECT_EQ(pages.join(QString()).count(QStringLiteral("Abschluss")), 1);
    const QString closing = pages.last().simplified();
    EXPECT_TRUE(closing.contains(QStringLiteral("Unterschrift Auftraggeber (Wohnbau Musterstadt GmbH)")));
    EXPECT_TRUE(closing.contains(QStringLiteral("erneut gemessen."))) << "the remark's end, wrapped";
    // The place and date line uses today's date in the window, so the expected text is built the
    // same way.
    EXPECT_TRUE(closing.contains(QStringLiteral("Ort, ") + GermanFormat::shortDate(QDate::currentDate())));

    // The cover and the failing point's page as pictures: inside the
    // margins, the results in their colours, the graph's lines and marks.
    const QVector<QImage> images = PdfCheck::render(pdf, 100);
    ASSERT_EQ(images.size(), pages.size());
    for (int n = 0; n < images.size(); ++n) {
        const QImage &img = images[n];
        const int mm = 100 * 10 / 254; // pixels per 10 mm, at least
        EXPECT_EQ(PdfCheck::ink(img, QRect(0, 0, 2 * mm - 4, img.height())), 0) << "left margin, page " << n;
        EXPECT_EQ(PdfCheck::ink(img, QRect(img.width() - mm - 4, 0, mm + 4, img.height())), 0) << "right margin " << n;
        EXPECT_EQ(PdfCheck::ink(img, QRect(0, 0, img.width(), mm)), 0) << "top margin " << n;
        EXPECT_EQ(PdfCheck::ink(img, QRect(0, img.height() - mm, img.width(), mm)), 0) << "bottom edge " << n;
    }
    const QImage &coverImage = images[0];
    // The verdict box and the passing rows fill large areas, so more than 2000 pixels of each
    // colour are required.
    EXPECT_GT(pixelsNear(coverImage, LimitReport::kFailColour, coverImage.rect()), 2000) << "the verdict's box";
    EXPECT_GT(pixelsNear(coverImage, LimitReport::kOkColour, coverImage.rect()), 2000) << "the passing points";
    const QImage &point3 = images[firstPage[2]];
    // Graph lines are thin and anti-aliased, hence the wider tolerance of 30 and the small count
    // required.
    EXPECT_GT(pixelsNear(point3, ReportSpectrum::kOkColour, point3.rect(), 30), 30) << "lines inside their windows";
    EXPECT_GT(pixelsNear(point3, ReportSpectrum::kFailColour, point3.rect(), 30), 30) << "the failing line";
    EXPECT_GT(pixelsNear(point3, LimitReport::kFailColour, point3.rect()), 1000) << "its row in the table";
    // Four judged values with limits: eight marks, each two pixels thick.
    EXPECT_GE(markRuns(point3, 11, 16), 8);
    // Setting LVX_SHOT_DIR keeps the cover and Punkt 3's page as PNG files; without it nothing is
    // saved.
    const QString shots = qEnvironmentVariable("LVX_SHOT_DIR");
    if (!shots.isEmpty()) {
        coverImage.save(shots + QStringLiteral("/abnahmebericht-deckblatt.png"));
        point3.save(shots + QStringLiteral("/abnahmebericht-messpunkt.png"));
    }

    // The same files through the command line: the same text.
    QStringList args{QStringLiteral("bericht")};
    // The command line gets the same files in the same order and the same client, installation and
    // remark as were typed in the window.
    args << files << QStringLiteral("--pdf") << folder.file(QStringLiteral("Messdaten/cli.pdf"))
         << QStringLiteral("--auftraggeber") << QStringLiteral("Wohnbau Musterstadt GmbH") << QStringLiteral("--anlage")
         << QStringLiteral("Wohnanlage Weg 1, Haus A") << QStringLiteral("--bemerkung") << kRemark;
    const CliRun r = cliIn(day.programFolder, args);
    // The failing day is expected to end with exit code 4; stderr is printed if it does not.
    EXPECT_EQ(r.exit, 4) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Anlage nicht bestanden"))) << r.out.toStdString();
    // The texts must match page for page, page numbers and the closing's date included.
    EXPECT_EQ(PdfCheck::pageTexts(folder.file(QStringLiteral("Messdaten/cli.pdf"))), pages);
}

TEST_F(AcceptanceReportGui, ThePreviewShowsThePagesAndPrintsThem)
{
    ASSERT_TRUE(showMainWindow());
    TFormAbnahmebericht *form = openReportWindow();
    ASSERT_NE(form, nullptr);
    // takeFiles hands over the first three files directly, without the open dialog.
    form->takeFiles(day.files.mid(0, 3));
    ASSERT_EQ(form->session().check().files().size(), 3);
    const QString written = folder.file(QStringLiteral("Messdaten/vorlage.pdf"));
    // This file is the reference that both the preview's page count and the printed file are
    // compared with.
    ASSERT_TRUE(ReportPainter::writePdf(written, form->session().document()));
    const int pages = PdfCheck::info(written, QStringLiteral("Pages")).toInt();
    ASSERT_EQ(pages, 4) << "the cover and three points";

    // Starting at -1 makes a step that never reached the preview show up as a mismatch.
    int shown = -1;
    QString title;
    {
        Person person;
        person.then([&](QWidget *d) {
            ASSERT_NE(qobject_cast<QPrintPreviewDialog *>(d), nullptr) << d->metaObject()->className();
            title = d->windowTitle();
            auto *view = d->findChild<QPrintPreviewWidget *>();
            ASSERT_NE(view, nullptr);
            // The preview lays its pages out after it shows, so pageCount() is polled until it is
            // non-zero.
            ASSERT_TRUE(waitFor([view] { return view->pageCount() > 0; }));
            shown = view->pageCount();
            savePicture(d, QStringLiteral("abnahmebericht-vorschau"));
            // Escape closes the modal preview so that the click returns and the test can go on.
            QTest::keyClick(d, Qt::Key_Escape);
        });
        ASSERT_TRUE(UserActions::click(child<QToolButton>(form, "btnVorschau")));
        ASSERT_EQ(person.stepsLeft(), 0);
    }
    EXPECT_EQ(title, QStringLiteral("Abnahmebericht"));
    EXPECT_EQ(shown, pages);

    // "Drucken" on a printer that writes a file: the same pages.
    closeMainWindow();
    // The prompter is created before the new window. From here on, the form's handlers are called
    // directly instead of clicking through real dialogs.
    ScriptedPrompter prompter;
    window = MainWindow::create();
    window->show();
    MainWindow::menu(*window, "Abnahmebericht1");
    form = activeChild<TFormAbnahmebericht>();
    ASSERT_NE(form, nullptr);
    form->takeFiles(day.files.mid(0, 3));
    const QString printed = folder.file(QStringLiteral("Messdaten/gedruckt.pdf"));
    // The prompter answers the print request with a printer that writes to this file.
    prompter.confirmPrint(printed);
    form->btnDruckenClick();
    // The printed file must read exactly like the written reference.
    EXPECT_EQ(PdfCheck::pageTexts(printed), PdfCheck::pageTexts(written));
    // No message may have been shown while printing.
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('\n').toStdString();
}

TEST_F(AcceptanceReportGui, TheCheckWindowAndTheArchiveHandTheirFilesOver)
{
    ScriptedPrompter prompter;
    window = MainWindow::create();
    window->resize(1280, 900);
    window->show();

    // "Bericht erstellen ..." of the check window: its files, its profile.
    folder.write(QStringLiteral("Grenzwerte/Hausregel.grw"),
                 "Norm*Min*Max*Bemerkung\r\nPAL*50*77*\r\nQAM*47*67*\r\nDVB-T*45*74*\r\nFM*50*70*\r\n");
    MainWindow::menu(*window, "Grenzwertpruefung1");
    auto *check = activeChild<TFormGrenzwerte>();
    ASSERT_NE(check, nullptr);
    auto *profiles = child<QComboBox>(check, "cbGrenzwerte");
    // The combo box lists each profile by its base name; findText returns -1 when it is missing.
    const int house = profiles->findText(QStringLiteral("Hausregel"));
    ASSERT_GE(house, 0);
    check->cbGrenzwerteChange(house);
    // The queued answer is taken by the next open request, which btnOeffnenClick makes.
    prompter.chooseFiles(day.files.mid(0, 3));
    check->btnOeffnenClick();
    ASSERT_EQ(check->session().files().size(), 3);
    // "Bericht" opens a report window that takes over the check window's files and its chosen
    // profile.
    ASSERT_TRUE(UserActions::click(child<QToolButton>(check, "btnBericht")));
    auto *report = activeChild<TFormAbnahmebericht>();
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(report->session().check().files().size(), 3);
    EXPECT_EQ(report->session().check().profileName(), QStringLiteral("Hausregel"));
    // Under the house windows, Punkt 3 passes, so the whole installation passes.
    EXPECT_EQ(report->session().verdict(), InstallationVerdict::Passed) << "E21 at 55 dBµV passes 50..77";
    EXPECT_EQ(child<QComboBox>(report, "cbGrenzwerte")->currentText(), QStringLiteral("Hausregel"));

    // The archive's chosen measurements.
    {
        // The archive is filled in its own scope, so it is released before the archive page opens
        // its own view of it.
        auto archive = MeasArchive::open(ArchiveLocation::standard());
        ASSERT_TRUE(archive) << archive.failure().text.toStdString();
        for (const QString &p : day.files.mid(0, 3)) {
            ASSERT_TRUE((*archive)->addFile(p));
        }
    }
    MainWindow::menu(*window, "Messarchiv1");
    auto *page = qobject_cast<TPageMessarchiv *>(MainWindow::page(*window, QStringLiteral("tbMessarchiv")));
    ASSERT_NE(page, nullptr);
    auto *archived = child<QTableWidget>(page, "maListe");
    // The page may fill its table after it opens, so the test waits until all three rows are
    // there.
    ASSERT_TRUE(waitFor([archived] { return archived->rowCount() == 3; }));
    // With the selection cleared first, the two Ctrl-clicks leave exactly rows 0 and 2 chosen.
    archived->clearSelection();
    for (int r : {0, 2}) {
        const QRect cell = archived->visualItemRect(archived->item(r, 0));
        QTest::mouseClick(archived->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
    }
    ASSERT_TRUE(UserActions::click(child<QPushButton>(page, "maBtnBericht")));
    report = activeChild<TFormAbnahmebericht>();
    ASSERT_NE(report, nullptr);
    // Only the two selected measurements are handed to the report, in the rows' order, and their
    // point names match column 0.
    ASSERT_EQ(report->session().check().files().size(), 2);
    QStringList names;
    for (const LimitCheckFile &f : report->session().check().files()) {
        names << f.pointName;
    }
    QStringList expected;
    for (int r : {0, 2}) {
        expected << archived->item(r, 0)->text();
    }
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('\n').toStdString();
}

TEST_F(AcceptanceReportGui, AFullVolumeKeepsTheOldReportAndSaysSo)
{
    TmpfsCard volume;
    QString why;
    // The test is skipped, not failed, where no 320k tmpfs can be mounted.
    if (!volume.mount("320k", &why)) {
        GTEST_SKIP() << "no tmpfs to fill: " << why.toStdString();
    }
    const QString target = volume.root() + QStringLiteral("Abnahme.pdf");
    const QByteArray old = "%PDF-1.4 der Bericht von gestern";
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    // Leaving 8192 bytes free is too little for the new report.
    ASSERT_TRUE(volume.fillUpLeaving(8192));

    ScriptedPrompter prompter;
    window = MainWindow::create();
    window->show();
    MainWindow::menu(*window, "Abnahmebericht1");
    auto *form = activeChild<TFormAbnahmebericht>();
    ASSERT_NE(form, nullptr);
    form->takeFiles(day.files.mid(0, 2));
    // The prompter answers the save dialog with the existing file's path.
    prompter.chooseFile(target);
    form->btnPdfClick();
    // Exactly one message must be shown.
    ASSERT_EQ(prompter.texts().size(), 1);
    const QString text = prompter.lastText();
    // The message names the target and the lack of space first, and ends by saying that the old
    // file is unchanged.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Datei ") + target + QStringLiteral(" konnte nicht angelegt werden: "
                                                                                   "zu wenig freier Speicher")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("Die vorhandene Datei ist unverändert geblieben."))) << text.toStdString();
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The old bytes must still be there in full.
    EXPECT_EQ(kept.readAll(), old);
    // Hidden files count too, so a temporary file left over from the failed write would raise the
    // count above the two expected.
    EXPECT_EQ(QDir(volume.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file left";
}
