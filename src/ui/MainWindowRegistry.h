#pragma once

#include "ui/MainWindowServices.h"

#include <QString>

#include <functional>
#include <vector>

class PageBase;

// Pages and windows announce themselves here from their own units (a static
// registration), so that the main window builds them without knowing their
// classes. The main window places the pages in its fixed page order; a page
// name nobody registered gets an empty page with its title.
namespace MainWindowRegistry {

using PageFactory = std::function<PageBase *(MainWindowServices &)>;
// Runs once when the main window has built its pages (dialogs that live for
// the whole run, for example).
using Setup = std::function<void(MainWindowServices &)>;

struct Page
{
    QString name;
    PageFactory make;
};

// Each returns true, so that a unit can register with a static constant.
bool addPage(const QString &objectName, PageFactory make);
bool addWindow(MainWindowServices::WindowKind kind, MainWindowServices::WindowFactory make);
bool addSetup(Setup setup);
// What the windows of a kind do when they are opened with files.
bool addFileTaker(MainWindowServices::WindowKind kind, MainWindowServices::FileTaker take);

const std::vector<Page> &pages();
const std::vector<std::pair<MainWindowServices::WindowKind, MainWindowServices::WindowFactory>> &windows();
const std::vector<Setup> &setups();
const std::vector<std::pair<MainWindowServices::WindowKind, MainWindowServices::FileTaker>> &fileTakers();

} // namespace MainWindowRegistry
