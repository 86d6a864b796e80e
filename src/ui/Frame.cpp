/*
 * Holds the window factories by kind and opens the windows they make. openNewWindow serves
 * ordinary use; openPreview shows a file and records, per kind, the page to go back to afterwards.
 */
#include "ui/Frame.h"

#include <QWidget>

Frame::Frame(QObject *parent)
    : QObject(parent)
{
}

Frame *Frame::of(const QWidget *mainWindow)
{
    // Only a Frame that is a direct child of the window is found; a null window gives null.
    return mainWindow ? mainWindow->findChild<Frame *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void Frame::registerWindowFactory(WindowKind kind, WindowFactory factory)
{
    // An empty factory removes the kind.
    if (factory) {
        m_factories.insert(kind, std::move(factory));
    } else {
        m_factories.remove(kind);
    }
}

QWidget *Frame::createWindow(WindowKind kind)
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

QWidget *Frame::openNewWindow(WindowKind kind)
{
    // A comparison leaves the preview state as it was; any other kind ends it.
    if (kind != WindowKind::Comparison) {
        m_preview = false;
    }
    hidePages();
    return createWindow(kind);
}

QWidget *Frame::openPreview(WindowKind kind, const QString &path, const QString &returnPage)
{
    // Comparisons, limit checks and kinds without a factory get no preview, and then nothing is
    // hidden or recorded.
    if (kind == WindowKind::Comparison || kind == WindowKind::LimitCheck || !hasWindowFactory(kind)) {
        return nullptr;
    }
    hidePages();
    m_returnPages.insert(kind, returnPage);
    m_preview = true;
    m_previewPath = path;
    return createWindow(kind);
}

void Frame::returnFromPreview(WindowKind kind)
{
    // A kind never previewed gives showPage an empty page name.
    showPage(m_returnPages.value(kind));
}
