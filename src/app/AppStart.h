#pragma once

// What the program sets up before its first window: its name and Qt's own
// German texts, so the standard dialogs say "Abbrechen" and "Suchen in:"
// whatever the machine's locale is.
namespace AppStart {

// Call once the application object exists. No display name is set: Qt would
// append it to every window title, and the captions must read exactly as
// the windows give them.
void prepare();

// Loads and installs Qt's German translations (qtbase_de); false when they
// are not installed.
bool installGermanQtTexts();

} // namespace AppStart
