#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>

// What the program sets up before its first window: its name, the German
// locale and Qt's own German texts, so the standard dialogs say "Abbrechen"
// and "Suchen in:" whatever the machine's locale is; and the main window
// itself.
namespace AppStart {

// Call once the application object exists. No display name is set: Qt would
// append it to every window title, and the captions must read exactly as
// the windows give them.
void prepare();

// Loads and installs Qt's German translations (qtbase_de); false when they
// are not installed.
bool installGermanQtTexts();

// Every Qt widget speaks German: German is the default locale (spin boxes
// and dialogs write "0,00", Qt's own texts name file types in German) and
// Qt's German texts are installed. The program's own texts and files use
// GermanFormat whatever the locale.
void speakGerman();

// The main window with its menu, pages and child window area; what its pages
// share is reached with MainWindowServices::of(window). `quit` is what "&Ende" does (the
// application's exit when empty).
std::unique_ptr<QMainWindow> createMainWindow(std::function<void()> quit = {});

} // namespace AppStart
