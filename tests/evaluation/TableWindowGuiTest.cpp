// The table window as a person uses it: from the menu, opening files (and
// every reason a file is refused), choosing values, "Start Anzeige", editing
// header cells, saving as .xls, the preview with "Zurück".
#include "evaluation/Daten_unit.h"

#include "common/LeBytes.h"
#include "common/Win1252.h"
#include "evaluation/core/TableSheet.h"
#include "protocols/core/PrintLayout.h"
#include "support/MainWindow.h"
#include "ui/CheckListBox.h"
#include "ui/MainWindowServices.h"
#include "ui/PrintPainter.h"
#include "ui/RadioGroup.h"
#include "ui/SpinEdit.h"
#include "ui/StringGrid.h"
#include "ui/WindowPrinting.h"

#include "support/EvalFixtures.h"
#include "support/PdfCheck.h"
#include "support/PrintFixtures.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"
#include "support/WidgetFinders.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace EvalFixtures;

namespace {

using WidgetFinders::child;

// The text cells of a written .xls file: (row, col) → text.
QMap<QPair<int, int>, QString> xlsLabels(const QByteArray &file)
{
    // Walks the file as a chain of records. Each record is a 4-byte header (a 16-bit little-endian
    // id, then a 16-bit body length) followed by its body. Only records with id 0x0004 are kept,
    // as text cells; every other record is skipped by its length alone.
    QMap<QPair<int, int>, QString> out;
    qsizetype at = 0;
    // A trailing fragment shorter than a header ends the walk without a failure.
    while (LeBytes::fits(file, at, 4)) {
        const int id = LeBytes::u16(file, at);
        const int len = LeBytes::u16(file, at + 2);
        // A body that claims more bytes than remain fails the test and stops the walk; the cells
        // found so far are still returned.
        if (!LeBytes::fits(file, at + 4, len)) {
            ADD_FAILURE() << "record runs past the end at " << at;
            break;
        }
        // Bodies shorter than 8 bytes are ignored, so the reads of row, column and the length byte
        // at offset 7 stay inside the body.
        if (id == 0x0004 && len >= 8) {
            const QByteArray body = file.mid(at + 4, len);
            // The key is (row, column) from the first two 16-bit fields, the reverse of the
            // table's cell(col, row) order. The text length comes from byte 7, and mid() clamps it
            // to the body. Example: a body starting 02 00 01 00, with 7 at offset 7 and "Rathaus"
            // after it, gives out[{2, 1}] == "Rathaus".
            out[{LeBytes::u16(body, 0), LeBytes::u16(body, 2)}] = Win1252::decode(body.mid(8, LeBytes::u8(body, 7)));
        }
        // Moves past header and body whatever the id was, so other records are passed over unread.
        at += 4 + len;
    }
    return out;
}

class TableWindow : public ::testing::Test
{
public:
    // The frame is shown and must become the active window before any test clicks or types, since
    // mouse and key events go to the active window.
    TableWindow()
    {
        frame.resize(1200, 900);
        frame.show();
        frame.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
    }

    // Full path of a measurement file in the test folder's Messdaten directory.
    QString mwd(const QString &name) const { return folder.file(QStringLiteral("Messdaten/") + name); }

    // "In Tabellen - Form" → "Neues Fenster".
    TFormDaten *newWindow()
    {
        // The action is found by its object name. The new child is whatever sub-window is active
        // afterwards, and the cast yields null if that widget is no TFormDaten.
        frame.findChild<QAction *>(QStringLiteral("NeuesFenster2"))->trigger();
        QMdiSubWindow *sub = MainWindow::mdiArea(frame)->activeSubWindow();
        EXPECT_NE(sub, nullptr);
        return sub ? qobject_cast<TFormDaten *>(sub->widget()) : nullptr;
    }
    // "Öffnen" with `path` chosen in the dialog, then `plan` in the plan
    // dialog when one is given (an empty one cancels it).
    void open(TFormDaten *w, const QString &path, std::optional<QString> plan = std::nullopt)
    {
        // Answers are queued in the order the dialogs come up, file first and plan second. They
        // must be queued before the click, because the dialogs are asked during it.
        prompter.chooseFile(path);
        if (plan) {
            prompter.chooseFile(*plan);
        }
        QTest::mouseClick(w->findChild<QToolButton *>(QStringLiteral("Dateioeffnen1")), Qt::LeftButton);
    }
    static QString page(TFormDaten *w)
    {
        // The stacked widget is found as the parent of the SeiteStart page, so this relies on
        // SeiteStart being one of its pages. The result is the object name of whichever page is
        // current.
        auto *pages = child<QWidget>(w, "SeiteStart")->parentWidget();
        return static_cast<QStackedWidget *>(pages)->currentWidget()->objectName();
    }
    static QStringList rowTexts(TFormDaten *w, int row)
    {
        QStringList out;
        // Reads across the columns of one row; cell() takes the column first.
        for (int c = 0; c < w->table().colCount(); ++c) {
            out << w->table().cell(c, row);
        }
        return out;
    }
    static void start(TFormDaten *w)
    {
        // "Start Anzeige" rebuilds the table from the current choices; tests click it again to see
        // a changed choice, as the unit check below shows.
        QTest::mouseClick(child<QPushButton>(w, "sgaStartGrapik"), Qt::LeftButton);
    }

    TestFolder folder;
    ScriptedPrompter prompter;
    // The plans are there before the main window loads its default plan.
    struct Plans
    {
        // Installs the default plan and adds klein.dat, the small plan that files naming
        // "klein.dat" resolve to and that the plan dialog can pick.
        explicit Plans(const TestFolder &folder)
        {
            folder.installDefaultPlan();
            writePlan(folder.file(QStringLiteral("Kanaleinteilung/klein.dat")), smallPlan());
        }
    } plans{folder};
    // Declared after folder and plans, so member initialization creates the main window only once
    // both plan files exist. frame is a reference into it and must be declared after it.
    const std::unique_ptr<QMainWindow> frameWindow = MainWindow::create();
    QMainWindow &frame = *frameWindow;
};

} // namespace

TEST_F(TableWindow, MenuOpensAnEmptyChildOnItsStartPage)
{
    TFormDaten *w = newWindow();
    ASSERT_NE(w, nullptr);
    // Opening a child from the menu hides the main window's pages.
    EXPECT_FALSE(MainWindow::pagesVisible(frame));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tabellarische Auswertung"));
    EXPECT_EQ(page(w), QStringLiteral("SeiteStart"));
    EXPECT_TRUE(child<QWidget>(w, "SeiteStart")->isVisible());
    EXPECT_FALSE(child<QPushButton>(w, "btnZurueckReload")->isVisible());
    EXPECT_TRUE(child<QToolButton>(w, "Dateioeffnen1")->isEnabled());
    EXPECT_EQ(child<QToolButton>(w, "Speichern1")->text(), QStringLiteral("Speichern als Excel - Datei"));
    EXPECT_EQ(child<QToolButton>(w, "Drucken1")->text(), QStringLiteral("Drucken"));
    EXPECT_TRUE(child<QToolButton>(w, "Drucken1")->isEnabled());
    EXPECT_GE(child<QLabel>(w, "FD_DateiName")->width(), 170) << "at least as wide as it was; more where there is room";
    auto *grid = child<StringGrid>(w, "SortGrid");
    EXPECT_EQ(grid->columnWidth(0), 100);
    // Five columns and no fixed rows or columns before any file is loaded.
    EXPECT_EQ(w->table().colCount(), 5);
    EXPECT_EQ(w->table().fixedRows(), 0);
    EXPECT_EQ(w->table().fixedCols(), 0);
    EXPECT_FALSE(grid->horizontalHeader()->sectionsMovable());
    EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);

    // A cancelled "Öffnen" changes nothing.
    prompter.cancelFileDialog();
    // With the dialog cancelled, the page stays SeiteStart and no message is shown. Exactly one
    // dialog is recorded, with its filter and its start folder.
    QTest::mouseClick(child<QToolButton>(w, "Dateioeffnen1"), Qt::LeftButton);
    EXPECT_EQ(page(w), QStringLiteral("SeiteStart"));
    ASSERT_EQ(prompter.dialogs().size(), 1);
    EXPECT_EQ(prompter.dialogs()[0].filter, QStringLiteral("Messwert - Datei(.mwd)|*.mwd"));
    EXPECT_EQ(prompter.dialogs()[0].initialDir, folder.path() + QStringLiteral("Messdaten"));
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(TableWindow, RefusedFilesLeaveTheWindowAsItWas)
{
    TFormDaten *w = newWindow();
    // A fresh window stays on its start page.
    folder.write(QStringLiteral("Messdaten/leer.mwd"), QByteArray(512, ' '));
    // A file of 512 spaces is refused with one message, and the window keeps its start page and
    // its empty file name.
    open(w, mwd("leer.mwd"));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Die Messwertdatei konnte nicht geöffnet werden")});
    EXPECT_EQ(page(w), QStringLiteral("SeiteStart"));
    EXPECT_TRUE(child<QLabel>(w, "FD_DateiName")->text().isEmpty());

    write(mwd("gut.mwd"), Head{}, {{470, 60}, {474, 61}});
    open(w, mwd("gut.mwd"));
    // All frequencies are chosen and shown: 11 header rows plus the two values of gut.mwd give the
    // 13 rows kept as the baseline.
    child<QCheckBox>(w, "sgaBFcbAllFreq")->click();
    start(w);
    QVector<QStringList> before;
    for (int r = 0; r < w->table().rowCount(); ++r) {
        before << w->table().rowCells(r);
    }
    ASSERT_EQ(before.size(), 13);

    const QByteArray good = folder.read(QStringLiteral("Messdaten/gut.mwd"));
    // Each variant is a copy of gut.mwd with one byte changed, written in the folder root, so the
    // refusal in its case can come only from that byte.
    const auto variant = [&](const char *name, int offset, char value) {
        QByteArray b = good;
        b[offset] = value;
        folder.write(QLatin1String(name), b);
        return folder.file(QLatin1String(name));
    };
    Head noPlan;
    noPlan.plan = QStringLiteral("fehlt.dat");
    // A file whose plan, fehlt.dat, does not exist; the empty plan answer queued in the loop
    // cancels the plan dialog, which gives the two messages of its case.
    write(mwd("ohneplan.mwd"), noPlan, {{470, 60, 0, 1}});
    const struct {
        QString path;
        QStringList messages;
        bool planDialog;
    } cases[] = {
        {mwd("leer.mwd"), {"Die Messwertdatei konnte nicht geöffnet werden"}, false},
        {variant("v2.mwd", 0, 2),
         {"Fehler: Diese Fileversion kann nicht mit diesem Programm ausgewertet werden!! --> Abbruch"}, false},
        {variant("qdr.mwd", 461, 2), {"Abbruch: Diese Messwertdatei ist nicht für das LVX 22 gedacht!!"}, false},
        {variant("mode5.mwd", 468, 5), {"Abbruch: Diese Messwertdatei wird nicht unterstützt!!"}, false},
        {variant("unit9.mwd", 466, 9), {"Abbruch: Diese Messwertdatei wird nicht unterstützt!!"}, false},
        {mwd("ohneplan.mwd"),
         {QStringLiteral("Die Kanaleinteilung ") + folder.path() + "Kanaleinteilung/fehlt.dat existiert nicht im Standardpfad!",
          "Die Messwertdatei konnte nicht weiter ausgelesen werden, weil die Kanaleinteilung fehlt"},
         true},
    };
    // Each refused file must leave everything from gut.mwd in place: file name, page, the two
    // frequencies, every table row and the state's path.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Clears the recorded texts so that each case is compared only with its own messages.
        prompter.clear();
        // An empty plan answer is queued only for the case that asks for a plan; the others get no
        // second answer.
        open(w, c.path, c.planDialog ? std::optional<QString>(QString()) : std::nullopt);
        EXPECT_EQ(prompter.texts(), c.messages);
        EXPECT_EQ(child<QLabel>(w, "FD_DateiName")->text(), QStringLiteral("gut.mwd"));
        EXPECT_EQ(page(w), QStringLiteral("sgaSeiteLVX"));
        EXPECT_TRUE(child<QWidget>(w, "GCseiteBF")->isVisible());
        EXPECT_EQ(child<CheckListBox>(w, "sgaBFclFreq")->count(), 2);
        ASSERT_EQ(w->table().rowCount(), before.size());
        for (int r = 0; r < before.size(); ++r) {
            EXPECT_EQ(w->table().rowCells(r), before[r]) << r;
        }
        EXPECT_EQ(w->state()->path, mwd("gut.mwd"));
    }
}

TEST_F(TableWindow, MissingPlanChosenInTheDialog)
{
    TFormDaten *w = newWindow();
    Head h;
    h.plan = QStringLiteral("anders.dat");
    write(mwd("k.mwd"), h, {{471.25, 60, -3, 1}, {474, 45, 1, 2}});
    // anders.dat is not in the plan folder, so after the message the plan dialog is answered with
    // klein.dat, which is then loaded in its place.
    open(w, mwd("k.mwd"), folder.file(QStringLiteral("Kanaleinteilung/klein.dat")));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Die Kanaleinteilung ") + folder.path()
                                            + "Kanaleinteilung/anders.dat existiert nicht im Standardpfad!"});
    // The plan label shows the full path of the chosen plan, not only its file name.
    EXPECT_EQ(child<QLabel>(w, "slwName_KE")->text(), folder.file(QStringLiteral("Kanaleinteilung/klein.dat")));
    EXPECT_TRUE(child<QWidget>(w, "sgaGroupKE")->isVisible());
    EXPECT_TRUE(child<QWidget>(w, "GCseiteKS")->isVisible());
    EXPECT_EQ(child<CheckListBox>(w, "sgaCLkanalNamen")->itemTexts(), (QStringList{"E21", "DVB-T K21"}));
    EXPECT_EQ(w->planTable().rowCount(), smallPlan().size());
    EXPECT_EQ(w->planTable().cell(1, 2), QStringLiteral("DVB-T K21"));
}

TEST_F(TableWindow, StartAnzeigePerPageAndTheUnitAtTheNextStart)
{
    TFormDaten *w = newWindow();
    Head h;
    h.plan = QStringLiteral("klein.dat");
    write(mwd("k21.mwd"), h, {{471.25, 60, -3, 1}, {476.75, 55, -3, 1}, {474, 45, 1, 2}});
    open(w, mwd("k21.mwd"));
    ASSERT_TRUE(prompter.texts().isEmpty());
    // Opening alone fills 7 rows; the value rows come only with "Start Anzeige".
    EXPECT_EQ(w->table().rowCount(), 7);
    EXPECT_EQ(child<QCheckBox>(w, "sgaCBgesKanal")->text(), QStringLiteral("ges. Kanal mit "));
    auto *units = child<RadioGroup>(w, "rgMasseinheit1");
    EXPECT_EQ(units->items(), (QStringList{"dbµV", "dbmV"}));
    EXPECT_EQ(units->itemIndex(), 0);

    // Names only: the message, four rows holding "Kanalname".
    child<QCheckBox>(w, "sgaCBalleNamen")->click();
    // With only names chosen, the message is shown and the table ends after its 11 header rows,
    // row 9 naming the one column.
    start(w);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Fehler: Sie haben keine Frequenz ausgewählt!!")});
    EXPECT_EQ(w->table().rowCount(), 11);
    EXPECT_EQ(rowTexts(w, 9), (QStringList{"Kanalname", "", "", "", ""}));

    child<QCheckBox>(w, "sgaCBbildMitte")->click();
    child<QCheckBox>(w, "sgaCBtontraeger")->click();
    start(w);
    // Picture and sound carriers are chosen: 11 header rows plus one row per carrier, three in
    // all, make 14.
    ASSERT_EQ(w->table().rowCount(), 14);
    EXPECT_EQ(rowTexts(w, 9), (QStringList{"Kanalname", "Träger", "Frequenz in", "Messwert in", ""}));
    EXPECT_EQ(rowTexts(w, 10), (QStringList{"", "", "MHz", "dbµV", ""}));
    // The shown level is the written level plus the third field: 60 + (-3) = 57, 55 + (-3) = 52
    // and 45 + 1 = 46. Frequencies show with a comma and two decimals.
    EXPECT_EQ(rowTexts(w, 11), (QStringList{"E21", "Bildtraeger", "471,25", "57", ""}));
    EXPECT_EQ(rowTexts(w, 12), (QStringList{"E21", "Tontraeger1", "476,75", "52", ""}));
    EXPECT_EQ(rowTexts(w, 13), (QStringList{"DVB-T K21", "Mittenfrequenz", "474,00", "46", ""}));

    // A new unit shows at the next "Start Anzeige" only.
    units->findChildren<QRadioButton *>().at(1)->click();
    // The unit is chosen at once, yet the shown value stays 57 until the next start.
    EXPECT_EQ(units->selectedText(), QStringLiteral("dbmV"));
    EXPECT_EQ(rowTexts(w, 11)[3], QStringLiteral("57"));
    start(w);
    EXPECT_EQ(rowTexts(w, 10), (QStringList{"", "", "MHz", "dbmV", ""}));
    // In dbmV the same value shows 60 lower, since 57 dBµV - 60 = -3 dBmV, and the unit row says
    // dbmV.
    EXPECT_EQ(rowTexts(w, 11)[3], QStringLiteral("-3"));

    // Whole channels.
    child<QCheckBox>(w, "sgaCBgesKanal")->click();
    // Whole channels exclude the carrier choice, so the carrier box is disabled.
    EXPECT_FALSE(child<QCheckBox>(w, "sgaCBbildMitte")->isEnabled());
    start(w);
    // Whole-channel rows drop the carrier column and leave three headed columns; the row count
    // stays 14.
    EXPECT_EQ(rowTexts(w, 9), (QStringList{"Kanalname", "Frequenz in", "Messwert in", "", ""}));
    EXPECT_EQ(w->table().rowCount(), 14);

    // Re-opening unchecks the whole-channel box and the carriers.
    open(w, mwd("k21.mwd"));
    // Re-opening the same file resets the choices and goes back to the 7 rows of an opened file
    // before any start.
    EXPECT_FALSE(child<QCheckBox>(w, "sgaCBgesKanal")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(w, "sgaCBbildMitte")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(w, "sgaCBbildMitte")->isEnabled());
    EXPECT_EQ(w->table().rowCount(), 7);

    // A scan without plan: five rows from 470,00 to 471,00.
    writeScan(mwd("scan.mwd"), 9300, 9500, 5);
    // A scan has no plan, so the scan-frequency page shows and the plan group is hidden.
    open(w, mwd("scan.mwd"));
    EXPECT_TRUE(child<QWidget>(w, "GCseiteSF")->isVisible());
    EXPECT_FALSE(child<QWidget>(w, "sgaGroupKE")->isVisible());
    // The range 470,0 to 471,0 in the scan's 0,25 MHz steps gives five values, so 11 + 5 = 16
    // rows.
    child<SpinEdit>(w, "sgaSFminFreq")->setValue(470.0);
    child<SpinEdit>(w, "sgaSFmaxFreq")->setValue(471.0);
    start(w);
    ASSERT_EQ(w->table().rowCount(), 16);
    EXPECT_EQ(rowTexts(w, 9), (QStringList{"Frequenz in", "Messwert in", "", "", ""}));
    QStringList freqs;
    for (int r = 11; r < 16; ++r) {
        freqs << w->table().cell(0, r);
    }
    EXPECT_EQ(freqs, (QStringList{"470,00", "470,25", "470,50", "470,75", "471,00"}));
}

TEST_F(TableWindow, OnlyTheHeaderCellsCanBeEditedAndTheEditIsSaved)
{
    TFormDaten *w = newWindow();
    write(mwd("punkt.mwd"), Head{}, {{470, 60}, {474, 61.5}});
    open(w, mwd("punkt.mwd"));
    child<QCheckBox>(w, "sgaBFcbAllFreq")->click();
    start(w);
    auto *grid = child<StringGrid>(w, "SortGrid");
    // The grid needs focus so that the editor opened by the first key takes the focus and becomes
    // the target of the keys that follow.
    grid->setFocus();

    // Selects the cell and types as a person does: the first key starts the
    // editor, the others go to it, Return ends it. Characters are sent as key
    // texts, so that any character can be typed.
    const auto typeInto = [&](int col, int row, const QString &text, bool finish = true) {
        // selectCell takes the column first, like table().cell().
        grid->selectCell(col, row);
        QWidget *target = grid;
        for (const QChar ch : text) {
            // Key code 0 with only a text, so characters without a key of their own, such as Ω or
            // €, can still be sent.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &press);
            // Once the first key has opened an editor, the focused widget is that editor, and the
            // remaining characters go to it instead of the grid.
            if (grid->isEditing() && QApplication::focusWidget()) {
                target = QApplication::focusWidget();
            }
        }
        if (finish) {
            QTest::keyClick(target, Qt::Key_Return);
            QCoreApplication::processEvents(); // the editor hands its text over queued
        }
    };
    // "MP - Name:" cannot be typed into, the name beside it can.
    typeInto(0, 2, QStringLiteral("X"));
    // Selecting a label cell makes cellsEditable() false, so the typed X is dropped and the label
    // stays.
    EXPECT_FALSE(grid->cellsEditable());
    EXPECT_EQ(w->table().cell(0, 2), QStringLiteral("MP - Name:"));
    typeInto(1, 2, QStringLiteral("Rathaus"));
    EXPECT_TRUE(grid->cellsEditable());
    EXPECT_EQ(w->table().cell(1, 2), QStringLiteral("Rathaus"));
    // Value rows stay as they are.
    typeInto(1, 11, QStringLiteral("99"));
    // Row 11 is the first value row; typing does not change its level 60 from punkt.mwd.
    EXPECT_EQ(w->table().cell(1, 11), QStringLiteral("60"));
    // Characters an ANSI file cannot hold are refused while typing.
    typeInto(3, 6, QStringLiteral("5Ω €"));
    // Ω is not in Windows-1252 and is dropped as it is typed; the space and € are in it, and they
    // stay.
    EXPECT_EQ(w->table().cell(3, 6), QStringLiteral("5 €"));

    // An editor left open when another cell is chosen keeps its text there.
    typeInto(4, 6, QStringLiteral("Keller"), false);
    // Choosing another cell commits the open editor into the cell it was opened on, (4, 6), not
    // into the newly current one.
    grid->selectCell(1, 4);
    EXPECT_EQ(w->table().currentRow(), 4);
    EXPECT_EQ(w->table().currentCol(), 1);
    EXPECT_EQ(w->table().cell(4, 6), QStringLiteral("Keller"));

    // A column made wider stays wide through the next edit and "Start Anzeige".
    grid->setColumnWidth(1, 160);
    // The width of 160 set by hand must survive the edit. columnWidths() reports all five columns,
    // and rowHeights() gives one height of 18 per table row.
    typeInto(1, 3, QStringLiteral("Markt"));
    EXPECT_EQ(grid->columnWidth(1), 160);
    EXPECT_EQ(w->columnWidths(), (QList<int>{100, 160, 100, 100, 100}));
    EXPECT_EQ(w->rowHeights().size(), w->table().rowCount());
    EXPECT_EQ(w->rowHeights().first(), 18);

    // Saved as .xls under the proposed name; the edited cells are in it. An
    // editor still open when saving gives its text to the table.
    typeInto(1, 5, QStringLiteral("Erika"), false);
    // The editor is still open when Speichern1 is clicked; its text Erika must reach the file at
    // (5, 1).
    ASSERT_TRUE(grid->isEditing());
    prompter.chooseFile(mwd("punkt.xls"));
    QTest::mouseClick(child<QToolButton>(w, "Speichern1"), Qt::LeftButton);
    ASSERT_FALSE(prompter.dialogs().isEmpty());
    // The dialog proposes the measurement file's name, punkt.mwd, while the answer chosen is
    // punkt.xls.
    EXPECT_EQ(prompter.dialogs().last().fileName, QStringLiteral("punkt.mwd"));
    EXPECT_EQ(prompter.dialogs().last().filter, QStringLiteral("Excel-Datei(*.xls) | *.xls"));
    EXPECT_EQ(prompter.dialogs().last().initialDir, folder.path() + QStringLiteral("Messdaten"));
    // Keys are (row, column), so the table's cell(1, 2) is cells.value({2, 1}).
    const auto cells = xlsLabels(folder.read(QStringLiteral("Messdaten/punkt.xls")));
    EXPECT_EQ(cells.value({2, 1}), QStringLiteral("Rathaus"));
    EXPECT_EQ(cells.value({3, 1}), QStringLiteral("Markt"));
    EXPECT_EQ(cells.value({5, 1}), QStringLiteral("Erika"));
    EXPECT_EQ(cells.value({6, 3}), QStringLiteral("5 €"));
    EXPECT_EQ(cells.value({2, 0}), QStringLiteral("MP - Name:"));
    EXPECT_EQ(cells.value({11, 0}), QStringLiteral("470,00"));
    // The value 61,5 written to punkt.mwd shows rounded to 62 in the second value row.
    EXPECT_EQ(cells.value({12, 1}), QStringLiteral("62"));
    // Every table cell, empty ones too, is written as a text cell, giving rowCount() × 5 entries.
    EXPECT_EQ(cells.size(), w->table().rowCount() * 5);
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(TableWindow, PreviewLoadsAtOnceAndComesBackToItsPage)
{
    write(mwd("vorschau.mwd"), Head{}, {{470, 60}});
    frame.findChild<QAction *>(QStringLiteral("EledigteAuftrgevonMMCherunterladen1"))->trigger();
    // The preview opens the file at once and is given tbReloadGM, the main-window page that Zurück
    // returns to.
    QWidget *opened = MainWindow::services(frame).openPreview(MainWindowServices::WindowKind::Table, mwd("vorschau.mwd"),
                                                    QStringLiteral("tbReloadGM"));
    auto *w = qobject_cast<TFormDaten *>(opened);
    ASSERT_NE(w, nullptr);
    // While the preview is shown, the main window's pages are hidden and Zurück is visible.
    EXPECT_FALSE(MainWindow::pagesVisible(frame));
    EXPECT_EQ(page(w), QStringLiteral("sgaSeiteLVX"));
    EXPECT_EQ(child<QLabel>(w, "FD_DateiName")->text(), QStringLiteral("vorschau.mwd"));
    auto *back = child<QPushButton>(w, "btnZurueckReload");
    EXPECT_TRUE(back->isVisible());
    EXPECT_EQ(w->table().cell(1, 0), QStringLiteral("Messwertprotokoll"));

    // Zurück shows the pages again with tbReloadGM current and hides itself, without closing the
    // table window.
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_TRUE(MainWindow::pagesVisible(frame));
    EXPECT_EQ(MainWindow::pageControl(frame)->currentWidget()->objectName(), QStringLiteral("tbReloadGM"));
    EXPECT_FALSE(back->isVisible());
    EXPECT_EQ(MainWindow::mdiArea(frame)->subWindowList().size(), 1); // the window stays open

    // A preview of a file that is refused stays on its start page.
    prompter.clear();
    // fehlt.mwd was never written, so opening fails with the open message; a window is still
    // returned, on SeiteStart.
    auto *refused = qobject_cast<TFormDaten *>(MainWindow::services(frame).openPreview(
        MainWindowServices::WindowKind::Table, mwd("fehlt.mwd"), QStringLiteral("tbReloadGM")));
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Die Messwertdatei konnte nicht geöffnet werden")});
    EXPECT_EQ(page(refused), QStringLiteral("SeiteStart"));
}

// 191 values: a table of 202 rows, three pages. Every row reaches the
// paper, in order, with its frequency and its level.
TEST_F(TableWindow, DruckenPrintsEveryRowOnAsManyPagesAsItNeeds)
{
    TFormDaten *w = newWindow();
    // writeLongTable supplies the 191 values, which with the 11 header rows make 202 rows.
    PrintFixtures::writeLongTable(mwd("lang.mwd"));
    open(w, mwd("lang.mwd"));
    child<QCheckBox>(w, "sgaBFcbAllFreq")->click();
    start(w);
    ASSERT_EQ(w->table().rowCount(), 202);
    auto *grid = child<StringGrid>(w, "SortGrid");
    // Widened so the printed widths can be checked to follow the grid rather than a default.
    grid->setColumnWidth(1, 160);
    QToolButton *drucken = child<QToolButton>(w, "Drucken1");

    // Cancelled: nothing printed.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("tabelle.pdf"));
    // Cancelled: exactly one print run of kind print without page ranges is recorded, and no PDF
    // is written.
    prompter.cancelPrint();
    QTest::mouseClick(drucken, Qt::LeftButton);
    ASSERT_EQ(prompter.printRuns().size(), 1);
    EXPECT_EQ(prompter.printRuns()[0].kind, QStringLiteral("print"));
    EXPECT_FALSE(prompter.printRuns()[0].pageRanges);
    EXPECT_FALSE(QFile::exists(pdf));

    // The table as it is shown, the wider column and a header cell still
    // being typed into included.
    grid->selectCell(1, 2);
    // model()->index takes the row first, so this opens the editor on the same cell, column 1 and
    // row 2, selected above.
    grid->edit(grid->model()->index(2, 1));
    ASSERT_TRUE(grid->isEditing());
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Rathaus Süd"));
    // The next print is confirmed and goes to the PDF path; the open editor's text is committed
    // first, as cell(1, 2) then shows.
    prompter.confirmPrint(pdf);
    QTest::mouseClick(drucken, Qt::LeftButton);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w->table().cell(1, 2), QStringLiteral("Rathaus Süd"));
    const PrintLayout::Grid shown = WindowPrinting::tableGrid(*grid);
    EXPECT_EQ(shown.colWidths, (QVector<int>{100, 160, 100, 100, 100}));
    EXPECT_EQ(shown.rowHeights, QVector<int>(202, 18));
    EXPECT_TRUE(shown.gridLines);

    // The layout is computed again for a high-resolution PDF printer, so the test knows which rows
    // each of the three pages holds.
    QPrinter same(QPrinter::HighResolution);
    same.setOutputFormat(QPrinter::PdfFormat);
    const auto layout = PrintPainter::tableLayout(shown, WindowPrinting::tableFont(*grid))(
        PrintPainter::geometry(same), &same);
    ASSERT_EQ(layout.size(), 3);
    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Pages")), QStringLiteral("3"));
    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Title")), QStringLiteral("Messprotokoll"));
    const QStringList texts = PdfCheck::pageTexts(pdf);
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Messwertprotokoll")));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Rathaus Süd")));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("MP - Name:")));
    // Every value row on the page the layout gives it, in order: its
    // frequency, then its level on the same line.
    for (int p = 0; p < 3; ++p) {
        // Lines are searched forward only, so a row printed before the one ahead of it would not
        // be found; the rows must come in order.
        const QStringList lines = texts[p].split(QLatin1Char('\n'));
        int line = 0;
        // Header rows 0 to 10 are skipped; each value row is looked for on the page the layout
        // gives it.
        for (int row = std::max(11, layout[p].firstRow); row <= layout[p].lastRow; ++row) {
            const QRegularExpression shownRow(QStringLiteral("(^|\\s)%1\\s+%2(\\s|$)")
                                                  .arg(QRegularExpression::escape(w->table().cell(0, row)),
                                                       w->table().cell(1, row)));
            // The pattern wants the frequency, escaped as literal text, then whitespace, then the
            // level, each bounded by whitespace or a line end.
            while (line < lines.size() && !shownRow.match(lines[line]).hasMatch()) {
                ++line;
            }
            EXPECT_LT(line, lines.size()) << "page " << p + 1 << " row " << row << " "
                                          << w->table().cell(0, row).toStdString();
        }
    }
    // The last page ends on row 201, the last of 202 rows, so no row is left off.
    EXPECT_EQ(layout.back().lastRow, 201);

    // Ink in the title's cell.
    constexpr int kRender = 50;
    // Layout coordinates are in the printer's dots; scaled() converts the title rectangle to the
    // 50 dpi of the rendered image.
    const int dpi = PrintPainter::geometry(same).dpiX;
    const QVector<QImage> pages = PdfCheck::render(pdf, kRender);
    ASSERT_EQ(pages.size(), 3);
    const PrintLayout::Rect title = layout[0].texts.front().clip;
    // An ink count above 20 inside the first text's clip rectangle on page one shows that the
    // title was drawn.
    EXPECT_GT(PdfCheck::ink(pages[0], PdfCheck::scaled(title.left, title.top, title.right, title.bottom, dpi, kRender)),
              20);
    pages[0].save(QStringLiteral("/tmp/print-table-window.png"));

    // A file that cannot be written says so.
    const QString bad = folder.file(QStringLiteral("fehlt/tabelle.pdf"));
    // The folder fehlt does not exist, so the PDF cannot be created; the message names the path
    // and no file appears.
    prompter.confirmPrint(bad);
    QTest::mouseClick(drucken, Qt::LeftButton);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Datei ") + bad + QStringLiteral(" konnte nicht angelegt werden")});
    EXPECT_FALSE(QFile::exists(bad));
}

// A picture of the window for people to look at (scripts/screens): made
// only when LVX_SHOT_DIR names a folder.
TEST(Screenshots, TableWindowOfATotalScan)
{
    // Without LVX_SHOT_DIR the test is skipped.
    const QString dir = qEnvironmentVariable("LVX_SHOT_DIR");
    if (dir.isEmpty()) {
        GTEST_SKIP() << "LVX_SHOT_DIR not set";
    }
    // The fixture is reused outside TEST_F through a local subclass; TestBody must be overridden
    // to make the subclass concrete, and it stays empty.
    struct Session : TableWindow
    {
        void TestBody() override {}
    } session;
    auto &frame = session.frame;
    auto &prompter = session.prompter;
    // An order for the installed plan with one frequency, 474,00, and one total scan.
    OrderSnapshot order = orderFor(installedPlan());
    order.page = OrderSnapshot::FrequencyPage::FrequencyList;
    order.frequencyList = QStringList{"474,00"};
    order.totalScans = 1;
    QTemporaryDir card;
    // Each level comes from its code as 350 + (code × 37) mod 400, which always lies between 350
    // and 749; for example, code 1 gives 387.
    const QStringList files = orderAndMeasure(card.path(), order, [](std::uint16_t code) {
        return std::uint16_t(350 + (code * 37) % 400);
    });
    // Two files come back, and the first is opened.
    ASSERT_EQ(files.size(), 2);
    TFormDaten *w = session.newWindow();
    MainWindow::mdiArea(frame)->activeSubWindow()->showMaximized();
    session.open(w, files[0]);
    ASSERT_TRUE(prompter.texts().isEmpty());
    auto *list = child<CheckListBox>(w, "sgaCLkanalNamen");
    // Every channel whose name starts with E2 is checked.
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text().startsWith(QLatin1String("E2"))) {
            list->item(i)->setCheckState(Qt::Checked);
        }
    }
    child<QCheckBox>(w, "sgaCBbildMitte")->click();
    child<QCheckBox>(w, "sgaCBtontraeger")->click();
    TableWindow::start(w);
    child<StringGrid>(w, "SortGrid")->selectCell(1, 2);
    // A short wait lets the maximized window and the selection paint before the grab.
    QTest::qWait(50);
    const QImage shot = frame.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(dir + QStringLiteral("/table-window.png")));
}
