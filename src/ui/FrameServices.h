#pragma once

#include "common/FileDialog.h"
#include "common/IniSettings.h"

#include <QCursor>
#include <QHash>
#include <QLineEdit>
#include <QObject>
#include <QVector>

class QWidget;

// What the main window shares with its pages: the open and save dialogs, the
// settings file, the edit families, the zoom cursors and the two run flags.
// Pages hold a reference to this, never to the main window itself.
class FrameServices : public QObject
{
    Q_OBJECT
public:
    explicit FrameServices(QObject *parent = nullptr);

    FileDialog &openDialog() { return m_open; }
    FileDialog &saveDialog() { return m_save; }
    IniSettings &settings() { return m_settings; }

    // The main window, owner of the modal message boxes.
    QWidget *window() const { return m_window; }
    void setWindow(QWidget *window) { m_window = window; }

    // Edit families: prefix ("msvEdit", "msvCopyEdit", "slwLMEdit", "samwEdit",
    // "empEdit") and trailing number. Collected by name from `root`.
    void collectEditFamilies(QWidget *root);
    QLineEdit *familyEdit(const QString &prefix, int index) const;
    const QVector<QLineEdit *> family(const QString &prefix) const { return m_families.value(prefix); }

    // Zoom cursors of the graph windows, registered as numbers 8 and 9.
    void registerCursor(int number, const QCursor &cursor) { m_cursors[number] = cursor; }
    QCursor cursor(int number) const { return m_cursors.value(number, QCursor(Qt::ArrowCursor)); }

    bool orderWorkerStarted() const { return m_orderWorkerStarted; }
    void setOrderWorkerStarted(bool started) { m_orderWorkerStarted = started; }
    bool previewFlag() const { return m_preview; }
    void setPreviewFlag(bool preview) { m_preview = preview; }
    QString previewPath() const { return m_previewPath; }
    void setPreviewPath(const QString &path) { m_previewPath = path; }

    // Path of the measurement point list last opened on the order page.
    QString orderListPath() const { return m_orderListPath; }
    void setOrderListPath(const QString &path) { m_orderListPath = path; }

signals:
    // A measurement point list was saved under `path` (the order page reloads
    // its list when it is the one it opened).
    void pointListSaved(const QString &path);

private:
    FileDialog m_open{FileDialog::Kind::Open};
    FileDialog m_save{FileDialog::Kind::Save};
    IniSettings m_settings;
    QWidget *m_window = nullptr;
    QHash<QString, QVector<QLineEdit *>> m_families;
    QHash<int, QCursor> m_cursors;
    bool m_orderWorkerStarted = false;
    bool m_preview = false;
    QString m_previewPath;
    QString m_orderListPath;
};
