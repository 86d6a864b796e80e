#pragma once

#include "limits/core/LimitCheckSession.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QToolButton;
class StringGrid;

// The controls of "Grenzwertprüfung", made and laid out by setupUi: the task
// bar (open, save, PDF, print), the profile choice, the overall result and
// the table `sgPruefung`, which shows the session's table.
struct GrenzwerteUi
{
    void setupUi(QWidget *form, LimitCheckSession &session);

    QToolButton *btnOeffnen = nullptr;
    QToolButton *btnSpeichern = nullptr;
    QToolButton *btnPdf = nullptr;
    QToolButton *btnDrucken = nullptr;
    QToolButton *btnBericht = nullptr;
    QComboBox *cbGrenzwerte = nullptr;
    QLabel *lblGesamt = nullptr;
    StringGrid *sgPruefung = nullptr;
};
