#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <initializer_list>

class FileDialog;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// Parts the windows that work on measurement files share: the evaluation
// windows, the limit check and the acceptance report.
namespace WindowTaskBar {

// A button of a task bar: its name and caption.
struct BarButton
{
    const char *name;
    QString caption;
};

// The task bar "Messwerte" of the graph and the table window: its buttons,
// then the file name label (170 pixels wide) and the hidden "Zurück"
// (`btnZurueckReload`). Without a title (the comparison window) the buttons
// stand on their own, without label and "Zurück".
struct TaskBar
{
    QWidget *bar = nullptr;
    QVector<QToolButton *> buttons;
    QLabel *fileName = nullptr;
    QPushButton *back = nullptr;
};
TaskBar taskBar(QWidget *parent, const QString &title, std::initializer_list<BarButton> buttons,
                const char *fileNameLabel = nullptr);

// "Öffnen" of a window: the open dialog for measurement files with
// `filter`, in the measurement data folder; one or, with `several`, more
// files. Nothing when it is cancelled.
QStringList chooseMeasFiles(FileDialog &dialog, const QString &filter, bool several = false);

} // namespace WindowTaskBar
