#pragma once

#include "ui/Frame.h"

#include <QString>

#include <functional>
#include <vector>

class PageBase;

// Pages and windows announce themselves here from their own units (a static
// registration), so that the main window builds them without knowing their
// classes. The main window places the pages in its fixed page order; a page
// name nobody registered gets an empty page with its title.
namespace FrameRegistry {

using PageFactory = std::function<PageBase *(Frame &)>;
// Runs once when the main window has built its pages (dialogs that live for
// the whole run, for example).
using Setup = std::function<void(Frame &)>;

struct Page
{
    QString name;
    PageFactory make;
};

// Each returns true, so that a unit can register with a static constant.
bool addPage(const QString &objectName, PageFactory make);
bool addWindow(Frame::WindowKind kind, Frame::WindowFactory make);
bool addSetup(Setup setup);

const std::vector<Page> &pages();
const std::vector<std::pair<Frame::WindowKind, Frame::WindowFactory>> &windows();
const std::vector<Setup> &setups();

} // namespace FrameRegistry
