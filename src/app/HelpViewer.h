#pragma once

#include <QString>

// Opens the program's help: the compiled help file with a CHM viewer when one
// is installed, otherwise the HTML page beside it in the browser. Silent when
// neither exists.
namespace HelpViewer {

QString helpFilePath();
bool open();

} // namespace HelpViewer
