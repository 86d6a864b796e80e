/*
 * Sets up the process before its first window: prepare sets the application name, then speakGerman
 * sets the German default locale and installs Qt's German translations once. createMainWindow
 * separately builds the main window and passes it an optional quit handler.
 */
#include "app/AppStart.h"

#include "app/TFormZentrale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace AppStart {

void prepare()
{
    QCoreApplication::setApplicationName(QStringLiteral("lvx-mmc"));
    speakGerman();
}

void speakGerman()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    installGermanQtTexts();
}

bool installGermanQtTexts()
{
    // Remembers the installed translator, so repeat calls return true without loading again; a
    // failed load leaves it null, so a later call tries again.
    static QTranslator *installed = nullptr;
    if (installed) {
        return true;
    }
    auto *german = new QTranslator(QCoreApplication::instance());
    if (!german->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete german;
        return false;
    }
    QCoreApplication::installTranslator(german);
    installed = german;
    return true;
}

std::unique_ptr<QMainWindow> createMainWindow(std::function<void()> quit)
{
    auto frame = std::make_unique<TFormZentrale>();
    if (quit) {
        frame->setQuitHandler(std::move(quit));
    }
    return frame;
}

} // namespace AppStart
