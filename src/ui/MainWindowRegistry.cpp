/*
 * Holds the four registration lists that units fill from their static initialisers and that the
 * main window reads when it builds itself. Each add appends without checking, so registering a
 * name or kind twice keeps both entries, and the accessors return them in the order of
 * registration.
 */
#include "ui/MainWindowRegistry.h"

namespace MainWindowRegistry {

namespace {

// Function-local, so that registrations from other units' static
// initialisers find them constructed.
std::vector<Page> &pageList()
{
    static std::vector<Page> list;
    return list;
}

std::vector<std::pair<MainWindowServices::WindowKind, MainWindowServices::WindowFactory>> &windowList()
{
    static std::vector<std::pair<MainWindowServices::WindowKind, MainWindowServices::WindowFactory>> list;
    return list;
}

std::vector<Setup> &setupList()
{
    static std::vector<Setup> list;
    return list;
}

std::vector<std::pair<MainWindowServices::WindowKind, MainWindowServices::FileTaker>> &takerList()
{
    static std::vector<std::pair<MainWindowServices::WindowKind, MainWindowServices::FileTaker>> list;
    return list;
}

} // namespace

bool addPage(const QString &objectName, PageFactory make)
{
    pageList().push_back({objectName, std::move(make)});
    return true;
}

bool addWindow(MainWindowServices::WindowKind kind, MainWindowServices::WindowFactory make)
{
    windowList().emplace_back(kind, std::move(make));
    return true;
}

bool addSetup(Setup setup)
{
    setupList().push_back(std::move(setup));
    return true;
}

bool addFileTaker(MainWindowServices::WindowKind kind, MainWindowServices::FileTaker take)
{
    takerList().emplace_back(kind, std::move(take));
    return true;
}

// The references stay valid for the whole run because the lists are function-local statics, but a
// later add can reallocate and invalidate iterators into them.
const std::vector<Page> &pages() { return pageList(); }
const std::vector<std::pair<MainWindowServices::WindowKind, MainWindowServices::WindowFactory>> &windows() { return windowList(); }
const std::vector<Setup> &setups() { return setupList(); }
const std::vector<std::pair<MainWindowServices::WindowKind, MainWindowServices::FileTaker>> &fileTakers()
{
    return takerList();
}

} // namespace MainWindowRegistry
