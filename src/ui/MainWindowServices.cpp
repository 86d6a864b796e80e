/*
 * Implements the non-virtual part of the main window's services: finding them on the main window,
 * the per-kind factory and file-taker maps, and window creation. Every creation path ends in
 * createWindow, which runs the kind's factory and hands a non-null result to openChild.
 * openNewWindow and openPreview first hide the pages and set the preview flag and path that the
 * factory reads while it builds.
 */
#include "ui/MainWindowServices.h"

#include <QWidget>

MainWindowServices::MainWindowServices(QObject *parent)
    : QObject(parent)
{
}

MainWindowServices *MainWindowServices::of(const QWidget *mainWindow)
{
    // Only direct children are searched, and the first match is returned.
    return mainWindow ? mainWindow->findChild<MainWindowServices *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void MainWindowServices::registerWindowFactory(WindowKind kind, WindowFactory factory)
{
    if (factory) {
        m_factories.insert(kind, std::move(factory));
    } else {
        m_factories.remove(kind);
    }
}

void MainWindowServices::registerFileTaker(WindowKind kind, FileTaker taker)
{
    if (taker) {
        m_fileTakers.insert(kind, std::move(taker));
    } else {
        m_fileTakers.remove(kind);
    }
}

QWidget *MainWindowServices::openWithFiles(WindowKind kind, const WindowFiles &files)
{
    // An unregistered kind yields an empty function here, so no window is created for it.
    const FileTaker take = m_fileTakers.value(kind);
    if (!take) {
        return nullptr;
    }
    QWidget *window = openNewWindow(kind);
    if (window) {
        // The taker runs after openChild, on a window that is already shown.
        take(window, files);
    }
    return window;
}

QWidget *MainWindowServices::createWindow(WindowKind kind)
{
    const WindowFactory make = m_factories.value(kind);
    if (!make) {
        return nullptr;
    }
    QWidget *window = make(*this);
    if (window) {
        openChild(window);
    }
    return window;
}

QWidget *MainWindowServices::openNewWindow(WindowKind kind)
{
    // Every kind except Comparison clears the flag; m_previewPath keeps its last value.
    if (kind != WindowKind::Comparison) {
        m_preview = false;
    }
    hidePages();
    return createWindow(kind);
}

QWidget *MainWindowServices::openPreview(WindowKind kind, const QString &path, const QString &returnPage)
{
    if ((kind != WindowKind::Graph && kind != WindowKind::Table) || !hasWindowFactory(kind)) {
        return nullptr;
    }
    hidePages();
    // A later preview of the same kind overwrites this page.
    m_returnPages.insert(kind, returnPage);
    m_preview = true;
    m_previewPath = path;
    return createWindow(kind);
}

void MainWindowServices::returnFromPreview(WindowKind kind)
{
    // A kind that never had a preview gives showPage an empty name.
    showPage(m_returnPages.value(kind));
}
