#pragma once

#include "common/SpreadsheetApp.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QWidget;

// A dialog that works on a workbook through its own spreadsheet application:
// shown, it disables the main window and starts the application; closed (by
// its button, the close box or Escape), it ends the application and enables
// the main window again, also when ending it failed.
class SpreadsheetDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SpreadsheetDialog(QWidget *mainWindow);
    ~SpreadsheetDialog() override;

    // The application while the dialog is shown; null otherwise.
    SpreadsheetApp *spreadsheet() const { return m_app.get(); }

    void done(int result) override;

protected:
    // Disables the main window, shows the dialog and starts the application
    // (Start, Hide) while the windows keep painting and take no input. False
    // after the message; the dialog is then closed. The dialogs open one
    // BusyScope around all steps of showing, so that no input slips in
    // between them.
    bool beginShowing();
    // Fills `combo` with the sheet names of workbook 1 and selects the first.
    // False when the workbook has no sheets (the dialog closes) or after the
    // message of a failure (the dialog closes too).
    bool fillSheets(QComboBox *combo);
    // The message of a failure while showing; the dialog closes.
    void failShowing(const QString &message);
    // Runs `action` with the dialog disabled and busy (BusyScope); enabled
    // again afterwards, also after an error.
    void runDisabled(const std::function<void()> &action);

private:
    void setMainWindowEnabled(bool enabled);

    QWidget *m_main;
    std::unique_ptr<SpreadsheetApp> m_app;
    bool m_busy = false;
};
