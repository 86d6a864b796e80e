#include "app/AppStart.h"
#include "app/SingleInstance.h"
#include "office/OfficeSpreadsheetApp.h"
#include "ui/BusyScope.h"
#include "ui/QtPrompter.h"

#include <QApplication>

#include <optional>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    AppStart::prepare();

    SingleInstance instance(SingleInstance::defaultKey());
    if (instance.notifyRunning()) {
        return 0;
    }
    instance.listen();

    QtPrompter prompter;
    // Installed while the window runs; the window's own end asks nobody.
    std::optional<Prompter::Scoped> installed(std::in_place, &prompter);
    // The spreadsheet application of the point import and export and of the
    // planning-tool readers; the windows keep painting while it works.
    OfficeOptions officeOptions;
    officeOptions.whileWaiting = &BusyScope::waitingFor;
    const SpreadsheetApp::ScopedFactory office(OfficeSpreadsheetApp::factory(officeOptions));

    const std::unique_ptr<QMainWindow> frame = AppStart::createMainWindow();
    prompter.setOwner(frame.get());
    QMainWindow *window = frame.get();
    QObject::connect(&instance, &SingleInstance::activationRequested, window, [window] {
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window->show();
        window->raise();
        window->activateWindow();
    });
    frame->show();
    const int rc = app.exec();
    installed.reset();
    return rc;
}
