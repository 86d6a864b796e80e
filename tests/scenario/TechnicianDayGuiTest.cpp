// A technician's whole day, walked as a person walks it: the real dialogs of
// the program (its Qt prompter) answered through what they show, the menu
// chosen with the mouse, buttons clicked, fields typed into. Realistic data:
// the installed channel plan with all its channels, three points of a list
// made on the point page, an order on a card (a size-limited tmpfs when run
// as root), the meter's work, the download into a folder that exists, the
// graph, table and comparison windows, a protocol of every channel saved as
// .xls and PDF and read back by LibreOffice and poppler, the planning-tool
// import into its proposed folder, and the command line over the same files.
#include "common/GermanFormat.h"
#include "common/TStringAlignGrid.h"
#include "download/core/CardDownload.h"
#include "evaluation/Daten_unit.h"
#include "evaluation/Unit_FormGraph.h"
#include "evaluation/Unit_MoreGraph.h"
#include "office/OfficeSpreadsheetApp.h"
#include "orders/TPageLoadMessWerte.h"
#include "orders/core/TMeasFile.h"
#include "orders/core/Unit_Laufwerke.h"
#include "orders/core/Unit_MakeFileForMMC.h"
#include "protocols/TPageErstellMessprotokoll.h"
#include "protocols/core/TProtocolDesign.h"
#include "support/EvalFixtures.h"
#include "support/MainWindow.h"
#include "support/ShownMainWindow.h"
#include "support/OfficeWorkbooks.h"
#include "support/PdfCheck.h"
#include "support/RealDialogs.h"
#include "support/TestCard.h"
#include "support/TestFolder.h"
#include "support/TmpfsCard.h"
#include "support/UserActions.h"
#include "support/WaitFor.h"
#include "support/WidgetFinders.h"
#include "support/XlsReadBack.h"
#include "ui/CheckListBox.h"
#include "ui/QtPrompter.h"
#include "ui/SpectrumPlot.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace RealDialogs;

namespace {

const QString kPlanName = QStringLiteral("LVXRS232_Kanaele.dat");
const QString kListName = QStringLiteral("Tagestour.mv1");
const QString kTour = QStringLiteral("Tour Freiburg");
const QString kDesignName = QStringLiteral("Alle Kanäle.dpd");

// The day's points as typed on the point page: the ten fields of each.
const QStringList kPoints[] = {
    {"", "Rathaus Süd", "Marktplatz", "1", "", "79098", "Freiburg", "Keller, Hausanschluss", "Jürgen", "Weiß"},
    {"", "Grundschule Nord", "Schulstraße", "14", "2", "79104", "Freiburg", "Dachboden", "Jürgen", "Weiß"},
    {"", "Sportplatz Wiesenweg", "Wiesenweg", "7", "", "79110", "Freiburg", "Flutlichtmast", "Anja", "Größ"},
};
constexpr int kPointCount = int(std::size(kPoints));

// What the meter measures at point `number` (1, 2, 3) and a frequency code,
// in tenths of dB: different at every point and frequency, ties of half a
// dB among them.
std::uint16_t measuredLevel(int number, std::uint16_t code)
{
    return std::uint16_t(300 + (code * 37 + number * 101) % 450);
}

// A level as the windows, the protocol and the command line show it: the
// stored tenths plus the offset, whole dB, halves away from zero.
QString shownLevel(const TMeasValue &v)
{
    return QString::number(GermanFormat::divRoundHalfAway(qint64(v.level) + v.levelOffset, 10));
}

struct CliRun
{
    int exit = -1;
    QString out;
    QString err;
};

CliRun cli(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(LVX_CLI_EXE), args);
    EXPECT_TRUE(p.waitForFinished(60000)) << args.join(QLatin1Char(' ')).toStdString();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

class TechnicianDay : public ::testing::Test, protected ShownMainWindow
{
protected:
    void SetUp() override
    {
        folder.installDefaultPlan();
        plan = EvalFixtures::installedPlan();
        ASSERT_GT(plan.size(), 200);
        QString why;
        if (tmpfs.mount("4m", &why)) {
            cardRoot = tmpfs.root();
        } else {
            // Without root the card is a plain folder; the walk is the same.
            std::cout << "[ card ] a temporary folder: " << why.toStdString() << std::endl;
            ASSERT_TRUE(plainCard.isValid());
            cardRoot = plainCard.path() + QLatin1Char('/');
        }
        drives.emplace(QVector<TLW::Drive>{{QLatin1Char('C'), QStringLiteral("/"), QString(), TLW::TypeFixed},
                                           {QLatin1Char('M'), cardRoot, QStringLiteral("MMC"), TLW::TypeRemovable}});
        office.emplace(OfficeSpreadsheetApp::factory());
        ASSERT_TRUE(showMainWindow());
    }
    void TearDown() override
    {
        closeMainWindow();
        office.reset();
        drives.reset();
    }

    // The named control of `in`, else of the page shown (child windows have
    // controls of the same names).
    template <typename T = QWidget>
    T *find(const QString &name, QWidget *in = nullptr) const
    {
        if (!in) {
            in = MainWindow::pagesVisible(*window) ? MainWindow::pageControl(*window)->currentWidget() : window.get();
        }
        return WidgetFinders::child<T>(in, name);
    }
    // Clicks the named control of the page shown (or of `in`) with the mouse.
    void click(const QString &name, QWidget *in = nullptr) const
    {
        auto *b = find<QAbstractButton>(name, in);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(UserActions::click(b)) << name.toStdString() << " cannot be clicked";
    }
    void menu(const QStringList &path) const
    {
        ASSERT_TRUE(UserActions::chooseMenu(*window, path)) << path.join(QStringLiteral(" > ")).toStdString();
    }
    // The child window the last "Neues Fenster" made, large enough to work in.
    template <typename T>
    T *newestChild() const
    {
        QMdiSubWindow *sub = MainWindow::mdiArea(*window)->activeSubWindow();
        EXPECT_NE(sub, nullptr);
        if (!sub) {
            return nullptr;
        }
        sub->resize(1200, 820);
        return qobject_cast<T *>(sub->widget());
    }
    QString tourFolder() const { return folder.file(QStringLiteral("Messdaten/") + kTour); }
    QString storedPath(int point) const { return tourFolder() + QLatin1Char('/') + storedNames[point]; }
    TMeasFile stored(int point) const
    {
        TMeasFile file;
        EXPECT_EQ(MFFM::ReadWholeMeasFile(storedPath(point), file), MFFM::ReadResult::Ok)
            << storedPath(point).toStdString();
        return file;
    }

    // In an open dialog that starts in "Messdaten": into the tour's folder,
    // then the files shown as `names` chosen (the first clicked, the others
    // added with Ctrl), "Öffnen".
    static Person::Step openFromFolder(const QString &sub, const QStringList &names)
    {
        return [sub, names](QWidget *dialog) {
            ASSERT_TRUE(waitUntilShown(dialog, {sub})) << shownNames(dialog).join(QLatin1Char('|')).toStdString();
            ASSERT_TRUE(doubleClickEntry(dialog, sub));
            ASSERT_TRUE(waitUntilShown(dialog, names)) << shownNames(dialog).join(QLatin1Char('|')).toStdString();
            ASSERT_TRUE(clickEntry(dialog, names.front()));
            for (int i = 1; i < names.size(); ++i) {
                ASSERT_TRUE(clickEntry(dialog, names[i], Qt::ControlModifier));
            }
            ASSERT_TRUE(clickButton(dialog, QStringLiteral("Öffnen")));
        };
    }
    // In an open dialog: the file shown as `name` clicked, "Öffnen".
    static Person::Step openShown(const QString &name)
    {
        return [name](QWidget *dialog) {
            ASSERT_TRUE(waitUntilShown(dialog, {name})) << shownNames(dialog).join(QLatin1Char('|')).toStdString();
            ASSERT_TRUE(clickEntry(dialog, name));
            ASSERT_TRUE(clickButton(dialog, QStringLiteral("Öffnen")));
        };
    }

    void createPointList();
    void orderOnTheCard();
    void meterMeasures();
    void downloadIntoExistingFolder();
    void graphOfTheFirstPoint();
    void tableOfTheSecondPoint();
    void comparisonOfTheFirstTwoPoints();
    void protocolOfAllChannels();
    void protocolSavedAsXlsAndPdf();
    void planningToolImport();
    void commandLineAgrees();

    TestFolder folder;
    QVector<QStringList> plan;
    TmpfsCard tmpfs;
    QTemporaryDir plainCard;
    QString cardRoot;
    std::optional<TLW::ScopedDriveTable> drives;
    std::optional<SpreadsheetApp::ScopedFactory> office;

    QString orderDate;          // the date the order page put into the files
    QStringList storedNames;    // the stored files, point by point
    QStringList graphReadout;   // channel, frequency and level under the graph's cursor
    QVector<QStringList> tableRows; // the table window's value rows
    QStringList infoShown;      // the protocol page's header edits for one file
    int infoFile = -1;          // and the point whose file that is
};

// The point page: a new list, three points typed and added, saved through the
// save dialog under a name typed there.
void TechnicianDay::createPointList()
{
    menu({QStringLiteral("Einstellungen"), QStringLiteral("Messpunkt - Verwaltung")});
    click(QStringLiteral("smvBtnNewList"));
    for (const QStringList &point : kPoints) {
        for (int i = 1; i < 10; ++i) {
            auto *edit = find<QLineEdit>(QStringLiteral("msvEdit%1").arg(i));
            ASSERT_NE(edit, nullptr);
            QTest::mouseClick(edit, Qt::LeftButton);
            typeInto(edit, point[i]);
        }
        click(QStringLiteral("msvBtnAddEntry"));
    }
    Person person;
    person.then([](QWidget *dialog) {
        QLineEdit *name = fieldLabelled(dialog, QStringLiteral("Dateiname:"));
        ASSERT_NE(name, nullptr);
        typeInto(name, QStringLiteral("Tagestour"));
        ASSERT_TRUE(clickButton(dialog, QStringLiteral("Speichern")));
    });
    click(QStringLiteral("smvBtnSaveList"));
    ASSERT_EQ(person.stepsLeft(), 0);
    EXPECT_EQ(find<QLabel>(QStringLiteral("smvLabelName"))->text(), kListName);
    const QStringList lines = QString::fromLatin1(folder.read(QStringLiteral("Messpunktverwaltung/") + kListName))
                                  .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + kPointCount);
    EXPECT_EQ(lines[1], QString::fromLatin1("1*Rathaus S\xFC" "d*Marktplatz*1**79098*Freiburg*Keller, Hausanschluss*J\xFC"
                                            "rgen*Wei\xDF"));
}

// The order page: the list and the installed plan opened in the open dialog,
// every point and every channel ticked with picture or centre carrier and
// both sound carriers, the card drive chosen, "Start Messauftrag".
void TechnicianDay::orderOnTheCard()
{
    menu({QStringLiteral("Messwert - Erfassung"), QStringLiteral("NEUE Messaufträge auf MMC-Card  erteilen")});
    auto *page = qobject_cast<TPageLoadMessWerte *>(MainWindow::page(*window, QStringLiteral("tbLoadMessWerte")));
    ASSERT_NE(page, nullptr);
    page->setUnlockDelays(0, 100); // the page waits 5 s after an order; no need here
    {
        Person person;
        person.then(openShown(kListName));
        click(QStringLiteral("RxSpeedButton10"));
        ASSERT_EQ(person.stepsLeft(), 0);
    }
    auto *points = find<CheckListBox>(QStringLiteral("slwCListMP"));
    ASSERT_EQ(points->itemTexts(),
              (QStringList{kPoints[0][1], kPoints[1][1], kPoints[2][1]}));
    click(QStringLiteral("slwCBallMP"));
    {
        Person person;
        person.then(openShown(kPlanName));
        click(QStringLiteral("RxSpeedButton12"));
        ASSERT_EQ(person.stepsLeft(), 0);
    }
    auto *channels = find<CheckListBox>(QStringLiteral("slwCLkanalNamen"));
    ASSERT_EQ(channels->count(), plan.size() - 1);
    EXPECT_EQ(find<QLabel>(QStringLiteral("slwName_KE"))->text(), kPlanName);
    click(QStringLiteral("slwCBalleNamen"));
    for (const char *carrier : {"slwCBbildMitte", "slwCBtontraeger", "slwCBton2"}) {
        click(QLatin1String(carrier));
    }
    // "Alle" leaves out S1 (it cannot be scanned together with UKW).
    EXPECT_EQ(channels->checkedTexts().size(), plan.size() - 2);
    ASSERT_TRUE(UserActions::chooseEntryStartingWith(find<QComboBox>(QStringLiteral("slwDriveCombo")), QStringLiteral("M:")));
    orderDate = find<QLineEdit>(QStringLiteral("slwDatum"))->text();
    EXPECT_EQ(orderDate, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));

    click(QStringLiteral("slwBtnStartMess"));
    auto *progress = find<QLabel>(QStringLiteral("slwLabelProgress"));
    ASSERT_TRUE(waitFor([&] { return progress->text() == QStringLiteral("Neuer Auftrag: Fertig"); }, 60000))
        << progress->text().toStdString();
    EXPECT_EQ(QDir(cardRoot).entryList(QDir::Files, QDir::Name),
              (QStringList{"skmw0001.mwd", "skmw0002.mwd", "skmw0003.mwd", "startmmc.txt"}));
    for (int p = 0; p < kPointCount; ++p) {
        const auto header = MFFM::readMeasHeader(cardRoot + TestCard::fileName(p + 1));
        ASSERT_TRUE(header.ok());
        EXPECT_EQ(header->shownText(TMeasHeader::Text::Name), kPoints[p][1]);
        EXPECT_EQ(header->shownText(TMeasHeader::Text::PlanName), kPlanName);
    }
}

// The meter works through the order: every file measured, levels filled in.
void TechnicianDay::meterMeasures()
{
    const QStringList measured = EvalFixtures::measureCard(cardRoot, [](const QString &name, std::uint16_t code) {
        return measuredLevel(name.mid(4, 4).toInt(), code);
    });
    ASSERT_EQ(measured.size(), kPointCount);
}

// The download page: the card drive chosen, every file and two name parts
// ticked, stored into a folder of earlier days chosen in the folder choice.
void TechnicianDay::downloadIntoExistingFolder()
{
    ASSERT_TRUE(QDir().mkpath(tourFolder()));
    menu({QStringLiteral("Messwert - Erfassung"), QStringLiteral("ERLEDIGTE Messaufträge von MMC-Card herunterladen")});
    ASSERT_TRUE(UserActions::chooseEntryStartingWith(find<QComboBox>(QStringLiteral("samwDriveCombo")), QStringLiteral("M:")));
    auto *list = find<CheckListBox>(QStringLiteral("samwStartDateiBox"));
    QStringList listed = list->itemTexts();
    for (QString &t : listed) {
        t = t.trimmed();
    }
    ASSERT_EQ(listed, (QStringList{kPoints[0][1], kPoints[1][1], kPoints[2][1]}));
    // A click on the second point shows its fields as they were typed.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    const int shownFields[] = {1, 8, 9, 2, 3, 4, 5, 6, 7}; // samwEdit1, 3 to 10 by field
    const int editOf[] = {1, 3, 4, 5, 6, 7, 8, 9, 10};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(find<QLineEdit>(QStringLiteral("samwEdit%1").arg(editOf[i]))->text(), kPoints[1][shownFields[i]])
            << "samwEdit" << editOf[i];
    }
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("samwEdit2"))->text(), orderDate);
    click(QStringLiteral("cbSAMWallMP"));
    click(QStringLiteral("samwCBdateiNameItem0")); // "Messpunktnamen"
    click(QStringLiteral("samwCBdateiNameItem1")); // "Messdatum"
    QString end;
    Person person;
    person
        .then([this](QWidget *dialog) {
            ASSERT_TRUE(waitUntilShown(dialog, {kTour})) << shownNames(dialog).join(QLatin1Char('|')).toStdString();
            ASSERT_TRUE(clickEntry(dialog, kTour));
            ASSERT_TRUE(clickButton(dialog, QStringLiteral("Auswählen")));
        })
        .then(answerMessage(&end, QStringLiteral("OK")));
    click(QStringLiteral("samwBtnSpeichern"));
    ASSERT_EQ(person.stepsLeft(), 0);
    EXPECT_EQ(end, CardDownload::kStored);
    EXPECT_EQ(find<QLabel>(QStringLiteral("samwLabelProgress"))->text(), QStringLiteral("Gespeichert: 3 von 3 Dateien"));
    for (int p = 0; p < kPointCount; ++p) {
        storedNames << kPoints[p][1] + QLatin1Char('_') + orderDate + QStringLiteral(".mwd");
    }
    ASSERT_EQ(QDir(tourFolder()).entryList(QDir::Files, QDir::Name),
              (QStringList{storedNames[1], storedNames[0], storedNames[2]}));
    for (int p = 0; p < kPointCount; ++p) {
        QFile card(cardRoot + TestCard::fileName(p + 1));
        QFile disk(storedPath(p));
        ASSERT_TRUE(card.open(QIODevice::ReadOnly) && disk.open(QIODevice::ReadOnly));
        EXPECT_EQ(disk.readAll(), card.readAll()) << storedNames[p].toStdString();
    }
}

using WidgetFinders::moveTo;

// Every value of a series as (frequency code, level in tenths).
QVector<std::pair<int, int>> seriesValues(std::initializer_list<PlotSeries *> graphs)
{
    QVector<std::pair<int, int>> out;
    for (PlotSeries *g : graphs) {
        for (int i = 0; i < SpectrumPlot::pointCount(g); ++i) {
            const QPointF p = SpectrumPlot::point(g, i);
            out.append({int(std::lround(p.x() * 20)), int(std::lround(p.y() * 10))});
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

QVector<std::pair<int, int>> fileValues(const TMeasFile &file)
{
    QVector<std::pair<int, int>> out;
    for (const TMeasValue &v : file.values) {
        out.append({v.frequency, int(v.level) + v.levelOffset});
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The graph window from the menu: the first point's file opened in the
// open dialog, all channels whole, then the picture carriers, zoomed to E21
// by clicking the cursor line, its picture carrier read under the cursor.
void TechnicianDay::graphOfTheFirstPoint()
{
    menu({QStringLiteral("Messwert - Auswertung"), QStringLiteral("Gaphische Auswertung"), QStringLiteral("Neues Fenster")});
    auto *g = newestChild<TFormGraph>();
    ASSERT_NE(g, nullptr);
    {
        Person person;
        person.then(openFromFolder(kTour, {storedNames[0]}));
        click(QStringLiteral("RxSpeedButton1"), g);
        ASSERT_EQ(person.stepsLeft(), 0);
    }
    EXPECT_EQ(find<QLabel>(QStringLiteral("FG_DateiName"), g)->text(), storedNames[0]);
    click(QStringLiteral("sgaCBalleNamen"), g);
    click(QStringLiteral("sgaCBgesKanal"), g);
    click(QStringLiteral("sgaStartGrapik"), g);
    const TMeasFile file = stored(0);
    EXPECT_EQ(seriesValues({g->anaLines(), g->digiLines()}), fileValues(file));

    click(QStringLiteral("sgaCBgesKanal"), g);
    click(QStringLiteral("sgaCBbildMitte"), g);
    click(QStringLiteral("sgaStartGrapik"), g);
    // Zoom ++ by the largest factor, twice on E21's picture carrier.
    ASSERT_TRUE(UserActions::chooseEntryStartingWith(find<QComboBox>(QStringLiteral("sgaZoomFaktor"), g), QStringLiteral("8")));
    click(QStringLiteral("sgaZoomPlus"), g);
    auto *cursor = find<QWidget>(QStringLiteral("sgaCursorImage"), g);
    for (int i = 0; i < 2; ++i) {
        moveTo(g->plot(), 471.25);
        QTest::mouseClick(cursor, Qt::LeftButton, {}, QPoint(0, 5));
    }
    QTest::mouseClick(g->plot(), Qt::RightButton, {}, g->plot()->plotArea().center()); // zooming ends
    EXPECT_LT(g->plot()->frequencyRange().upper - g->plot()->frequencyRange().lower, 20);
    moveTo(g->plot(), 471.25);
    graphReadout = {find<QLineEdit>(QStringLiteral("sgaEditCHname"), g)->text(),
                    find<QLineEdit>(QStringLiteral("sgaEditFreqWert"), g)->text(),
                    find<QLineEdit>(QStringLiteral("sgaEditPegelWert"), g)->text()};
    const auto e21 = std::find_if(file.values.begin(), file.values.end(),
                                  [](const TMeasValue &v) { return v.frequency == 9425; });
    ASSERT_NE(e21, file.values.end());
    EXPECT_EQ(graphReadout, (QStringList{QStringLiteral("E21"), QStringLiteral("471,25"), shownLevel(*e21)}));
}

// The carrier values of a file as the table window lists them: channel,
// carrier, frequency and level, for every channel of the plan the file holds.
QVector<QStringList> carrierRows(const TMeasFile &file, const QVector<QStringList> &plan)
{
    struct Carrier
    {
        int column;
        const char *name;
        bool analog;
    };
    const Carrier carriers[] = {{5, "Bildtraeger", true}, {4, "Mittenfrequenz", false}, {6, "Tontraeger1", true},
                                {7, "Tontraeger 2", true}};
    QVector<QStringList> rows;
    for (int r = 1; r < plan.size(); ++r) {
        const bool analog = plan[r].value(2) != QStringLiteral("D");
        for (const Carrier &c : carriers) {
            double mhz = 0;
            if (c.analog != analog || !GermanFormat::toDouble(plan[r].value(c.column), &mhz)) {
                continue;
            }
            const int code = int(GermanFormat::roundHalfEven(mhz * 20));
            for (const TMeasValue &v : file.values) {
                if (v.channelRow == r && v.frequency == code) {
                    rows.append({plan[r][1], QLatin1String(c.name), GermanFormat::fixed(code / 20.0, 2), shownLevel(v)});
                    break;
                }
            }
        }
    }
    return rows;
}

// The table window from the menu: the second point's file, every channel
// with all carriers.
void TechnicianDay::tableOfTheSecondPoint()
{
    menu({QStringLiteral("Messwert - Auswertung"), QStringLiteral("In Tabellen - Form"), QStringLiteral("Neues Fenster")});
    auto *t = newestChild<TFormDaten>();
    ASSERT_NE(t, nullptr);
    {
        Person person;
        person.then(openFromFolder(kTour, {storedNames[1]}));
        click(QStringLiteral("Dateioeffnen1"), t);
        ASSERT_EQ(person.stepsLeft(), 0);
    }
    EXPECT_EQ(find<QLabel>(QStringLiteral("FD_DateiName"), t)->text(), storedNames[1]);
    for (const char *box : {"sgaCBalleNamen", "sgaCBbildMitte", "sgaCBtontraeger", "sgaCBton2"}) {
        click(QLatin1String(box), t);
    }
    click(QStringLiteral("sgaStartGrapik"), t);
    const TextGrid &grid = t->table();
    EXPECT_EQ(grid.cell(1, 2).trimmed(), kPoints[1][1]);
    // Below the header block: two title rows, then the values.
    int title = 7;
    while (title < grid.rowCount() && grid.cell(0, title) != QStringLiteral("Kanalname")) {
        ++title;
    }
    ASSERT_LT(title + 1, grid.rowCount());
    EXPECT_EQ(grid.cell(3, title + 1), QStringLiteral("dbµV"));
    for (int r = title + 2; r < grid.rowCount(); ++r) {
        tableRows.append({grid.cell(0, r), grid.cell(1, r), grid.cell(2, r), grid.cell(3, r)});
    }
    EXPECT_EQ(tableRows, carrierRows(stored(1), plan));
}

// The comparison window from the menu: the first two files chosen together
// in the open dialog, both ticked, curves, then the difference with the
// first point as the base.
void TechnicianDay::comparisonOfTheFirstTwoPoints()
{
    menu({QStringLiteral("Messwert - Auswertung"), QStringLiteral("Graphischer Messpunkt - Vergleich"),
          QStringLiteral("Neues Fenster")});
    auto *w = newestChild<TFormMoreGraph>();
    ASSERT_NE(w, nullptr);
    {
        Person person;
        person.then(openFromFolder(kTour, {storedNames[0], storedNames[1]}));
        click(QStringLiteral("RxSpeedButton25"), w);
        ASSERT_EQ(person.stepsLeft(), 0);
    }
    auto *list = find<CheckListBox>(QStringLiteral("fmgListMP"), w);
    QStringList names = list->itemTexts();
    for (QString &n : names) {
        n = n.trimmed();
    }
    ASSERT_EQ(names, (QStringList{kPoints[0][1], kPoints[1][1]}));
    for (const QString &item : list->itemTexts()) {
        ASSERT_TRUE(UserActions::tick(list, item));
    }
    click(QStringLiteral("sgaStartGrapik"), w);
    const TMeasFile a = stored(0);
    const TMeasFile b = stored(1);
    EXPECT_EQ(seriesValues({w->line1()}), fileValues(a));
    EXPECT_EQ(seriesValues({w->line2()}), fileValues(b));

    QString question;
    Person person;
    person.then(answerMessage(&question, QStringLiteral("Ja")));
    click(QStringLiteral("fmgBtnDiff"), w);
    ASSERT_EQ(person.stepsLeft(), 0);
    EXPECT_EQ(question, QStringLiteral("Soll Messpunkt ") + kPoints[0][1] + QStringLiteral(" die Basis sein? (Wenn Nein, dann ") +
                            kPoints[1][1] + QStringLiteral(" )"));
    // Both files hold the same frequencies: one difference each, in whole dB.
    const auto va = fileValues(a);
    const auto vb = fileValues(b);
    QVector<std::pair<int, int>> expected;
    for (int i = 0; i < va.size(); ++i) {
        expected.append({va[i].first, int(10 * (GermanFormat::divRoundHalfEven(va[i].second, 10) -
                                                GermanFormat::divRoundHalfEven(vb[i].second, 10)))});
    }
    EXPECT_EQ(seriesValues({w->lineDiff()}), expected);
}

// The day's protocol design, as the design page saves it: the point names and
// dates running right, then one row per channel of the installed plan with its
// picture or centre carrier and both sound carriers, each running right, one
// column per file.
QByteArray dayDesign(const QVector<QStringList> &plan)
{
    const int channels = int(plan.size()) - 1;
    TStringAlignGrid g(11, 4 + channels);
    g.setDefaultColWidth(50);
    g.setDefaultRowHeight(15);
    TFontRecord font;
    font.setSize(8);
    g.setGridFont(font);
    g.setColWidth(1, 110);
    g.setCell(1, 1, QStringLiteral("Messpunkt"));
    g.setCell(2, 1, QStringLiteral("@I_1_0"));
    g.setCell(1, 2, QStringLiteral("Datum"));
    g.setCell(2, 2, QStringLiteral("@I_1_8"));
    g.setCell(1, 3, QStringLiteral("Kanal"));
    g.setCell(2, 3, QStringLiteral("Bild/Mitte"));
    g.setCell(5, 3, QStringLiteral("Ton 1"));
    g.setCell(8, 3, QStringLiteral("Ton 2"));
    for (int c = 0; c < channels; ++c) {
        g.setCell(1, 4 + c, plan[c + 1][1]);
        g.setCell(2, 4 + c, QStringLiteral("@D_1_%1_2").arg(c));
        g.setCell(5, 4 + c, QStringLiteral("@D_1_%1_3").arg(c));
        g.setCell(8, 4 + c, QStringLiteral("@D_1_%1_4").arg(c));
    }
    return TProtocolDesign::fromGrid(g, kPlanName).toBytes();
}

// What the filled protocol must show in a channel's cell: the level of the
// file's first value at the plan's frequency, "-" without one.
QString protocolLevel(const TMeasFile &file, const QStringList &planRow, int column)
{
    double mhz = 0;
    if (!GermanFormat::toDouble(planRow.value(column), &mhz)) {
        return QStringLiteral("-");
    }
    const int code = int(GermanFormat::roundHalfEven(mhz * 20));
    for (const TMeasValue &v : file.values) {
        if (v.frequency == code) {
            return shownLevel(v);
        }
    }
    return QStringLiteral("-");
}

// The protocol page from the menu: the design opened in the open dialog, the
// three files chosen together, all ticked, "Start Anzeige"; a click on the
// first file shows its header.
void TechnicianDay::protocolOfAllChannels()
{
    folder.write(QStringLiteral("DesignProtokoll/") + kDesignName, dayDesign(plan));
    menu({QStringLiteral("Messwert - Auswertung"), QStringLiteral("Messprotokoll erstellen")});
    ASSERT_TRUE(MainWindow::pagesVisible(*window));
    {
        Person person;
        person.then(openShown(kDesignName));
        click(QStringLiteral("empOpenDesign"));
        ASSERT_EQ(person.stepsLeft(), 0);
    }
    EXPECT_EQ(find<QLabel>(QStringLiteral("empDateiName"))->text(), kDesignName);
    {
        Person person;
        person.then(openFromFolder(kTour, storedNames));
        click(QStringLiteral("empOpenFiles"));
        ASSERT_EQ(person.stepsLeft(), 0);
    }
    auto *files = find<CheckListBox>(QStringLiteral("empListMP"));
    ASSERT_EQ(files->count(), kPointCount);
    click(QStringLiteral("empAllMP"));
    EXPECT_EQ(files->checkedTexts().size(), kPointCount);
    click(QStringLiteral("sgaStartGrapik"));

    auto *page = qobject_cast<TPageErstellMessprotokoll *>(MainWindow::page(*window, QStringLiteral("tbErstellMessprotokoll")));
    ASSERT_NE(page, nullptr);
    const TStringAlignGrid *grid = page->protocol();
    ASSERT_EQ(grid->rowCount(), plan.size() + 3);
    ASSERT_EQ(grid->colCount(), 11);
    // The files as the list shows them: in the order the dialog gave them.
    QVector<TMeasFile> byColumn;
    QVector<int> pointOf;
    for (const QString &shown : files->itemTexts()) {
        for (int p = 0; p < kPointCount; ++p) {
            if (shown.trimmed() == kPoints[p][1]) {
                byColumn << stored(p);
                pointOf << p;
            }
        }
    }
    ASSERT_EQ(byColumn.size(), kPointCount);
    for (int k = 0; k < kPointCount; ++k) {
        EXPECT_EQ(grid->cell(2 + k, 1).trimmed(), kPoints[pointOf[k]][1]);
        EXPECT_EQ(grid->cell(2 + k, 2), orderDate);
    }
    int measured = 0;
    for (int r = 1; r < plan.size(); ++r) {
        const QStringList &row = plan[r];
        const int picture = row.value(2) == QStringLiteral("A") ? 5 : 4;
        const int columns[] = {picture, 6, 7};
        for (int block = 0; block < 3; ++block) {
            for (int k = 0; k < kPointCount; ++k) {
                const QString expected = protocolLevel(byColumn[k], row, columns[block]);
                measured += expected != QStringLiteral("-");
                EXPECT_EQ(grid->cell(2 + 3 * block + k, 3 + r), expected)
                    << row[1].toStdString() << " block " << block << " file " << k;
            }
        }
    }
    // Every channel ordered gives at least its picture or centre carrier.
    EXPECT_GT(measured, kPointCount * (plan.size() - 2));
    savePicture(window.get(), QStringLiteral("day-protocol"));

    // A click on the first file shows its header.
    QListWidget *list = files;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    infoShown.clear();
    for (int i = 1; i <= 10; ++i) {
        infoShown << find<QLineEdit>(QStringLiteral("empEdit%1").arg(i))->text();
    }
    infoFile = pointOf[0];
}

// Each printed row of the protocol found in the PDF's text: its first cell
// begins a line on some page, and the texts of its other cells follow on
// that line and on the lines the column pages continue it with.
void expectEveryRowPrinted(const TStringAlignGrid &grid, const QStringList &pages)
{
    QVector<QStringList> lines;
    for (const QString &page : pages) {
        QStringList pageLines;
        for (const QString &line : page.split(QLatin1Char('\n'))) {
            pageLines << line.simplified();
        }
        lines << pageLines;
    }
    for (int r = 1; r < grid.rowCount(); ++r) {
        const QString label = grid.cell(1, r).simplified();
        QStringList cells;
        for (int c = 2; c < grid.colCount(); ++c) {
            if (!grid.cell(c, r).trimmed().isEmpty()) {
                cells << grid.cell(c, r).simplified();
            }
        }
        if (label.isEmpty()) {
            continue;
        }
        QString printed;
        for (const QStringList &page : lines) {
            for (const QString &line : page) {
                if (line == label || line.startsWith(label + QLatin1Char(' '))) {
                    printed += line.mid(label.size());
                }
            }
        }
        EXPECT_EQ(printed.simplified(), cells.join(QLatin1Char(' '))) << "row " << r << " " << label.toStdString();
    }
}

// The filled protocol saved through the save dialog as .xls (a name typed)
// and as PDF (the proposed name kept); LibreOffice reads the .xls back as
// CSV with every cell as the page shows it, poppler reads every row of the
// PDF.
void TechnicianDay::protocolSavedAsXlsAndPdf()
{
    auto *page = qobject_cast<TPageErstellMessprotokoll *>(MainWindow::page(*window, QStringLiteral("tbErstellMessprotokoll")));
    ASSERT_NE(page, nullptr);
    const TStringAlignGrid &grid = *page->protocol();
    {
        Person person;
        person.then([](QWidget *dialog) {
            QLineEdit *name = fieldLabelled(dialog, QStringLiteral("Dateiname:"));
            ASSERT_NE(name, nullptr);
            typeInto(name, QStringLiteral("Tagesprotokoll"));
            savePicture(dialog, QStringLiteral("day-save-dialog"));
            ASSERT_TRUE(clickButton(dialog, QStringLiteral("Speichern")));
        });
        click(QStringLiteral("Speichern1"));
        ASSERT_EQ(person.stepsLeft(), 0);
    }
    const QString xls = folder.file(QStringLiteral("Messdaten/Tagesprotokoll.xls"));
    ASSERT_TRUE(QFile::exists(xls));

    QString proposed;
    {
        Person person;
        person.then([&proposed](QWidget *dialog) {
            QLineEdit *name = fieldLabelled(dialog, QStringLiteral("Dateiname:"));
            ASSERT_NE(name, nullptr);
            proposed = name->text();
            ASSERT_TRUE(clickButton(dialog, QStringLiteral("Speichern")));
        });
        click(QStringLiteral("SpeichernPDF1"));
        ASSERT_EQ(person.stepsLeft(), 0);
    }
    EXPECT_EQ(proposed, QStringLiteral("Alle Kanäle.pdf"));
    const QString pdf = folder.file(QStringLiteral("Messdaten/Alle Kanäle.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    const QStringList pages = PdfCheck::pageTexts(pdf);
    EXPECT_GT(pages.size(), 1);
    expectEveryRowPrinted(grid, pages);

    QString why;
    const std::optional<QVector<QStringList>> read = XlsReadBack::rows(xls, &why);
    ASSERT_TRUE(read) << why.toStdString();
    const QVector<QStringList> &rows = *read;
    ASSERT_EQ(rows.size(), grid.rowCount());
    for (int r = 0; r < grid.rowCount(); ++r) {
        for (int c = 0; c < grid.colCount(); ++c) {
            EXPECT_EQ(rows[r].value(c), grid.cell(c, r)) << "cell " << c << "," << r;
        }
    }
}

// The planning tool's workbook for the day: computed levels of the three
// points at four frequencies, in dbµV/m.
FlatWorkbook planningWorkbook()
{
    FlatWorkbook book;
    book.sheet(QStringLiteral("Feldstärken")).text(QStringLiteral("A1"), QStringLiteral("RFP Export Freiburg"));
    book.text(QStringLiteral("B4"), QStringLiteral("Name"));
    const char *headers[] = {"E21 F:471.25 MHz PAL BG R:3.5 dB (in dbµV/m)", "DVB-T K21 F:474.00 MHz DVB-T R:0 dB (in dbµV/m)",
                             "E5 F:175.25 MHz PAL BG R:2 dB (in dbµV/m)", "X F:900.00 MHz GSM R:0 dB (in dbµV/m)"};
    for (int c = 0; c < 4; ++c) {
        book.text(SpreadsheetApp::columnLetters(3 + c) + QStringLiteral("4"), QString::fromUtf8(headers[c]));
    }
    for (int p = 0; p < kPointCount; ++p) {
        const QString row = QString::number(6 + p);
        book.text(QStringLiteral("B") + row, kPoints[p][1]);
        for (int c = 0; c < 4; ++c) {
            book.number(SpreadsheetApp::columnLetters(3 + c) + row, 40.25 + 10 * p + 2.5 * c, 2);
        }
    }
    return book;
}

// The planning-tool import page: the workbook opened in the open dialog, the
// point list and the plan to match, every point and frequency, the names by
// point name, "Import" into the proposed folder taken as it is. The files
// are read back with the program's reader.
void TechnicianDay::planningToolImport()
{
    const QString book = folder.file(QStringLiteral("Messdaten/RFP Export Freiburg.xls"));
    const QString made = makeWorkbooks({{book, planningWorkbook()}});
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();

    menu({QStringLiteral("Messwert - Erfassung"), QStringLiteral("RFP - berechnete Werte importieren")});
    auto *points = find<CheckListBox>(QStringLiteral("imprfpListMP"));
    auto *freqs = find<CheckListBox>(QStringLiteral("imprfpListFreq"));
    {
        Person person;
        person.then(openShown(QStringLiteral("RFP Export Freiburg.xls")));
        click(QStringLiteral("RxSpeedButton6"));
        ASSERT_EQ(person.stepsLeft(), 0);
    }
    // The office reads in the background; the page waits meanwhile.
    ASSERT_TRUE(waitFor([&] { return points->count() == kPointCount; }, 90000));
    ASSERT_TRUE(waitFor([&] { return MainWindow::page(*window, QStringLiteral("tbImportRFPWerte"))->isEnabled(); }, 30000));
    EXPECT_EQ(freqs->itemTexts(), (QStringList{"471,25", "474,00", "175,25", "900,00"}));
    {
        Person person;
        person.then(openShown(kListName));
        click(QStringLiteral("imprfpOpenMesspunkt"));
        ASSERT_EQ(person.stepsLeft(), 0);
    }
    {
        Person person;
        person.then(openShown(kPlanName));
        click(QStringLiteral("imprfpOpenKanal"));
        ASSERT_EQ(person.stepsLeft(), 0);
    }
    EXPECT_EQ(find<QLabel>(QStringLiteral("imprfpLabelKanal"))->text(), kPlanName);
    for (const char *box : {"imprfpRGmesspunkt", "imprfpRGkanal", "imprfpCBallMP", "imprfpCBallFreq"}) {
        click(QLatin1String(box));
    }
    ASSERT_TRUE(UserActions::tick(find<CheckListBox>(QStringLiteral("imprfpCBdateiName")), QStringLiteral("Messpunktnamen")));

    const QString proposed = folder.file(QStringLiteral("Messdaten/RFP_DatenImport"));
    QString lookIn;
    Person person;
    person.then([&lookIn](QWidget *dialog) {
        if (QComboBox *combo = comboLabelled(dialog, QStringLiteral("Suchen in:"))) {
            lookIn = combo->currentText();
        }
        ASSERT_TRUE(clickButton(dialog, QStringLiteral("Auswählen")));
    });
    click(QStringLiteral("VrShadowButton1"));
    ASSERT_EQ(person.stepsLeft(), 0);
    EXPECT_EQ(QDir::cleanPath(QDir::fromNativeSeparators(lookIn)), QDir::cleanPath(proposed));
    EXPECT_EQ(find<QProgressBar>(QStringLiteral("imprfpProgress"))->value(), kPointCount);

    // A frequency goes to the first channel of the plan that holds it: 471,25
    // and 474,00 MHz to E21 (before "DVB-T K21" of the same band), 175,25 MHz
    // to E5; 900 MHz lies in none.
    int e21Row = 0, e5Row = 0;
    for (int r = 1; r < plan.size(); ++r) {
        e21Row = plan[r][1] == QStringLiteral("E21") && !e21Row ? r : e21Row;
        e5Row = plan[r][1] == QStringLiteral("E5") && !e5Row ? r : e5Row;
    }
    const int rows[] = {e21Row, e21Row, e5Row, 255};
    const std::uint16_t codes[] = {9425, 9480, 3505, 18000};
    for (int p = 0; p < kPointCount; ++p) {
        SCOPED_TRACE(kPoints[p][1].toStdString());
        TMeasFile file;
        ASSERT_EQ(MFFM::ReadWholeMeasFile(proposed + QStringLiteral("/RFP_") + kPoints[p][1] + QStringLiteral(".mwd"), file),
                  MFFM::ReadResult::Ok);
        EXPECT_EQ(file.header.shownText(TMeasHeader::Text::Name), kPoints[p][1]);
        EXPECT_EQ(file.header.shownText(TMeasHeader::Text::Street), kPoints[p][2]);
        EXPECT_EQ(file.header.shownText(TMeasHeader::Text::LastName), kPoints[p][9]);
        EXPECT_EQ(file.header.shownText(TMeasHeader::Text::PlanName), kPlanName);
        EXPECT_EQ(file.header.storedLevelUnit(), 2);
        ASSERT_EQ(file.values.size(), 4);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(file.values[c].frequency, codes[c]);
            EXPECT_EQ(file.values[c].level, GermanFormat::roundHalfEven((40.25 + 10 * p + 2.5 * c) * 10));
            EXPECT_EQ(file.values[c].channelRow, rows[c]);
        }
    }
}

// The command line over the stored files says what the windows showed: the
// header the protocol page showed, the graph's read-out, the table's rows.
void TechnicianDay::commandLineAgrees()
{
    const CliRun info = cli({QStringLiteral("info"), QStringLiteral("--json"), storedPath(infoFile)});
    ASSERT_EQ(info.exit, 0) << info.err.toStdString();
    const QJsonObject header = QJsonDocument::fromJson(info.out.toUtf8()).array().at(0).toObject();
    const char *keys[] = {"messpunkt", "datum", "vorname", "nachname", "strasse", "hausnummer", "wohnung", "plz", "ort",
                          "bemerkung"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(header.value(QLatin1String(keys[i])).toString(), infoShown[i]) << keys[i];
    }

    const QString planPath = folder.file(QStringLiteral("Kanaleinteilung/") + kPlanName);
    const auto exported = [&](int point) {
        const CliRun run = cli({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("json"),
                                QStringLiteral("--plan"), planPath, storedPath(point)});
        EXPECT_EQ(run.exit, 0) << run.err.toStdString();
        // channel, carrier, frequency and level as the windows show them
        QVector<QStringList> rows;
        for (const QJsonValue &v : QJsonDocument::fromJson(run.out.toUtf8()).array()) {
            const QJsonObject o = v.toObject();
            rows.append({o.value(QStringLiteral("kanal")).toString(), o.value(QStringLiteral("traeger")).toString(),
                         GermanFormat::fixed(o.value(QStringLiteral("frequenz_mhz")).toDouble(), 2),
                         QString::number(GermanFormat::divRoundHalfAway(
                             qint64(std::llround(o.value(QStringLiteral("pegel")).toDouble() * 10)), 10))});
        }
        return rows;
    };
    const QVector<QStringList> first = exported(0);
    EXPECT_TRUE(first.contains(QStringList{graphReadout[0], QStringLiteral("Bildtraeger"), graphReadout[1], graphReadout[2]}))
        << graphReadout.join(QLatin1Char(' ')).toStdString();
    QVector<QStringList> carriers;
    for (const QStringList &row : exported(1)) {
        if (row[1] != QStringLiteral("-")) { // "-": a value at no carrier
            carriers << row;
        }
    }
    EXPECT_EQ(carriers, tableRows);
}

} // namespace

TEST_F(TechnicianDay, FromThePointListToThePlanningToolImport)
{
    ASSERT_NO_FATAL_FAILURE(createPointList());
    ASSERT_NO_FATAL_FAILURE(orderOnTheCard());
    ASSERT_NO_FATAL_FAILURE(meterMeasures());
    ASSERT_NO_FATAL_FAILURE(downloadIntoExistingFolder());
    ASSERT_NO_FATAL_FAILURE(graphOfTheFirstPoint());
    ASSERT_NO_FATAL_FAILURE(tableOfTheSecondPoint());
    ASSERT_NO_FATAL_FAILURE(comparisonOfTheFirstTwoPoints());
    ASSERT_NO_FATAL_FAILURE(protocolOfAllChannels());
    ASSERT_NO_FATAL_FAILURE(protocolSavedAsXlsAndPdf());
    ASSERT_NO_FATAL_FAILURE(planningToolImport());
    ASSERT_NO_FATAL_FAILURE(commandLineAgrees());
}
