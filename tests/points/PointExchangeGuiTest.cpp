/*
 * Drives the point page of the main window through its workbook import, export and RFP dialogs
 * against a real office process, then checks the query dialog and the typing rules of the export
 * dialog on their own. The PointWorkbooks fixture installs an office factory, a default plan and a
 * scripted prompter that chooses files and records every message. Each test opens a dialog by a
 * toolbar button, fills the mapping panel, presses the action button, then compares the prompter's
 * texts and the point list's rows. QueryAnswers clicks the duplicate query's buttons from a queue
 * while the import waits on it. TearDown closes all three dialogs, destroys the window and then
 * the factory, and finally expects every office process recorded by officeOf to have ended.
 */
#include "common/TextGrid.h"
#include "office/OfficeSpreadsheetApp.h"
#include "points/FieldMappingPanel.h"
#include "points/TFormRFPMP.h"
#include "points/TPageMessVerwaltung.h"
#include "points/Unit_ExpMP.h"
#include "points/Unit_FormAbfrage.h"
#include "points/Unit_ImpMP.h"
#include "points/core/PointExchange.h"
#include "support/MainWindow.h"
#include "support/OfficeWorkbooks.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"
#include "ui/CheckListBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QQueue>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <signal.h>

#include <memory>
#include <optional>

namespace {

// %1 is the number of fields, not characters, that lost characters; the import test expects it
// with 2.
const QString kHint = QStringLiteral("Hinweis: In %1 Feldern wurden Zeichen ersetzt, die eine Messpunktliste nicht "
                                     "speichern kann.");

// For example duplicate(2) gives the message ending in "Index - Nummer 2 vorhanden!", as the
// take-over reports for a name already in entry 2.
QString duplicate(int row)
{
    return QStringLiteral("Fehler: Der Messpunktname ist bereits bei Index - Nummer ") + QString::number(row)
        + QStringLiteral(" vorhanden!");
}

// Answers the duplicate query as a person would, by its buttons, from a
// queue; a query with nothing queued fails the test and is cancelled, so no
// test can hang on it.
class QueryAnswers : public QObject
{
public:
    // The timer only fires while an event loop runs, which includes the loop of the query while
    // the import waits for an answer; the 10 ms interval lets poll see the query soon after it
    // appears.
    explicit QueryAnswers(TFormAbfrage *query) : m_query(query)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    // Takes the object name of a button; the queue order is the order in which successive queries
    // are answered.
    void answer(const char *button) { m_buttons.enqueue(QLatin1String(button)); }
    // Holds the text of each query seen, including unexpected ones, so a test can compare both
    // count and wording.
    QStringList texts() const { return m_texts; }
    // Zero at the end of a block means every queued answer was used by a query.
    int pending() const { return m_buttons.size(); }

private:
    // Each tick with the query shown records its text once and clicks exactly one button, which
    // ends that query.
    void poll()
    {
        if (!m_query->isVisible()) {
            return;
        }
        m_texts << m_query->Memo1->toPlainText();
        if (m_buttons.isEmpty()) {
            ADD_FAILURE() << "unexpected query: " << m_texts.last().toStdString();
            // Cancelling keeps the import from waiting forever on a query that no answer was
            // queued for.
            m_query->findChild<QPushButton *>(QStringLiteral("btnAbbruch"))->click();
            return;
        }
        m_query->findChild<QPushButton *>(m_buttons.dequeue())->click();
    }

    TFormAbfrage *m_query;
    QTimer m_timer;
    QQueue<QString> m_buttons;
    QStringList m_texts;
};

// The main window on the point page, with the real office behind the dialogs.
class PointWorkbooks : public ::testing::Test
{
protected:
    // The factory is installed before the window is created, so the dialogs the window builds
    // start this office; the prompter is cleared last so messages from startup do not count in any
    // test.
    void SetUp() override
    {
        office.emplace(OfficeSpreadsheetApp::factory());
        folder.installDefaultPlan();
        window = MainWindow::create();
        window->show();
        // Switches the main window to the point management page, whose dialogs and list every test
        // uses.
        MainWindow::menu(*window, "MesspunktVerwaltung1");
        page = window->findChild<TPageMessVerwaltung *>(QStringLiteral("tbMessVerwaltung"));
        ASSERT_NE(page, nullptr);
        prompter.clear();
    }
    // Dialogs are closed before the window and factory go, so each releases its office while the
    // factory still exists; only then can the recorded processes be checked for having ended.
    void TearDown() override
    {
        for (QDialog *d : std::initializer_list<QDialog *>{page->importDialog(), page->exportDialog(),
                                                            page->rfpDialog()}) {
            d->close();
        }
        window.reset();
        office.reset();
        for (qint64 pid : pids) {
            EXPECT_FALSE(processExists(pid)) << pid;
        }
    }

    // Row 0 holds the headers; data entries start at row 1, and cell arguments are column first,
    // then row.
    TextGrid &list() const { return *page->list(); }
    // Tests expect this widget disabled while a workbook dialog is open and enabled again after it
    // closes.
    QWidget *mainContent() const { return static_cast<QMainWindow *>(window.get())->centralWidget(); }
    // An ASSERT in a void helper returns only from the helper, so the calling test goes on after
    // reporting the missing button.
    void click(const char *button) const
    {
        auto *b = window->findChild<QPushButton *>(QLatin1String(button));
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }
    // Each name becomes a new last row with its row number as index; for example on a header-only
    // list, three names land in rows 1 to 3 with indexes "1" to "3". Marking one fixed row keeps
    // the header fixed once data rows exist.
    void addEntries(const QStringList &names)
    {
        for (const QString &name : names) {
            const int row = list().rowCount();
            list().setRowCount(row + 1);
            list().setCell(0, row, QString::number(row));
            list().setCell(1, row, name);
            list().setFixedRows(1);
        }
    }
    // The first ten columns: index, name and the mapped fields, where mapping item k lands in
    // column k + 1.
    QStringList entry(int row) const { return list().rowCells(row).mid(0, 10); }
    // Remembers the dialog's office to check that it is gone at the end.
    qint64 officeOf(SpreadsheetDialog *dialog)
    {
        auto *office = dynamic_cast<OfficeSpreadsheetApp *>(dialog->spreadsheet());
        EXPECT_NE(office, nullptr);
        // Recording 0 when the dialog holds no office app lets the test continue after the failed
        // expectation.
        const qint64 pid = office ? office->officePid() : 0;
        pids << pid;
        return pid;
    }
    // Item is the field's place in the panel (0 is the name, 5 the town); column and row give the
    // start address in the workbook, such as "A" and "2" for A2.
    static void setMapping(FieldMappingPanel *panel, int item, bool ticked, const QString &column,
                           const QString &row)
    {
        panel->item(item)->setChecked(ticked);
        panel->grid()->item(item, 0)->setText(column);
        panel->grid()->item(item, 1)->setText(row);
    }
    // A flat workbook text under an .xls name: the office reads it by its content.
    QString writeBook(const QString &name, const FlatWorkbook &book) const
    {
        // The file lands in the Messdaten folder, which the import prompt is expected to open in.
        const QString path = folder.file(QStringLiteral("Messdaten/") + name);
        EXPECT_TRUE(book.write(path));
        return path;
    }

    // Optional, so a test can reset it and emplace another factory, such as one that kills the
    // office or points to a missing program.
    std::optional<SpreadsheetApp::ScopedFactory> office;
    TestFolder folder;
    ScriptedPrompter prompter;
    std::unique_ptr<QMainWindow> window;
    // Owned by the window; set again in each SetUp.
    TPageMessVerwaltung *page = nullptr;
    // Every office process number a test saw; TearDown expects none of them still running.
    QVector<qint64> pids;
};

TEST_F(PointWorkbooks, ImportChecksMapsAsksAndReplacesWhatAListCannotHold)
{
    FlatWorkbook book;
    // Names in A2 to A4 with a gap at A5, so "nach der Lücke" in A6 lies beyond the first empty
    // cell; towns in D, street only for MP1 in B2.
    book.sheet(QStringLiteral("Adressen"))
        .text(QStringLiteral("A1"), QStringLiteral("Name"))
        .text(QStringLiteral("A2"), QStringLiteral("MP1"))
        .text(QStringLiteral("A3"), QStringLiteral("MP2"))
        .text(QStringLiteral("A4"), QStringLiteral("Köln*Süd"))
        .text(QStringLiteral("A6"), QStringLiteral("nach der Lücke"))
        .text(QStringLiteral("D2"), QStringLiteral("Bonn"))
        .number(QStringLiteral("D3"), 4711)
        .text(QStringLiteral("D4"), QStringLiteral("Zeile1\nZeile2 ☺"))
        .text(QStringLiteral("B2"), QStringLiteral("Hauptstr."));
    // The empty second sheet makes the sheet box list two entries.
    book.sheet(QStringLiteral("Leer"));
    const QString path = writeBook(QStringLiteral("punkte.xls"), book);
    // The list then has the header and MP0, Alt and MP2 in rows 1 to 3; MP2's street is set so
    // overwriting can be seen.
    addEntries({QStringLiteral("MP0"), QStringLiteral("Alt"), QStringLiteral("MP2")});
    list().setCell(2, 3, QStringLiteral("alte Strasse"));

    TFormImpMP *dialog = page->importDialog();
    prompter.chooseFile(path);
    // This button prompts for a workbook file and then shows the import dialog.
    click("RxSpeedButton28");
    ASSERT_EQ(prompter.texts(), QStringList());
    ASSERT_TRUE(dialog->isVisible());
    const qint64 pid = officeOf(dialog);
    EXPECT_TRUE(processExists(pid));
    EXPECT_FALSE(mainContent()->isEnabled());
    EXPECT_EQ(prompter.dialogs().last().filter, QStringLiteral("Excel-Datei(*.xls) | *.xls"));
    EXPECT_EQ(prompter.dialogs().last().initialDir, folder.path() + QStringLiteral("Messdaten"));
    EXPECT_EQ(dialog->impMPfilename->text(), QStringLiteral("punkte.xls"));
    ASSERT_EQ(dialog->impMPTabelle->count(), 2);
    EXPECT_EQ(dialog->impMPTabelle->itemText(0), QStringLiteral("Adressen"));
    EXPECT_EQ(dialog->impMPTabelle->currentIndex(), 0);
    QTableWidget *grid = dialog->mappingPanel()->grid();
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Spalte"));
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Zeile"));
    EXPECT_FALSE(grid->isSortingEnabled());

    // The checks, before the workbook is touched.
    FieldMappingPanel *m = dialog->mappingPanel();
    // Each case changes only the name tick and rows, expects exactly one message, and expects the
    // list to keep its four rows.
    struct Check
    {
        bool nameTicked;
        const char *nameRow;
        const char *townRow;
        const char *message;
    };
    const Check checks[] = {
        {false, "2", "2", "Fehler: Der Messpunktname muss ausgewählt sein!!"},
        {true, "", "2", "Fehler: Bei Messpunktname ist kein Feldeintrag!!"},
        {true, "2", "", "Fehler: Bei Ort ist kein Feldeintrag!!"},
        {true, "x", "2", "Fehler: Bei Messpunktname ist keine Zahl in der >Zeile<!!"},
        {true, "0", "2", "Fehler: Bei Messpunktname die Zeilenangabe muss grösser NULL sein!!"},
    };
    for (const Check &c : checks) {
        setMapping(m, 0, c.nameTicked, QStringLiteral("A"), QString::fromLatin1(c.nameRow));
        setMapping(m, 5, true, QStringLiteral("D"), QString::fromLatin1(c.townRow));
        prompter.clear();
        dialog->impMPbtnImport->click();
        EXPECT_EQ(prompter.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(list().rowCount(), 4);
        EXPECT_TRUE(dialog->isEnabled());
    }

    // Two points only; the second name is entry 3: not overwritten.
    setMapping(m, 0, true, QStringLiteral("A"), QStringLiteral("2"));
    setMapping(m, 5, true, QStringLiteral("D"), QStringLiteral("2"));
    dialog->impMPanzahlSpin->setValue(2);
    {
        QueryAnswers answers(page->query());
        answers.answer("btnNichtUeberschreiben");
        prompter.clear();
        dialog->impMPbtnImport->click();
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral(
                                       "Fehler: Der Messpunktname MP2 ist bereits bei Index - Nummer 3 vorhanden!")});
        EXPECT_EQ(answers.pending(), 0);
    }
    EXPECT_EQ(prompter.texts(), QStringList());
    ASSERT_EQ(list().rowCount(), 5);
    EXPECT_EQ(entry(4), (QStringList{"4", "MP1", "", "", "", "", "Bonn", "", "", ""}));
    EXPECT_EQ(entry(3), (QStringList{"3", "MP2", "alte Strasse", "", "", "", "", "", "", ""}));

    // All points: MP1 is overwritten once, then all later duplicates without asking.
    dialog->impMPanzahlCP->setChecked(true);
    {
        QueryAnswers answers(page->query());
        answers.answer("btnAlleUeberschreiben");
        prompter.clear();
        dialog->impMPbtnImport->click();
        EXPECT_EQ(answers.texts().size(), 1);
    }
    // The name with "*" and the town with a line break and a character no
    // list file holds lost those characters: one hint.
    EXPECT_EQ(prompter.texts(), QStringList{kHint.arg(2)});
    // Six rows: the header, the three earlier entries, MP1 from before and the one new name.
    ASSERT_EQ(list().rowCount(), 6);
    EXPECT_EQ(entry(4), (QStringList{"4", "MP1", "", "", "", "", "Bonn", "", "", ""}));
    EXPECT_EQ(entry(3), (QStringList{"3", "MP2", "alte Strasse", "", "", "", "4711", "", "", ""}));
    // The "*" and the line break each became a blank, and the character outside the list's set
    // became "?".
    EXPECT_EQ(entry(5), (QStringList{"5", "Köln Süd", "", "", "", "", "Zeile1 Zeile2 ?", "", "", ""}));
    EXPECT_EQ(list().fixedRows(), 1);

    // "Abbruch" ends the import at the first duplicate.
    setMapping(m, 1, true, QStringLiteral("B"), QStringLiteral("2"));
    {
        QueryAnswers answers(page->query());
        answers.answer("btnAbbruch");
        prompter.clear();
        dialog->impMPbtnImport->click();
        EXPECT_EQ(answers.texts().size(), 1);
    }
    EXPECT_EQ(list().rowCount(), 6);
    EXPECT_EQ(list().cell(2, 4), QString());

    // The office dies: the action ends with the message, the dialog stays usable.
    ::kill(pid_t(pid), SIGKILL);
    prompter.clear();
    {
        QueryAnswers answers(page->query());
        dialog->impMPbtnImport->click();
    }
    EXPECT_EQ(prompter.texts(), QStringList{SpreadsheetApp::diedMessage()});
    EXPECT_TRUE(dialog->isEnabled());

    // Closing must hide the dialog, re-enable the main content, drop the dialog's spreadsheet and
    // end the office process.
    dialog->impMPbtnClose->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(mainContent()->isEnabled());
    EXPECT_EQ(dialog->spreadsheet(), nullptr);
    EXPECT_FALSE(processExists(pid));
}

TEST_F(PointWorkbooks, ExportWritesTheSelectionIntoNewAndExistingWorkbooks)
{
    // Nothing to export: no dialog at all.
    click("RxSpeedButton29");
    // With only the header row there is nothing to export, so the check comes before any file
    // prompt.
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Fehler: Es sind keine Messpunkte zum Exportieren vorhanden !!")});
    EXPECT_TRUE(prompter.dialogs().isEmpty());

    // Entries E1 to E5 land in rows 1 to 5; column 5 (mapping item 4) gets "01067" for E2 and "12"
    // for E4.
    addEntries({QStringLiteral("E1"), QStringLiteral("E2"), QStringLiteral("E3"), QStringLiteral("E4"),
                QStringLiteral("E5")});
    list().setCell(5, 2, QStringLiteral("01067"));
    list().setCell(5, 4, QStringLiteral("12"));
    TFormExpMP *dialog = page->exportDialog();
    const QString target = folder.file(QStringLiteral("Messdaten/ziel.xls"));
    prompter.clear();
    // The chosen name has no extension; the dialog and the later file check both expect ".xls"
    // added to it.
    prompter.chooseFile(folder.file(QStringLiteral("Messdaten/ziel")));
    click("RxSpeedButton29");
    ASSERT_TRUE(dialog->isVisible()) << prompter.texts().join(QLatin1Char('\n')).toStdString();
    officeOf(dialog);
    EXPECT_EQ(dialog->expMPfilename->text(), QStringLiteral("ziel.xls"));
    ASSERT_EQ(dialog->expMPTabelle->count(), 1);
    // A new workbook offers the one sheet "Tabelle1".
    EXPECT_EQ(dialog->expMPTabelle->itemText(0), QStringLiteral("Tabelle1"));

    FieldMappingPanel *m = dialog->mappingPanel();
    struct Case
    {
        const char *row;
        const char *selection;
        bool all;
        const char *message;
    };
    // Each refused case must leave the target file uncreated; the last selection has only lines
    // outside 1 to 5 or no number at all.
    const Case refused[] = {
        {"0", "1", false, "Fehler: Bei Messpunktname die Zeilenangabe muss grösser NULL sein!!"},
        {"", "1", false, "Fehler: Bei Messpunktname ist kein Feldeintrag!!"},
        {"3", "", false, "Fehler: Es wurden keine gültigen Messpunkte zum Exportieren ausgewählt!!"},
        {"3", "0\n6\n9-12\nx\n", false, "Fehler: Es wurden keine gültigen Messpunkte zum Exportieren ausgewählt!!"},
    };
    for (const Case &c : refused) {
        setMapping(m, 0, true, QStringLiteral("B"), QString::fromLatin1(c.row));
        dialog->expAuswahl->setPlainText(QString::fromLatin1(c.selection));
        dialog->expMPanzahlCP->setChecked(c.all);
        prompter.clear();
        dialog->expMPbtnImport->click();
        EXPECT_EQ(prompter.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_FALSE(QFileInfo::exists(target));
    }

    // Entries 2, 4, 5 (from "4-9") in B3 to B5; the post codes as typed texts.
    setMapping(m, 0, true, QStringLiteral("B"), QStringLiteral("3"));
    setMapping(m, 4, true, QStringLiteral("C"), QStringLiteral("3"));
    dialog->expAuswahl->setPlainText(QStringLiteral("2\n4-9\n"));
    prompter.clear();
    dialog->expMPbtnImport->click();
    // The export ends saying how many points went where.
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Es wurden 3 Messpunkte nach ") + target + QStringLiteral(" exportiert.")});
    ASSERT_TRUE(QFileInfo::exists(target));

    // A separate office instance reads the written files back, independent of the dialog's own
    // office.
    OfficeSpreadsheetApp reader;
    ASSERT_TRUE(reader.Start());
    // Sheet numbers here start at 1; each cell's text is collected in the order given.
    auto readBack = [&](const QString &path, int sheet, const QStringList &cells) {
        QStringList texts;
        EXPECT_TRUE(reader.Open(path)) << reader.errorText().toStdString();
        EXPECT_TRUE(reader.Activate(sheet));
        for (const QString &a : cells) {
            QString text;
            EXPECT_TRUE(reader.ReadCell(a, text));
            texts << text;
        }
        return texts;
    };
    // B2 and B6 stay empty around the three rows, and the post code keeps its leading zero because
    // it was written as text.
    EXPECT_EQ(readBack(target, 1, {"B2", "B3", "B4", "B5", "B6", "C3", "C4", "C5"}),
              (QStringList{"", "E2", "E4", "E5", "", "01067", "12", ""}));

    // "Alle Messpunkte" wins over the selection: each entry once.
    dialog->expMPanzahlCP->setChecked(true);
    dialog->expAuswahl->setPlainText(QStringLiteral("1\n1"));
    dialog->expMPbtnImport->click();
    EXPECT_EQ(readBack(target, 1, {"B3", "B4", "B5", "B6", "B7", "B8"}),
              (QStringList{"E1", "E2", "E3", "E4", "E5", ""}));
    dialog->close();
    EXPECT_TRUE(mainContent()->isEnabled());

    // Into an existing workbook: the chosen sheet gets the names, the rest stays.
    FlatWorkbook book;
    book.sheet(QStringLiteral("Deckblatt")).text(QStringLiteral("A1"), QStringLiteral("bleibt"));
    book.sheet(QStringLiteral("Liste")).text(QStringLiteral("B2"), QStringLiteral("Kopf"));
    const QString existing = folder.file(QStringLiteral("Messdaten/vorhanden.xls"));
    const QString flat = writeBook(QStringLiteral("vorhanden.fods"), book);
    ASSERT_TRUE(reader.Open(flat));
    ASSERT_TRUE(reader.Save(existing));
    ASSERT_TRUE(reader.New());
    prompter.chooseFile(existing);
    click("RxSpeedButton29");
    ASSERT_TRUE(dialog->isVisible());
    officeOf(dialog);
    ASSERT_EQ(dialog->expMPTabelle->count(), 2);
    // Index 1 is the sheet "Liste"; names go there in the order of the selection lines, 5 then 1.
    dialog->expMPTabelle->setCurrentIndex(1);
    dialog->expMPanzahlCP->setChecked(false);
    dialog->expAuswahl->setPlainText(QStringLiteral("5\n1"));
    // Unticking item 4 leaves column C out of this export.
    setMapping(m, 4, false, QString(), QString());
    prompter.clear();
    dialog->expMPbtnImport->click();
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Es wurden 2 Messpunkte nach ") + existing + QStringLiteral(" exportiert.")});
    dialog->close();
    // The first sheet keeps its cell, and the names went only to the chosen sheet.
    EXPECT_EQ(readBack(existing, 1, {"A1", "B3"}), (QStringList{"bleibt", ""}));
    // The header in B2 survives because the names start at B3.
    EXPECT_EQ(readBack(existing, 2, {"B2", "B3", "B4"}), (QStringList{"Kopf", "E5", "E1"}));
    EXPECT_TRUE(reader.Quit());
}

TEST_F(PointWorkbooks, RfpNamesListedPerSheetAndTakenOver)
{
    FlatWorkbook book;
    // "Name" in B4 marks the list; names start two rows below, at B6, and end at the empty B10, so
    // B11 is never listed.
    book.sheet(QStringLiteral("Punkte"))
        .text(QStringLiteral("B4"), QStringLiteral("Name"))
        .text(QStringLiteral("B6"), QStringLiteral("MP1"))
        .text(QStringLiteral("B7"), QStringLiteral("MP2"))
        .text(QStringLiteral("B8"), QStringLiteral("MP3"))
        .text(QStringLiteral("B9"), QStringLiteral("MP4"))
        .text(QStringLiteral("B11"), QStringLiteral("nach der Lücke"));
    // Here "Name" stands in both B4 and B6; B6 is expected to win, so the names start at B8.
    book.sheet(QStringLiteral("Beide"))
        .text(QStringLiteral("B4"), QStringLiteral("Name"))
        .text(QStringLiteral("B6"), QStringLiteral("Name"))
        .text(QStringLiteral("B8"), QStringLiteral("N8"))
        .text(QStringLiteral("B9"), QStringLiteral("N9"));
    // "Name" only in B5 gives a sheet the dialog cannot read.
    book.sheet(QStringLiteral("Ohne")).text(QStringLiteral("B5"), QStringLiteral("Name"));
    const QString path = writeBook(QStringLiteral("rfp.xls"), book);

    TFormRFPMP *dialog = page->rfpDialog();
    prompter.chooseFile(path);
    click("RxSpeedButton5");
    ASSERT_TRUE(dialog->isVisible()) << prompter.texts().join(QLatin1Char('\n')).toStdString();
    const qint64 pid = officeOf(dialog);
    EXPECT_EQ(prompter.dialogs().last().filter, QStringLiteral("RFP Excel-Datei(*.xls) | *.xls"));
    EXPECT_FALSE(mainContent()->isEnabled());
    EXPECT_EQ(dialog->rfpmpTabelle->count(), 3);
    EXPECT_EQ(dialog->rfpmpList->itemTexts(), (QStringList{"MP1", "MP2", "MP3", "MP4"}));
    EXPECT_EQ(dialog->rfpmpList->checkedTexts(), QStringList());

    // Another sheet: the list is built again, ticks gone; B6 wins over B4.
    dialog->rfpmpList->item(0)->setCheckState(Qt::Checked);
    dialog->rfpmpTabelle->setCurrentIndex(1);
    // The test calls the change handler itself after setting the sheet.
    dialog->rfpmpTabelleChange();
    EXPECT_EQ(dialog->rfpmpList->itemTexts(), (QStringList{"N8", "N9"}));
    EXPECT_EQ(dialog->rfpmpList->checkedTexts(), QStringList());
    prompter.clear();
    dialog->rfpmpTabelle->setCurrentIndex(2);
    dialog->rfpmpTabelleChange();
    EXPECT_EQ(prompter.texts(), QStringList{PointExchange::rfpUnreadableMessage()});
    // An unreadable sheet leaves the name list empty.
    EXPECT_EQ(dialog->rfpmpList->count(), 0);

    // Nothing ticked into an empty list: still empty, no message.
    prompter.clear();
    // Taking over with nothing ticked must leave the point list at its header row.
    dialog->RxSpeedButton2Click();
    EXPECT_EQ(list().rowCount(), 1);
    EXPECT_EQ(prompter.texts(), QStringList());

    dialog->rfpmpTabelle->setCurrentIndex(0);
    dialog->rfpmpTabelleChange();
    // The pop-up ticks the highlighted lines: MP1 and MP2.
    dialog->rfpmpList->item(0)->setSelected(true);
    dialog->rfpmpList->item(1)->setSelected(true);
    dialog->rfpmpPopMesspoint->findChild<QAction *>(QStringLiteral("MarkierteMesspunkteauswaehlen"))->trigger();
    EXPECT_EQ(dialog->rfpmpList->checkedTexts(), (QStringList{"MP1", "MP2"}));
    dialog->rfpmpList->item(1)->setSelected(false);
    dialog->rfpmpPopMesspoint->findChild<QAction *>(QStringLiteral("MarkierteMesspunkteNICHTauswaehlen"))->trigger();
    EXPECT_EQ(dialog->rfpmpList->checkedTexts(), (QStringList{"MP2"}));
    // MP1 and MP2 are ticked for the take-over below.
    dialog->rfpmpList->item(0)->setCheckState(Qt::Checked);

    // Into an empty list: entries and the header row.
    addEntries({QStringLiteral("X"), QStringLiteral("MP1")});
    prompter.clear();
    dialog->RxSpeedButton2->click();
    EXPECT_EQ(prompter.texts(), QStringList{duplicate(2)});
    ASSERT_EQ(list().rowCount(), 4);
    EXPECT_EQ(entry(3), (QStringList{"3", "MP2", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(list().fixedRows(), 1);
    // Pressed again: every name is a duplicate now.
    prompter.clear();
    dialog->RxSpeedButton2->click();
    EXPECT_EQ(prompter.texts(), (QStringList{duplicate(2), duplicate(3)}));
    EXPECT_TRUE(dialog->isVisible());

    // The close box ends the office.
    dialog->close();
    EXPECT_TRUE(mainContent()->isEnabled());
    EXPECT_FALSE(processExists(pid));
}

// The office killed by its process number while the names of another sheet
// are read: the message comes, and the list keeps the names and ticks of the
// sheet read before (never the first half of the new sheet as if whole).
TEST_F(PointWorkbooks, RfpNamesTheOfficeDiesInLeaveTheListAsItWas)
{
    // Reset before emplace, so the killer's factory replaces the default one; the killer counts
    // reads down and kills the office at the read it is set to.
    OfficeKiller killer;
    office.reset();
    office.emplace(killer.factory());
    FlatWorkbook book;
    book.sheet(QStringLiteral("Punkte"))
        .text(QStringLiteral("B4"), QStringLiteral("Name"))
        .text(QStringLiteral("B6"), QStringLiteral("MP1"))
        .text(QStringLiteral("B7"), QStringLiteral("MP2"));
    book.sheet(QStringLiteral("Viele")).text(QStringLiteral("B4"), QStringLiteral("Name"));
    // Two hundred names in B6 to B205, so the 50th read falls in the middle of this sheet.
    for (int row = 6; row < 206; ++row) {
        book.text(QStringLiteral("B%1").arg(row), QStringLiteral("Punkt %1").arg(row));
    }
    const QString path = writeBook(QStringLiteral("rfp.xls"), book);
    TFormRFPMP *dialog = page->rfpDialog();
    prompter.chooseFile(path);
    click("RxSpeedButton5");
    ASSERT_TRUE(dialog->isVisible()) << prompter.texts().join(QLatin1Char('\n')).toStdString();
    officeOf(dialog);
    ASSERT_EQ(dialog->rfpmpList->itemTexts(), (QStringList{"MP1", "MP2"}));
    dialog->rfpmpList->item(1)->setCheckState(Qt::Checked);

    killer.killAtRead = 50;
    prompter.clear();
    dialog->rfpmpTabelle->setCurrentIndex(1);
    dialog->rfpmpTabelleChange();
    // Zero shows the countdown ran out, so the kill happened during this read.
    EXPECT_EQ(killer.killAtRead, 0) << "the office was not killed while reading";
    EXPECT_EQ(prompter.texts(), QStringList{SpreadsheetApp::diedMessage()});
    EXPECT_EQ(dialog->rfpmpList->itemTexts(), (QStringList{"MP1", "MP2"}));
    EXPECT_EQ(dialog->rfpmpList->checkedTexts(), QStringList{"MP2"});
    // The sheet box goes back to the sheet whose names the list still shows.
    EXPECT_EQ(dialog->rfpmpTabelle->currentIndex(), 0);
    EXPECT_TRUE(dialog->isEnabled());
    dialog->close();
    office.reset(); // the factory refers to the killer
}

TEST_F(PointWorkbooks, FailuresWhileShowingCloseTheDialog)
{
    // No office installed.
    OfficeOptions nowhere;
    // A program path that does not exist makes starting the office fail.
    nowhere.program = QStringLiteral("/nirgends/soffice.bin");
    office.reset();
    office.emplace(OfficeSpreadsheetApp::factory(nowhere));
    FlatWorkbook book;
    book.sheet(QStringLiteral("Tabelle1")).text(QStringLiteral("A1"), QStringLiteral("x"));
    const QString path = writeBook(QStringLiteral("da.xls"), book);
    prompter.chooseFile(path);
    click("RxSpeedButton28");
    EXPECT_EQ(prompter.texts(), QStringList{SpreadsheetApp::notInstalledMessage()});
    // The failure comes while showing, so the dialog is never left open and the main content stays
    // enabled.
    EXPECT_FALSE(page->importDialog()->isVisible());
    EXPECT_TRUE(mainContent()->isEnabled());

    // A text file named .xls.
    office.reset();
    office.emplace(OfficeSpreadsheetApp::factory());
    const QString text = folder.file(QStringLiteral("Messdaten/text.xls"));
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    // Semicolon-separated text rather than a workbook, under the .xls name.
    t.write("Name;Ort\r\nMP1;Bonn\r\n");
    t.close();
    prompter.clear();
    prompter.chooseFile(text);
    click("RxSpeedButton5");
    EXPECT_EQ(prompter.texts(), QStringList{SpreadsheetApp::notWorkbookMessage(text)});
    EXPECT_FALSE(page->rfpDialog()->isVisible());
    // The failed dialog also keeps no spreadsheet.
    EXPECT_EQ(page->rfpDialog()->spreadsheet(), nullptr);
    EXPECT_TRUE(mainContent()->isEnabled());
}

TEST(TFormAbfrageGui, ButtonsGiveTheirAnswersAndTheCloseBoxCancels)
{
    TFormAbfrage query;
    EXPECT_EQ(query.windowTitle(), QStringLiteral("Achtung"));
    EXPECT_TRUE(query.windowFlags() & Qt::WindowStaysOnTopHint);
    // Answers: 1 overwrite, 2 overwrite all, 3 do not overwrite, 4 cancel; closing the window also
    // gives 4.
    const struct
    {
        const char *button; // none: the close box
        int answer;
    } cases[] = {
        {"btnUeberschreiben", 1}, {"btnAlleUeberschreiben", 2}, {"btnNichtUeberschreiben", 3},
        {"btnAbbruch", 4},        {nullptr, 4},
    };
    for (const auto &c : cases) {
        QString shown;
        // The fallback ends the query even if the step below went wrong.
        QTimer::singleShot(5000, &query, [&query] { query.done(4); });
        // A zero timer runs once ask has started its event loop, so the text is read while the
        // query is shown.
        QTimer::singleShot(0, &query, [&] {
            shown = query.Memo1->toPlainText();
            if (c.button) {
                query.findChild<QPushButton *>(QLatin1String(c.button))->click();
            } else {
                query.close();
            }
        });
        EXPECT_EQ(query.ask(QStringLiteral("Frage")), c.answer) << (c.button ? c.button : "close box");
        EXPECT_EQ(shown, QStringLiteral("Frage"));
    }
}

TEST(WorkbookDialogsGui, TypingRulesOfTheMappingGridAndTheSelection)
{
    // Ten columns and one row, the shape of an empty point list.
    TextGrid list(10, 1);
    TFormExpMP dialog(list, nullptr);
    dialog.show();
    QTableWidget *grid = dialog.mappingPanel()->grid();
    const struct
    {
        int column;
        const char *typed;
        const char *kept;
    } cases[] = {{0, "aB1-Cz", "BC"}, {1, "1a2-3 ", "123"}};
    for (const auto &c : cases) {
        grid->setCurrentCell(0, c.column);
        grid->editItem(grid->item(0, c.column));
        auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(grid->model()->index(0, c.column)));
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        EXPECT_EQ(editor->text(), QString::fromLatin1(c.kept)) << c.typed;
        // Backspace then Return commits the kept text minus its last character, so the grid cell
        // ends as "B" or "12".
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(grid->item(0, c.column)->text(), QString::fromLatin1(c.kept).chopped(1)) << c.typed;
    }
    dialog.expAuswahl->setFocus();
    // The selection box keeps digits and "-" and drops the rest: "1a-2 x" becomes "1-2", a new
    // line follows, and "45" with a backspace leaves "4".
    QTest::keyClicks(dialog.expAuswahl, QStringLiteral("1a-2 x"));
    QTest::keyClick(dialog.expAuswahl, Qt::Key_Return);
    QTest::keyClicks(dialog.expAuswahl, QStringLiteral("45"));
    QTest::keyClick(dialog.expAuswahl, Qt::Key_Backspace);
    EXPECT_EQ(dialog.expAuswahl->toPlainText(), QStringLiteral("1-2\n4"));
    EXPECT_EQ(dialog.expAuswahl->toolTip(), QStringLiteral("Angabe:\n1\n2\n3\n4-8\n6"));
    dialog.close();
}

} // namespace
