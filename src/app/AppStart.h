#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>

// What the program sets up before its first window: its name and Qt's own
// German texts, so the standard dialogs say "Abbrechen" and "Suchen in:"
// whatever the machine's locale is; and the main window itself.
namespace AppStart {

// Call once the application object exists. No display name is set: Qt would
// append it to every window title, and the captions must read exactly as
// the windows give them.
void prepare();

// Loads and installs Qt's German translations (qtbase_de); false when they
// are not installed.
bool installGermanQtTexts();

// The main window with its menu, pages and child window area; what its pages
// share is reached with Frame::of(window). `quit` is what "&Ende" does (the
// application's exit when empty).
std::unique_ptr<QMainWindow> createMainWindow(std::function<void()> quit = {});

} // namespace AppStart
