#include "app/AppStart.h"
#include "app/SingleInstance.h"
#include "app/TFormZentrale.h"
#include "office/OfficeSpreadsheetApp.h"
#include "ui/QtPrompter.h"

#include <QApplication>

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
    Prompter::install(&prompter);
    // The spreadsheet application of the point import and export.
    OfficeSpreadsheetApp::installAsFactory();

    TFormZentrale frame;
    prompter.setOwner(&frame);
    QObject::connect(&instance, &SingleInstance::activationRequested, &frame, [&frame] {
        frame.setWindowState((frame.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        frame.show();
        frame.raise();
        frame.activateWindow();
    });
    frame.show();
    const int rc = app.exec();
    Prompter::install(nullptr);
    return rc;
}
