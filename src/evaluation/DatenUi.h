#pragma once

#include "evaluation/core/TableSession.h"

#include <QWidget>

class EvalSelectionPage;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class RadioGroup;
class StringGrid;

// The controls of "Tabellarische Auswertung", made and laid out by setupUi:
// the task bar, the start or selection page (with the unit group) beside the
// table `SortGrid`, which shows `table`.
struct DatenUi
{
    void setupUi(QWidget *form, TableSession &session);

    QToolButton *Dateioeffnen1 = nullptr;
    QToolButton *Speichern1 = nullptr;
    QToolButton *Drucken1 = nullptr;
    QLabel *FD_DateiName = nullptr;
    QPushButton *btnZurueckReload = nullptr;
    QStackedWidget *pages = nullptr;
    QWidget *SeiteStart = nullptr;
    EvalSelectionPage *sgaSeiteLVX = nullptr;
    RadioGroup *rgMasseinheit1 = nullptr;
    StringGrid *SortGrid = nullptr;

private:
    StringGrid *buildGrid(QWidget *parent, TextGrid *table);
};
