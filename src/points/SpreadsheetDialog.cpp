/*
 * Ties a dialog's lifetime to a spreadsheet application session: beginShowing disables the main
 * window and starts the application, fillSheets lists the sheets, runDisabled wraps each piece of
 * work, and done ends the application and enables the main window again. Every failure while
 * showing goes through failShowing, whose reject passes through done and so releases the
 * application. m_busy, set only by runDisabled, keeps done from closing while an action runs.
 */
#include "points/SpreadsheetDialog.h"

#include "common/Prompter.h"
#include "ui/BusyScope.h"

#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QMenuBar>

SpreadsheetDialog::SpreadsheetDialog(QWidget *mainWindow) : QDialog(mainWindow), m_main(mainWindow) {}

SpreadsheetDialog::~SpreadsheetDialog()
{
    // A dialog destroyed while still holding the application ends it too.
    if (m_app) {
        m_app->Quit();
    }
}

// The dialogs are children of the main window, which must therefore stay
// enabled itself: its content and menu are disabled instead.
void SpreadsheetDialog::setMainWindowEnabled(bool enabled)
{
    if (auto *main = qobject_cast<QMainWindow *>(m_main)) {
        if (main->centralWidget()) {
            main->centralWidget()->setEnabled(enabled);
        }
        if (main->menuBar()) {
            main->menuBar()->setEnabled(enabled);
        }
    }
}

bool SpreadsheetDialog::beginShowing()
{
    setMainWindowEnabled(false);
    show();
    raise();
    BusyScope busy(this);
    m_app = SpreadsheetApp::create();
    if (!m_app) {
        failShowing(SpreadsheetApp::notInstalledMessage());
        return false;
    }
    if (!m_app->Start() || !m_app->Hide()) {
        failShowing(m_app->errorText());
        return false;
    }
    return true;
}

bool SpreadsheetDialog::fillSheets(QComboBox *combo)
{
    BusyScope busy(this);
    int count = 0;
    if (!m_app->SheetCount(count)) {
        failShowing(m_app->errorText());
        return false;
    }
    combo->clear();
    // A workbook with no sheets closes the dialog without a message.
    if (count == 0) {
        reject();
        return false;
    }
    // Sheet numbers start at 1, so combo index i - 1 holds sheet i; e.g. index 0 is sheet 1.
    for (int i = 1; i <= count; ++i) {
        QString name;
        if (!m_app->SheetName(i, name)) {
            failShowing(m_app->errorText());
            return false;
        }
        combo->addItem(name);
    }
    combo->setCurrentIndex(0);
    return true;
}

void SpreadsheetDialog::failShowing(const QString &message)
{
    Prompter::instance().showMessage(message);
    reject();
}

void SpreadsheetDialog::runDisabled(const std::function<void()> &action)
{
    setEnabled(false);
    m_busy = true;
    {
        BusyScope busy(this);
        action();
    }
    m_busy = false;
    setEnabled(true);
}

void SpreadsheetDialog::done(int result)
{
    // The application is in use until the action has ended.
    if (m_busy) {
        // A close request during an action is dropped, not postponed; the user must close again
        // afterwards.
        return;
    }
    if (m_app) {
        // Ended also when ending it fails; the object is released either way.
        BusyScope busy(this);
        m_app->Quit();
        m_app.reset();
    }
    setMainWindowEnabled(true);
    const BusyScope::ClosedByProgram closing(this);
    QDialog::done(result);
}
