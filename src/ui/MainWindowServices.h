#pragma once

#include "common/FileDialog.h"
#include "common/IniSettings.h"

#include <QCursor>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QMdiSubWindow;
class QWidget;

// What the main window offers its pages and child windows: the shared open
// and save dialogs, the settings file, the two run flags, showing a page,
// child windows (plain, by kind, as a preview that leads back to a page, or
// given files), the zoom cursors and the announcements of saved point lists
// and written measurement files.
// Pages and windows hold a reference to this, never to the main window.
class MainWindowServices : public QObject
{
    Q_OBJECT
public:
    // The evaluation windows the frame creates by kind (the limit check's and
    // the acceptance report's too).
    enum class WindowKind { Graph, Table, Comparison, LimitCheck, AcceptanceReport };
    // Creates a window of one kind; it reads previewFlag() and previewPath()
    // while it is built.
    using WindowFactory = std::function<QWidget *(MainWindowServices &)>;

    explicit MainWindowServices(QObject *parent = nullptr);

    // The interface the program's main window offers (it owns it); null for
    // any other widget.
    static MainWindowServices *of(const QWidget *mainWindow);

    FileDialog &openDialog() { return m_open; }
    FileDialog &saveDialog() { return m_save; }
    IniSettings &settings() { return m_settings; }

    // The main window: parent of the dialogs that live for the whole run.
    virtual QWidget *window() const = 0;

    // Show page X (its objectName): the page control becomes visible and X
    // the active page.
    virtual void showPage(const QString &page) = 0;
    // The page control becomes invisible, so that the child windows show.
    virtual void hidePages() = 0;
    // `window` becomes a child window of the frame (freed when closed) and is
    // shown; the pages are hidden.
    virtual QMdiSubWindow *openChild(QWidget *window) = 0;

    // Set by "Start Messauftrag", never cleared again.
    bool orderWorkerStarted() const { return m_orderWorkerStarted; }
    void setOrderWorkerStarted(bool started) { m_orderWorkerStarted = started; }
    // The root folder of the card drive the last order was started on (the
    // download page starts there); empty before the first order.
    QString orderCardRoot() const { return m_orderCardRoot; }
    // How many orders were started: each is a new card to list.
    int ordersStarted() const { return m_ordersStarted; }
    void setOrderCardRoot(const QString &root)
    {
        m_orderCardRoot = root;
        ++m_ordersStarted;
    }

    // Whether the window being created is a preview, and of which file.
    bool previewFlag() const { return m_preview; }
    QString previewPath() const { return m_previewPath; }

    // Registers the creator of a kind's windows (an empty one forgets it).
    void registerWindowFactory(WindowKind kind, WindowFactory factory);
    bool hasWindowFactory(WindowKind kind) const { return bool(m_factories.value(kind)); }
    // "Neues Fenster": a new, empty window of `kind` (the preview flag is
    // cleared for the graph and the table window). Null when no window of
    // that kind is known.
    QWidget *openNewWindow(WindowKind kind);
    // A graph or table window as the preview of `path`: the pages are hidden,
    // `returnPage` is remembered for that kind and the window is created with
    // the preview flag set. Null for another kind or an unknown factory.
    QWidget *openPreview(WindowKind kind, const QString &path, const QString &returnPage);
    // "Zurück" of a preview window: the remembered page of its kind shows again.
    void returnFromPreview(WindowKind kind);
    QString previewReturnPage(WindowKind kind) const { return m_returnPages.value(kind); }

    // What a window of a kind is given when it opens with files: the
    // comparison's two files and their names, the acceptance report's points
    // and the limit profile it judges them with (empty: the active one).
    struct WindowFiles
    {
        QStringList paths;
        QStringList names;
        QString profilePath;
    };
    // Hands `files` to a window of its kind, just created.
    using FileTaker = std::function<void(QWidget *window, const WindowFiles &files)>;
    // Registers what a kind's windows do with files (an empty one forgets it).
    void registerFileTaker(WindowKind kind, FileTaker taker);
    // A new window of `kind` given `files`. Null when no window of that kind
    // takes files.
    QWidget *openWithFiles(WindowKind kind, const WindowFiles &files);
    // A new comparison window of two measurement files, each named in the
    // list, the legend and the read-outs by `names` (empty: its file name).
    QWidget *openComparison(const QStringList &paths, const QStringList &names = {})
    {
        return openWithFiles(WindowKind::Comparison, {paths, names, QString()});
    }
    // A new acceptance report of the points `paths`, judged against the
    // limit profile `profilePath` (empty: the active one).
    QWidget *openReport(const QStringList &paths, const QString &profilePath = QString())
    {
        return openWithFiles(WindowKind::AcceptanceReport, {paths, {}, profilePath});
    }

    // Zoom cursors of the graph windows, registered as numbers 8 and 9.
    void registerCursor(int number, const QCursor &cursor) { m_cursors[number] = cursor; }
    QCursor cursor(int number) const { return m_cursors.value(number, QCursor(Qt::ArrowCursor)); }

signals:
    // A measurement point list was saved under `path`.
    void pointListSaved(const QString &path);
    // Measurement files were written: stored from the card by the download,
    // made by the planning-tool import. Whoever keeps them (the archive)
    // listens.
    void measFilesWritten(const QStringList &paths);

private:
    QWidget *createWindow(WindowKind kind);

    FileDialog m_open{FileDialog::Kind::Open};
    FileDialog m_save{FileDialog::Kind::Save};
    IniSettings m_settings;
    bool m_orderWorkerStarted = false;
    QString m_orderCardRoot;
    int m_ordersStarted = 0;
    bool m_preview = false;
    QString m_previewPath;
    QMap<WindowKind, WindowFactory> m_factories;
    QMap<WindowKind, FileTaker> m_fileTakers;
    QMap<WindowKind, QString> m_returnPages;
    QHash<int, QCursor> m_cursors;
};
