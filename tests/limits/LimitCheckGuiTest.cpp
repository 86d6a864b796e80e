// The limit check where the user sees it: the window "Grenzwertprüfung" over
// three measured points chosen in the real open dialog, saved as .xls (read
// back by LibreOffice) and as PDF (read back by pdftotext); the graph
// window's toggle; the design page's result variable; the profile page.
#include "common/GermanFormat.h"
#include "common/IniSettings.h"
#include "common/Prompter.h"
#include "common/TStringAlignGrid.h"
#include "common/TextGrid.h"
#include "evaluation/Unit_FormGraph.h"
#include "limits/TFormGrenzwerte.h"
#include "limits/TPageGrenzwerte.h"
#include "limits/core/LimitProfile.h"
#include "protocols/TPageCreateProtokoll.h"
#include "protocols/TPageErstellMessprotokoll.h"
#include "support/LimitFixtures.h"
#include "support/MainWindow.h"
#include "support/PdfCheck.h"
#include "support/RealDialogs.h"
#include "support/ScriptedPrompter.h"
#include "support/ShownMainWindow.h"
#include "support/TestFolder.h"
#include "support/UserActions.h"
#include "support/WaitFor.h"
#include "support/XlsReadBack.h"
#include "ui/CheckListBox.h"
#include "ui/QtPrompter.h"
#include "ui/SpectrumPlot.h"
#include "ui/StringGrid.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace RealDialogs;

namespace {

class LimitCheckGui : public ::testing::Test, protected ShownMainWindow
{
protected:
    void SetUp() override
    {
        points = LimitFixtures::threePoints(folder.path());
        ASSERT_TRUE(showMainWindow());
    }
    void TearDown() override
    {
        closeMainWindow();
    }

    template <typename T>
    T *newestChild() const
    {
        QMdiSubWindow *sub = MainWindow::mdiArea(*window)->activeSubWindow();
        EXPECT_NE(sub, nullptr);
        if (!sub) {
            return nullptr;
        }
        sub->resize(1200, 800);
        return qobject_cast<T *>(sub->widget());
    }
    template <typename T = QAbstractButton>
    static T *child(QWidget *in, const char *name)
    {
        T *w = in->findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void click(QWidget *in, const char *name)
    {
        auto *b = child(in, name);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(UserActions::click(b)) << name << " cannot be clicked";
    }
    // F2 on the grid's current cell, `text` typed over its contents, Enter.
    static void typeIntoCurrentCell(StringGrid *view, const QString &text)
    {
        QTest::keyClick(view, Qt::Key_F2);
        QLineEdit *editor = nullptr;
        for (QLineEdit *e : view->findChildren<QLineEdit *>()) {
            if (e->isVisible()) {
                editor = e;
            }
        }
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the item view commits queued
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static Person::Step saveAs(const QString &name) { return saveAsNamed(name); }

    TestFolder folder;
    LimitFixtures::Folder points;
};

} // namespace

TEST_F(LimitCheckGui, ThreePointsChosenInTheOpenDialogShownSavedAsXlsAndPdf)
{
    ASSERT_TRUE(UserActions::chooseMenu(*window, {QStringLiteral("Messwert - Auswertung"), QStringLiteral("Grenzwertprüfung")}));
    auto *form = newestChild<TFormGrenzwerte>();
    ASSERT_NE(form, nullptr);
    auto *combo = child<QComboBox>(form, "cbGrenzwerte");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), QStringLiteral("EN 60728-1 Anschlussdose"));

    {
        Person person;
        const QStringList names{QStringLiteral("punkt1.mwd"), QStringLiteral("punkt2.mwd"), QStringLiteral("punkt3.mwd")};
        person.then([names](QWidget *dialog) {
            ASSERT_TRUE(waitUntilShown(dialog, names)) << shownNames(dialog).join('|').toStdString();
            ASSERT_TRUE(clickEntry(dialog, names[0]));
            ASSERT_TRUE(clickEntry(dialog, names[1], Qt::ControlModifier));
            ASSERT_TRUE(clickEntry(dialog, names[2], Qt::ControlModifier));
            ASSERT_TRUE(clickButton(dialog, QStringLiteral("Öffnen")));
        });
        click(form, "btnOeffnen");
        ASSERT_EQ(person.stepsLeft(), 0);
    }
    const LimitCheckSession &s = form->session();
    ASSERT_EQ(s.files().size(), 3);
    EXPECT_EQ(child<QLabel>(form, "lblGesamt")->text(), QStringLiteral("3 Messpunkte: 2 bestanden, 1 nicht bestanden"));
    // The title, each point's heading and its summary stand in one cell across
    // the table: no line between cells runs through them.
    StringGrid *grid = form->table();
    ASSERT_NE(grid, nullptr);
    int spanned = 0;
    for (int r = 0; r < s.table().rowCount(); ++r) {
        bool alone = !s.table().cell(0, r).isEmpty();
        for (int c = 1; c < s.table().colCount(); ++c) {
            alone = alone && s.table().cell(c, r).isEmpty();
        }
        EXPECT_EQ(grid->columnSpan(r, 0), alone ? s.table().colCount() : 1) << s.table().cell(0, r).toStdString();
        spanned += alone ? 1 : 0;
    }
    EXPECT_GE(spanned, 1 + 3 + 3); // the title, and each point's heading and summary
    savePicture(window.get(), QStringLiteral("limit-check"));

    // The failing row red, a judged-OK row green, as the table shows them.
    int failRow = -1;
    int okRow = -1;
    for (int r = 0; r < s.lines().size(); ++r) {
        if (s.lines()[r].kind == LimitReportLine::Kind::Value) {
            if (s.lines()[r].state == LimitState::TooLow && failRow < 0) {
                failRow = r;
            } else if (s.lines()[r].state == LimitState::Ok && okRow < 0) {
                okRow = r;
            }
        }
    }
    ASSERT_GE(failRow, 0);
    ASSERT_GE(okRow, 0);
    for (const auto &[row, colour] : {std::pair{failRow, LimitReport::kFailColour}, std::pair{okRow, LimitReport::kOkColour}}) {
        grid->scrollTo(grid->model()->index(row, 0));
        QApplication::processEvents();
        const QRect cell = grid->visualRect(grid->model()->index(row, 4));
        const QImage shot = grid->viewport()->grab().toImage();
        EXPECT_EQ(shot.pixelColor(cell.center().x() + 15, cell.top() + 3).rgb() & 0xFFFFFF, colour) << row;
    }

    // Saved as .xls; LibreOffice reads every cell, numbers as numbers, each
    // judged row in its colour, and the overall line.
    {
        Person person;
        person.then(saveAs(QStringLiteral("Pruefung")));
        click(form, "btnSpeichern");
        ASSERT_EQ(person.stepsLeft(), 0);
    }
    const QString xls = folder.file(QStringLiteral("Messdaten/Pruefung.xls"));
    ASSERT_TRUE(QFile::exists(xls));
    QString why;
    const std::optional<QVector<QVector<XlsReadBack::Cell>>> read = XlsReadBack::cells(xls, &why);
    ASSERT_TRUE(read) << why.toStdString();
    const QVector<QVector<XlsReadBack::Cell>> &rows = *read;
    ASSERT_GE(rows.size(), s.table().rowCount());
    int numbers = 0;
    for (int r = 0; r < s.table().rowCount(); ++r) {
        for (int c = 0; c < s.table().colCount(); ++c) {
            const XlsReadBack::Cell cell = rows[r].value(c);
            const QString shown = s.table().cell(c, r);
            if (cell.isNumber) {
                ++numbers;
                double expected = 0;
                ASSERT_TRUE(GermanFormat::toDouble(shown, &expected)) << shown.toStdString();
                EXPECT_DOUBLE_EQ(cell.number, expected) << "cell " << c << "," << r;
            } else {
                EXPECT_EQ(cell.text, shown) << "cell " << c << "," << r;
            }
        }
    }
    EXPECT_GT(numbers, 20) << "frequencies, levels and limits are numbers";
    EXPECT_EQ(rows[1].value(0).text, QStringLiteral("3 Messpunkte: 2 bestanden, 1 nicht bestanden"));
    const auto rgb = [](std::uint32_t c) { return QStringLiteral("#%1").arg(c, 6, 16, QLatin1Char('0')); };
    EXPECT_EQ(rows[failRow].value(0).background, rgb(LimitReport::kFailColour));
    EXPECT_EQ(rows[failRow].value(6).background, rgb(LimitReport::kFailColour));
    EXPECT_EQ(rows[okRow].value(3).background, rgb(LimitReport::kOkColour));
    EXPECT_EQ(rows[1].value(0).background, rgb(LimitReport::kFailColour)) << "one point failed";

    // As PDF: every line of the table is on paper, nothing cut.
    {
        Person person;
        person.then(saveAs(QStringLiteral("Pruefung")));
        click(form, "btnPdf");
        ASSERT_EQ(person.stepsLeft(), 0);
    }
    const QString pdf = folder.file(QStringLiteral("Messdaten/Pruefung.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = PdfCheck::pageTexts(pdf).join(QLatin1Char('\n'));
    for (const LimitReportLine &line : s.lines()) {
        for (const QString &cell : line.cells) {
            // pdftotext may put its own spacing between words.
            for (const QString &word : cell.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                EXPECT_TRUE(text.contains(word)) << word.toStdString();
            }
        }
    }
    EXPECT_TRUE(text.contains(QStringLiteral("zu niedrig um 5 dB")));
    EXPECT_TRUE(text.simplified().contains(
        QStringLiteral("Punkt 3: nicht bestanden (3 OK, 1 zu niedrig, 0 zu hoch, 2 nicht bewertet)")));
    EXPECT_TRUE(text.simplified().contains(QStringLiteral("3 Messpunkte: 2 bestanden, 1 nicht bestanden")));
    // On paper the rows keep their colours: the red of the failing row and
    // the green of the passing ones.
    const QVector<QImage> pages = PdfCheck::render(pdf, 50);
    ASSERT_FALSE(pages.isEmpty());
    const auto pixelsOf = [&](std::uint32_t rgb) {
        int n = 0;
        for (const QImage &page : pages) {
            for (int y = 0; y < page.height(); ++y) {
                for (int x = 0; x < page.width(); ++x) {
                    const QRgb p = page.pixel(x, y);
                    const auto near = [](int a, int b) { return std::abs(a - b) <= 4; };
                    n += near(qRed(p), int(rgb >> 16) & 0xFF) && near(qGreen(p), int(rgb >> 8) & 0xFF)
                                 && near(qBlue(p), int(rgb) & 0xFF)
                             ? 1
                             : 0;
                }
            }
        }
        return n;
    };
    EXPECT_GT(pixelsOf(LimitReport::kFailColour), 50);
    EXPECT_GT(pixelsOf(LimitReport::kOkColour), 50);
}

TEST_F(LimitCheckGui, GraphToggleDrawsLimitsAndTheFailingLineRed)
{
    auto *graph = qobject_cast<TFormGraph *>(MainWindow::services(*window).openNewWindow(MainWindowServices::WindowKind::Graph));
    ASSERT_NE(graph, nullptr);
    graph->parentWidget()->resize(1200, 800);
    ASSERT_TRUE(graph->LoadMeasFile(points.files[2]));
    click(graph, "sgaCBalleNamen");
    click(graph, "sgaCBgesKanal");
    click(graph, "sgaStartGrapik");
    auto *toggle = child(graph, "sgaBtnGrenzwerte");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->text(), QStringLiteral("Grenzwerte Ein"));
    click(graph, "sgaBtnGrenzwerte");
    EXPECT_EQ(toggle->text(), QStringLiteral("Grenzwerte Aus"));

    // What is drawn: the red line of E21's picture carrier and a window of
    // two marks per judged carrier.
    ASSERT_EQ(SpectrumPlot::pointCount(graph->failLines()), 1);
    EXPECT_EQ(SpectrumPlot::point(graph->failLines(), 0), QPointF(471.25, 55));
    EXPECT_EQ(SpectrumPlot::pointCount(graph->limitMarks()), 8);

    // On the picture: red pixels on E21's line (blue without the toggle);
    // the passing digital line of S30 (red as every digital line without
    // the toggle) turns green, so passing and failing differ by colour.
    SpectrumPlot *plot = graph->plot();
    auto pixelsOnLine = [plot](double mhz, double top, const std::function<bool(const QColor &)> &is) {
        const QImage picture = plot->renderPicture();
        const int x = int(plot->pixelOfFrequency(mhz));
        const int yTop = int(plot->pixelOfLevel(top));
        const int yBottom = int(plot->pixelOfLevel(plot->levelRange().lower + 1));
        int n = 0;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int y = yTop; y < yBottom; ++y) {
                n += is(picture.pixelColor(x + dx, y)) ? 1 : 0;
            }
        }
        return n;
    };
    const auto red = [](const QColor &c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    const auto green = [](const QColor &c) { return c.green() > 140 && c.red() < 60 && c.blue() < 60; };
    const auto redOnLine = [&](double mhz) { return pixelsOnLine(mhz, 54, red); };
    EXPECT_GT(redOnLine(471.25), 10);
    EXPECT_GT(pixelsOnLine(386.00, 60, green), 10);
    EXPECT_EQ(pixelsOnLine(386.00, 60, red), 0);

    graph->XYPlotMouseMove(QPoint(10, 10), true, 471.25);
    QLineEdit *result = child<QLineEdit>(graph, "sgaEditGrenzwert");
    EXPECT_EQ(result->text(), QStringLiteral("zu niedrig um 5 dB (55 dBµV)"));
    // The result is read whole, from its first word.
    EXPECT_LE(result->fontMetrics().horizontalAdvance(result->text()), result->contentsRect().width() - 4);
    EXPECT_EQ(result->cursorPosition(), 0);
    savePicture(window.get(), QStringLiteral("graph-limits"));

    click(graph, "sgaBtnGrenzwerte");
    EXPECT_EQ(SpectrumPlot::pointCount(graph->failLines()), 0);
    EXPECT_EQ(SpectrumPlot::pointCount(graph->okLines()), 0);
    EXPECT_EQ(SpectrumPlot::pointCount(graph->limitMarks()), 0);
    EXPECT_EQ(redOnLine(471.25), 0);
    EXPECT_EQ(pixelsOnLine(386.00, 60, green), 0);
    EXPECT_TRUE(child<QLineEdit>(graph, "sgaEditGrenzwert")->text().isEmpty());
}

TEST_F(LimitCheckGui, DesignPageInsertsTheResultVariable)
{
    MainWindow::menu(*window, "DesignProtokoll1");
    auto *page = qobject_cast<TPageCreateProtokoll *>(MainWindow::page(*window, QStringLiteral("tbCreateProtokoll")));
    ASSERT_NE(page, nullptr);
    // The plan of the points, opened in the real open dialog.
    {
        Person person;
        const QString plan = QLatin1String(LimitFixtures::kPlanName);
        person.then([plan](QWidget *dialog) {
            ASSERT_TRUE(waitUntilShown(dialog, {plan})) << shownNames(dialog).join('|').toStdString();
            ASSERT_TRUE(clickEntry(dialog, plan));
            ASSERT_TRUE(clickButton(dialog, QStringLiteral("Öffnen")));
        });
        click(page, "cpOpenPlan");
        ASSERT_EQ(person.stepsLeft(), 0);
    }
    auto *channels = child<QListWidget>(page, "cpVar_Kanal");
    ASSERT_NE(channels, nullptr);
    ASSERT_EQ(channels->count(), 4);
    channels->setCurrentRow(2); // K40
    page->AliGridSelectCell(1, 2);
    click(page, "cpInsertResultVariable");
    EXPECT_EQ(page->design()->cell(1, 2), QStringLiteral("@G_0_2_0"));
}

TEST_F(LimitCheckGui, ProfilePageOpensEditsSavesRefusesAndMakesActive)
{
    ASSERT_TRUE(UserActions::chooseMenu(*window, {QStringLiteral("Einstellungen"), QStringLiteral("Grenzwerte")}));
    auto *page = qobject_cast<TPageGrenzwerte *>(MainWindow::page(*window, QStringLiteral("tbGrenzwerte")));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(MainWindow::pagesVisible(*window));
    EXPECT_EQ(MainWindow::pageControl(*window)->currentWidget(), page);
    // The active profile is there to edit.
    EXPECT_EQ(page->grid().rowCount(), 8) << "six types and the margin";
    EXPECT_EQ(page->grid().cell(0, 0), QStringLiteral("Norm"));
    EXPECT_EQ(child<QLabel>(page, "lblAktiv")->text(), QStringLiteral("Aktive Grenzwerte: EN 60728-1 Anschlussdose"));

    // PAL's minimum typed as a person types it, then saved under a new name.
    auto *view = child<StringGrid>(page, "sgGrenzwerte");
    ASSERT_NE(view, nullptr);
    int palRow = -1;
    for (int r = 1; r < page->grid().rowCount(); ++r) {
        if (page->grid().cell(0, r) == QStringLiteral("PAL")) {
            palRow = r;
        }
    }
    ASSERT_GT(palRow, 0);
    const auto typeCell = [view](int col, int row, const QString &text) {
        view->setFocus();
        view->setCurrentIndex(view->model()->index(row, col));
        typeIntoCurrentCell(view, text);
    };
    typeCell(1, palRow, QStringLiteral("50"));
    EXPECT_EQ(page->grid().cell(1, palRow), QStringLiteral("50"));
    const QString saved = folder.file(QStringLiteral("Grenzwerte/Hausregel.grw"));
    {
        Person person;
        QString confirmed;
        person.then(saveAs(QStringLiteral("Hausregel"))).then(answerMessage(&confirmed, QStringLiteral("OK")));
        click(page, "btnSpeichernUnter");
        ASSERT_EQ(person.stepsLeft(), 0);
        EXPECT_EQ(confirmed, QStringLiteral("Die Grenzwerte wurden in der Datei %1 gespeichert.").arg(saved));
    }
    const Outcome<LimitProfile> read = LimitProfile::Read(saved);
    ASSERT_TRUE(read) << read.failure().text.toStdString();
    ASSERT_NE(read->find(QStringLiteral("PAL")), nullptr);
    EXPECT_EQ(read->find(QStringLiteral("PAL"))->minTenths, 500);

    // A minimum above the maximum is refused with the reason; the file stays.
    const QByteArray before = folder.read(QStringLiteral("Grenzwerte/Hausregel.grw"));
    typeCell(1, palRow, QStringLiteral("80"));
    {
        Person person;
        QString said;
        person.then(answerMessage(&said, QStringLiteral("OK")));
        click(page, "btnSpeichern");
        ASSERT_EQ(person.stepsLeft(), 0);
        // Named by the table's row and column, not as a fault of the file.
        EXPECT_EQ(said, QStringLiteral("Die Grenzwerte können nicht gespeichert werden: Zeile %1, Spalte „Min dBµV“: "
                                       "Min 80 ist größer als Max 77.")
                            .arg(palRow))
            << said.toStdString();
    }
    EXPECT_EQ(folder.read(QStringLiteral("Grenzwerte/Hausregel.grw")), before);

    // Made the active profile: remembered in the settings, shown, and what a
    // new check window preselects.
    click(page, "btnAktiv");
    EXPECT_EQ(child<QLabel>(page, "lblAktiv")->text(), QStringLiteral("Aktive Grenzwerte: Hausregel"));
    EXPECT_EQ(IniSettings(folder.file(QStringLiteral("lvxPCRS232.ini")))
                  .readString(QStringLiteral("Grenzwerte"), QStringLiteral("Profil"), QString()),
              QStringLiteral("Grenzwerte/Hausregel.grw"));
    auto *form = qobject_cast<TFormGrenzwerte *>(MainWindow::services(*window).openNewWindow(MainWindowServices::WindowKind::LimitCheck));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(child<QComboBox>(form, "cbGrenzwerte")->currentText(), QStringLiteral("Hausregel"));
}

// The norms of the profile page: chosen from the list of known types in the
// cell itself, a row removed and its norm added back, the whole saved (and
// confirmed) and read back by the checks' own reader; a cell that is refused
// is named by its table row and column and is where the page goes on.
TEST_F(LimitCheckGui, ProfilePageNormIsChosenRemovedAndAddedBack)
{
    ASSERT_TRUE(UserActions::chooseMenu(*window, {QStringLiteral("Einstellungen"), QStringLiteral("Grenzwerte")}));
    auto *page = qobject_cast<TPageGrenzwerte *>(MainWindow::page(*window, QStringLiteral("tbGrenzwerte")));
    ASSERT_NE(page, nullptr);
    auto *view = child<StringGrid>(page, "sgGrenzwerte");
    ASSERT_NE(view, nullptr);
    const auto rowOf = [&](const QString &norm) {
        for (int r = 1; r < page->grid().rowCount(); ++r) {
            if (page->grid().cell(LimitProfile::ColNorm, r) == norm) {
                return r;
            }
        }
        return -1;
    };
    const auto clickCell = [&](int col, int row) {
        const QRect cell = view->visualRect(view->model()->index(row, col));
        ASSERT_TRUE(cell.isValid()) << col << "," << row;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    };
    const auto typeCell = [&](int col, int row, const QString &text) {
        clickCell(col, row);
        typeIntoCurrentCell(view, text);
    };
    const int types = int(LimitProfile::Types().size());
    const int rowNames = int(LimitProfile::RowNames().size());
    ASSERT_EQ(page->grid().rowCount(), rowNames + 1) << "the active profile has a row per type and the margin";

    // A new row while every type has one is refused.
    {
        Person person;
        QString said;
        person.then(answerMessage(&said, QStringLiteral("OK")));
        click(page, "btnZeileNeu");
        ASSERT_EQ(person.stepsLeft(), 0);
        EXPECT_EQ(said, QStringLiteral("Für jede Norm gibt es schon eine Zeile."));
    }

    // FM and DAB removed, as a person selects a row and deletes it.
    for (const char *norm : {"FM", "DAB"}) {
        const int row = rowOf(QLatin1String(norm));
        ASSERT_GT(row, 0) << norm;
        clickCell(LimitProfile::ColRemark, row);
        click(page, "btnZeileLoeschen");
        EXPECT_EQ(rowOf(QLatin1String(norm)), -1) << norm;
    }
    ASSERT_EQ(page->grid().rowCount(), rowNames - 1);

    // "Neue Zeile": the first type without a row; its cell offers every type
    // in a list, and DAB is chosen there instead.
    click(page, "btnZeileNeu");
    const int added = page->grid().rowCount() - 1;
    EXPECT_EQ(page->grid().cell(LimitProfile::ColNorm, added), QStringLiteral("FM"));
    clickCell(LimitProfile::ColNorm, added);
    QTest::keyClick(view, Qt::Key_F2);
    QComboBox *choice = nullptr;
    for (QComboBox *c : view->findChildren<QComboBox *>()) {
        if (c->isVisible()) {
            choice = c;
        }
    }
    ASSERT_NE(choice, nullptr) << "the norm is chosen from a list";
    EXPECT_EQ(comboEntries(choice), LimitProfile::RowNames());
    EXPECT_EQ(choice->currentText(), QStringLiteral("FM"));
    // For scripts/screens: the page with the list of norms open (the list is
    // a window of its own, so the screen is taken where the page is).
    if (!qEnvironmentVariableIsEmpty("LVX_SHOT_DIR")) {
        choice->showPopup();
        QTest::qWait(200);
        const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        EXPECT_TRUE(shot.save(qEnvironmentVariable("LVX_SHOT_DIR") + QStringLiteral("/profile-page.png")));
        choice->hidePopup();
        QTest::qWait(50);
    }
    ASSERT_TRUE(chooseInCombo(choice, QStringLiteral("DAB")));
    QTest::keyClick(choice, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitFor([&] { return page->grid().cell(LimitProfile::ColNorm, added) == QStringLiteral("DAB"); }))
        << page->grid().cell(LimitProfile::ColNorm, added).toStdString();
    typeCell(LimitProfile::ColMin, added, QStringLiteral("45"));

    // Saved without its maximum: refused, named by row and column, the cell chosen.
    const QString saved = folder.file(QStringLiteral("Grenzwerte/Ohne FM.grw"));
    {
        Person person;
        QString said;
        person.then(saveAs(QStringLiteral("Ohne FM"))).then(answerMessage(&said, QStringLiteral("OK")));
        click(page, "btnSpeichernUnter");
        ASSERT_EQ(person.stepsLeft(), 0);
        EXPECT_EQ(said, QStringLiteral("Die Grenzwerte können nicht gespeichert werden: Zeile %1, Spalte „Max dBµV“: "
                                       "Max fehlt.")
                            .arg(added));
        EXPECT_EQ(page->grid().currentRow(), added);
        EXPECT_EQ(page->grid().currentCol(), int(LimitProfile::ColMax));
        EXPECT_FALSE(QFileInfo::exists(saved));
    }
    typeCell(LimitProfile::ColMax, added, QStringLiteral("70,5"));
    {
        Person person;
        QString confirmed;
        person.then(saveAs(QStringLiteral("Ohne FM"))).then(answerMessage(&confirmed, QStringLiteral("OK")));
        click(page, "btnSpeichernUnter");
        ASSERT_EQ(person.stepsLeft(), 0);
        EXPECT_EQ(confirmed, QStringLiteral("Die Grenzwerte wurden in der Datei %1 gespeichert.").arg(saved));
    }
    const Outcome<LimitProfile> read = LimitProfile::Read(saved);
    ASSERT_TRUE(read) << read.failure().text.toStdString();
    EXPECT_EQ(read->rows.size(), types - 1);
    EXPECT_EQ(read->find(QStringLiteral("FM")), nullptr);
    ASSERT_NE(read->find(QStringLiteral("DAB")), nullptr);
    EXPECT_EQ(read->find(QStringLiteral("DAB"))->minTenths, 450);
    EXPECT_EQ(read->find(QStringLiteral("DAB"))->maxTenths, 705);
    EXPECT_EQ(read->margin, std::optional<int>(100)) << "the margin row kept";
}

// "Drucken": the print dialog (cancelled: nothing), then the table on as
// many pages as it needs, every line on paper, titled "Grenzwertprüfung".
TEST_F(LimitCheckGui, PrintPutsEveryLineOnPaper)
{
    ScriptedPrompter scripted;
    const Prompter::Scoped use(&scripted);
    auto *form = qobject_cast<TFormGrenzwerte *>(MainWindow::services(*window).openNewWindow(MainWindowServices::WindowKind::LimitCheck));
    ASSERT_NE(form, nullptr);
    scripted.chooseFiles(points.files);
    click(form, "btnOeffnen");
    ASSERT_EQ(form->session().files().size(), 3);
    // Many points: the table runs over several pages.
    QStringList many;
    for (int i = 0; i < 4; ++i) {
        for (int p = 0; p < 3; ++p) {
            const QString copy = folder.file(QStringLiteral("Messdaten/kopie%1_%2.mwd").arg(i).arg(p));
            ASSERT_TRUE(QFile::copy(points.files[p], copy));
            many << copy;
        }
    }
    scripted.chooseFiles(many);
    click(form, "btnOeffnen");
    ASSERT_EQ(form->session().files().size(), 15);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("druck.pdf"));
    scripted.cancelPrint();
    click(form, "btnDrucken");
    EXPECT_FALSE(QFile::exists(pdf));
    scripted.confirmPrint(pdf);
    click(form, "btnDrucken");
    EXPECT_TRUE(scripted.texts().isEmpty()) << scripted.texts().join('|').toStdString();
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Title")), QStringLiteral("Grenzwertprüfung"));
    const QStringList pages = PdfCheck::pageTexts(pdf);
    EXPECT_GT(pages.size(), 1);
    const QString text = pages.join(QLatin1Char('\n'));
    int summaries = 0;
    for (const LimitReportLine &line : form->session().lines()) {
        if (line.kind == LimitReportLine::Kind::Summary) {
            ++summaries;
            EXPECT_TRUE(text.simplified().contains(line.cells[0])) << line.cells[0].toStdString();
        }
    }
    EXPECT_EQ(summaries, 15);
    EXPECT_EQ(text.count(QStringLiteral("zu niedrig um 5 dB")), 5);
}

// A design with result variables filled for three points against the
// active profile: running down beside the levels they judge.
TEST_F(LimitCheckGui, DesignWithResultVariablesFilled)
{
    ScriptedPrompter scripted;
    const Prompter::Scoped use(&scripted);
    MainWindow::menu(*window, "DesignProtokoll1");
    auto *design = qobject_cast<TPageCreateProtokoll *>(MainWindow::page(*window, QStringLiteral("tbCreateProtokoll")));
    ASSERT_NE(design, nullptr);
    design->design()->setCell(0, 1, QStringLiteral("@I_2_0"));
    design->design()->setCell(1, 1, QStringLiteral("@D_2_0_2"));
    design->design()->setCell(2, 1, QStringLiteral("@G_2_0_2"));
    design->design()->setCell(3, 1, QStringLiteral("@G_2_0_3"));
    design->design()->setCell(4, 1, QStringLiteral("@G_2_2_2"));
    scripted.chooseFile(points.programFolder + QStringLiteral("Kanaleinteilung/") + QLatin1String(LimitFixtures::kPlanName));
    click(design, "cpOpenPlan");
    scripted.chooseFile(folder.file(QStringLiteral("DesignProtokoll/Grenzwerte.dpd")));
    click(design, "cpSaveDesign");

    MainWindow::menu(*window, "Messprotokollerstellen1");
    auto *page = qobject_cast<TPageErstellMessprotokoll *>(
        MainWindow::page(*window, QStringLiteral("tbErstellMessprotokoll")));
    ASSERT_NE(page, nullptr);
    scripted.chooseFile(folder.file(QStringLiteral("DesignProtokoll/Grenzwerte.dpd")));
    click(page, "empOpenDesign");
    scripted.chooseFiles(points.files);
    click(page, "empOpenFiles");
    auto *list = child<CheckListBox>(page, "empListMP");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    for (int i = 0; i < 3; ++i) {
        list->item(i)->setCheckState(Qt::Checked);
    }
    click(page, "sgaStartGrapik");
    EXPECT_TRUE(scripted.texts().isEmpty()) << scripted.texts().join('|').toStdString();
    const TStringAlignGrid &out = *page->protocol();
    const struct { const char *level, *result, *sound, *k40; } rows[] = {
        {"65", "OK", "nicht bewertet: Tonträger", "OK"},
        {"65", "OK", "nicht bewertet: Tonträger", "OK"},
        {"55", "zu niedrig um 5 dB (55 dBµV)", "nicht bewertet: Tonträger", "OK"},
    };
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(out.cell(0, 1 + k).trimmed(), QStringLiteral("Punkt ") + QString::number(k + 1));
        EXPECT_EQ(out.cell(1, 1 + k), QString::fromUtf8(rows[k].level));
        EXPECT_EQ(out.cell(2, 1 + k), QString::fromUtf8(rows[k].result));
        EXPECT_EQ(out.cell(3, 1 + k), QString::fromUtf8(rows[k].sound));
        EXPECT_EQ(out.cell(4, 1 + k), QString::fromUtf8(rows[k].k40));
    }
}

// A technician's day in the check window: two points passing, one failing,
// one ordered but not measured, and a cable scan with empty channels over a
// plan that holds S21 both as analog and as QAM. Nothing unmeasured or
// empty fails; the scan's one real signal is judged.
TEST_F(LimitCheckGui, ADayWithAnUnmeasuredPointAndACableScan)
{
    LimitFixtures::addUnmeasuredPointAndCableScan(points);
    ScriptedPrompter scripted;
    const Prompter::Scoped use(&scripted);
    ASSERT_TRUE(UserActions::chooseMenu(*window, {QStringLiteral("Messwert - Auswertung"), QStringLiteral("Grenzwertprüfung")}));
    auto *form = newestChild<TFormGrenzwerte>();
    ASSERT_NE(form, nullptr);
    scripted.chooseFiles(points.files);
    click(form, "btnOeffnen");
    EXPECT_TRUE(scripted.texts().isEmpty()) << scripted.texts().join('|').toStdString();
    const LimitCheckSession &s = form->session();
    ASSERT_EQ(s.files().size(), 5);
    EXPECT_EQ(child<QLabel>(form, "lblGesamt")->text(),
              QStringLiteral("5 Messpunkte: 3 bestanden, 1 nicht bestanden, 1 nicht bewertet"));

    const LimitCheckFile &unmeasured = s.files()[3];
    EXPECT_FALSE(unmeasured.measured);
    EXPECT_TRUE(unmeasured.rows.isEmpty());
    EXPECT_EQ(unmeasured.summaryText(), QStringLiteral("Punkt 4: nicht bewertet (nicht gemessen)"));

    const LimitCheckFile &scan = s.files()[4];
    EXPECT_EQ(scan.verdict, LimitVerdict::Passed);
    EXPECT_EQ(scan.okCount, 2) << "S2 and S6";
    EXPECT_EQ(scan.tooLowCount + scan.tooHighCount, 0) << "no empty channel fails";
    const auto resultOf = [&](const QString &channel) {
        for (const LimitCheckRow &r : scan.rows) {
            if (scan.channelName(r) == channel) {
                return scan.resultText(r);
            }
        }
        return QStringLiteral("(keine Zeile)");
    };
    EXPECT_EQ(resultOf(QStringLiteral("S2")), QStringLiteral("OK"));
    EXPECT_EQ(resultOf(QStringLiteral("S8")), QStringLiteral("nicht bewertet: kein Signal"));
    EXPECT_EQ(resultOf(QStringLiteral("S21")), QStringLiteral("nicht bewertet: auch als Digitalkanal geplant"));
    EXPECT_EQ(resultOf(QStringLiteral("QAM S21")), QStringLiteral("nicht bewertet: Scan"));
    EXPECT_EQ(resultOf(QStringLiteral("E21")), QStringLiteral("nicht bewertet: auch als Digitalkanal geplant"));

    // What the window shows is what it saves and prints: the unmeasured
    // point's note and the scan's rows, in their colours.
    const QString pdf = folder.file(QStringLiteral("Messdaten/Tag.pdf"));
    scripted.chooseFile(pdf);
    click(form, "btnPdf");
    const QString text = PdfCheck::pageTexts(pdf).join(QLatin1Char('\n')).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Punkt 4: nicht bewertet (nicht gemessen)")));
    EXPECT_TRUE(text.contains(QStringLiteral("nicht bewertet: kein Signal")));
    EXPECT_TRUE(text.contains(QStringLiteral("5 Messpunkte: 3 bestanden, 1 nicht bestanden, 1 nicht bewertet")));
    EXPECT_TRUE(text.contains(QStringLiteral("Kabel-Scan: bestanden (2 OK, 0 zu niedrig, 0 zu hoch")));
}
