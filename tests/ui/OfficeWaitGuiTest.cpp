#include "common/TextGrid.h"
#include "office/OfficeSpreadsheetApp.h"
#include "points/TPageMessVerwaltung.h"
#include "rfpimport/TPageImportRFPWerte.h"
#include "support/MainWindow.h"
#include "support/OfficeWorkbooks.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"
#include "ui/BusyScope.h"
#include "ui/CheckListBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The panel that says what the program waits for, as a person sees it.
QString shownWaitText()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("busyPanel") && w->isVisible()) {
            auto *label = w->findChild<QLabel *>(QStringLiteral("busyText"));
            return label ? label->text() : QString();
        }
    }
    return QString();
}

bool waitCursorShown()
{
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

// One action that starts the office, and what a person sees and tries
// while it starts.
struct OfficeAction
{
    const char *name;
    const char *menuItem;  // the page
    const char *button;    // what starts the action
    const char *shows;     // the window or page that must keep painting
    const char *pressed;   // a button a person presses meanwhile; none: the menu bar
    const char *sheets;    // the sheet choice filled at the end
};

const OfficeAction kActions[] = {
    {"Messpunkte importieren", "MesspunktVerwaltung1", "RxSpeedButton28", "TFormImpMP", "impMPbtnClose",
     "impMPTabelle"},
    {"Messpunkte exportieren", "MesspunktVerwaltung1", "RxSpeedButton29", "TFormExpMP", "expMPbtnClose",
     "expMPTabelle"},
    {"RFP Messpunkte", "MesspunktVerwaltung1", "RxSpeedButton5", "TFormRFPMP", "RxSpeedButton2", "rfpmpTabelle"},
    {"RFP - berechnete Werte", "RFPberechneteWerteimportieren1", "RxSpeedButton6", "tbImportRFPWerte", nullptr,
     "imprfpListTab"},
};

FlatWorkbook waitBook()
{
    FlatWorkbook book;
    book.sheet(QStringLiteral("Werte"))
        .text(QStringLiteral("B4"), QStringLiteral("Name"))
        .text(QStringLiteral("C4"), QStringLiteral("K21 F:471.25 MHz PAL BG R:12.5 dB (in dbµV/m)"))
        .text(QStringLiteral("B6"), QStringLiteral("MP 7"))
        .number(QStringLiteral("C6"), 65.25);
    return book;
}

// While the office starts for any of the program's workbook actions, the
// window keeps painting, the wait cursor and a German text show, and what a
// person clicks or closes meanwhile starts nothing.
TEST(OfficeWait, WindowsPaintAndTakeNoInputWhileTheOfficeStarts)
{
    OfficeOptions options;
    options.whileWaiting = &BusyScope::waitingFor;
    const SpreadsheetApp::ScopedFactory office(OfficeSpreadsheetApp::factory(options));
    for (const OfficeAction &action : kActions) {
        SCOPED_TRACE(action.name);
        TestFolder folder;
        folder.installDefaultPlan();
        const QString book = folder.file(QStringLiteral("Messdaten/rfp.xls"));
        ASSERT_TRUE(waitBook().write(book));
        ScriptedPrompter prompter;
        std::unique_ptr<QMainWindow> window = MainWindow::create();
        window->show();
        MainWindow::menu(*window, action.menuItem);
        auto *points = window->findChild<TPageMessVerwaltung *>(QStringLiteral("tbMessVerwaltung"));
        ASSERT_NE(points, nullptr);
        points->list()->setRowCount(2);
        points->list()->setCell(1, 1, QStringLiteral("MP 7"));
        prompter.chooseFile(book);

        QWidget *shows = window->findChild<QWidget *>(QLatin1String(action.shows));
        ASSERT_NE(shows, nullptr);
        PaintCounter painted;
        shows->installEventFilter(&painted);
        int busyTicks = 0;
        int paintsWhileBusy = 0;
        QStringList texts;
        bool popupOpened = false;
        QTimer person;
        person.setInterval(15);
        QObject::connect(&person, &QTimer::timeout, [&] {
            if (!waitCursorShown()) {
                return;
            }
            ++busyTicks;
            paintsWhileBusy = painted.paints;
            shows->update();
            const QString text = shownWaitText();
            if (!text.isEmpty() && !texts.contains(text)) {
                texts << text;
            }
            // A second action, or closing what waits, is what a person tries.
            if (action.pressed) {
                if (auto *b = shows->findChild<QPushButton *>(QLatin1String(action.pressed))) {
                    QTest::mouseClick(b, Qt::LeftButton);
                }
            } else {
                QMenuBar *bar = window->menuBar();
                if (!bar->actions().isEmpty()) {
                    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions().first()).center());
                }
            }
            popupOpened = popupOpened || QApplication::activePopupWidget();
            window->close();
        });
        person.start();
        window->findChild<QPushButton *>(QLatin1String(action.button))->click();
        person.stop();

        EXPECT_GT(busyTicks, 3) << "the window froze while the office started";
        EXPECT_GT(paintsWhileBusy, 0);
        EXPECT_TRUE(texts.contains(QStringLiteral("Die Tabellenkalkulation wird gestartet …")))
            << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(popupOpened);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(prompter.dialogs().size(), 1);
        EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(waitCursorShown());
        EXPECT_TRUE(shownWaitText().isEmpty());
        // The action itself went through.
        auto *sheets = shows->findChild<QComboBox *>(QLatin1String(action.sheets));
        ASSERT_NE(sheets, nullptr);
        EXPECT_EQ(sheets->currentText(), QStringLiteral("Werte"));
        if (auto *dialog = qobject_cast<QDialog *>(shows)) {
            EXPECT_TRUE(dialog->isVisible());
            dialog->close();
            EXPECT_FALSE(dialog->isVisible());
        } else {
            EXPECT_EQ(window->findChild<CheckListBox *>(QStringLiteral("imprfpListMP"))->itemTexts(),
                      QStringList{QStringLiteral("MP 7")});
        }
        shows->removeEventFilter(&painted);
    }
}

} // namespace
