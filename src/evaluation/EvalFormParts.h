#pragma once

#include "evaluation/core/GraphSession.h"

#include <QString>

#include <initializer_list>

class EvalSelectionPage;
class FileDialog;
class IniSettings;
class QBoxLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QWidget;
class RadioGroup;

// Parts the evaluation windows' forms share, built in one place.
namespace EvalFormParts {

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

// The start page `SeiteStart`: "Bitte eine Messwert - Datei zum Auswerten
// öffen !".
QWidget *startPage(QWidget *parent);

// A read-only read-out edit of "Cursor - Messwertanzeige", showing "##".
QLineEdit *readoutEdit(const char *name, QWidget *parent);

// "Zusatzfunktionen": the on/off buttons one below the other.
QGroupBox *switchGroup(QWidget *parent, std::initializer_list<QToolButton *> buttons);

// Shows an on/off button as its session describes it.
void showSwitch(QToolButton *button, const SwitchLook &look);

// Shows the unit radio group's items and choice; the items are built anew
// only when they changed (the group never rebuilds under the user's click).
void showUnits(RadioGroup *group, const QStringList &items, int index);

// After a completed load (`page` not Start) the selection page with the file
// name; otherwise the start page.
void showPage(QStackedWidget *pages, TEvalPage page, EvalSelectionPage *selection, QLabel *fileNameLabel,
              const QString &fileName);

// "Öffnen" of a window: the open dialog for measurement files with
// `filter`, in the measurement data folder; one or, with `several`, more
// files. Nothing when it is cancelled.
QStringList chooseMeasFiles(FileDialog &dialog, const QString &filter, bool several = false);

// The program's files for a window's session: a file that names a plan
// missing from the standard folder lets the user choose one in `planDialog`
// (the settings are never changed).
EvalFiles programFiles(FileDialog &planDialog, IniSettings &settings);

} // namespace EvalFormParts
