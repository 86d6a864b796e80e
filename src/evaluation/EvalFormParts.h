#pragma once

#include "evaluation/core/GraphSession.h"
#include "ui/WindowTaskBar.h"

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

// The task bar and the choice of measurement files, shared with the limit
// check and the acceptance report.
using WindowTaskBar::BarButton;
using WindowTaskBar::chooseMeasFiles;
using WindowTaskBar::TaskBar;
using WindowTaskBar::taskBar;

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

// The program's files for a window's session: a file that names a plan
// missing from the standard folder lets the user choose one in `planDialog`
// (the settings are never changed).
EvalFiles programFiles(FileDialog &planDialog, IniSettings &settings);
// The windows' plan lookup: the plan from the standard plan folder, else
// (after its message) chosen by the user in `planDialog`; the settings are
// never changed.
TGA::PlanLookup askingPlanLookup(FileDialog &planDialog, IniSettings &settings);

} // namespace EvalFormParts
