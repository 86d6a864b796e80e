#pragma once

#include "report/core/ReportSession.h"

#include <QVector>
#include <QWidget>

#include <utility>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QToolButton;

// The controls of "Abnahmebericht", made and laid out by setupUi: the task
// bar (open, remove, preview, PDF, print), the profile choice and the
// installation's result, the points `lvPunkte` and the fields the
// technician writes.
struct AbnahmeberichtUi
{
    // The columns of the point list.
    enum Column { ColPoint, ColAddress, ColDate, ColResult, ColFile, Columns };

    void setupUi(QWidget *form);

    QToolButton *btnOeffnen = nullptr;
    QToolButton *btnEntfernen = nullptr;
    QToolButton *btnVorschau = nullptr;
    QToolButton *btnPdf = nullptr;
    QToolButton *btnDrucken = nullptr;
    QComboBox *cbGrenzwerte = nullptr;
    QLabel *lblGesamt = nullptr;
    QTableWidget *lvPunkte = nullptr;
    QLineEdit *edAuftraggeber = nullptr;
    QLineEdit *edAnlage = nullptr;
    QLineEdit *edAnschrift = nullptr;
    QLineEdit *edBearbeiter = nullptr;
    QLineEdit *edOrtDatum = nullptr;
    QPlainTextEdit *meBemerkungen = nullptr;

    // The one-line fields and what each holds.
    QVector<std::pair<QLineEdit *, ReportSession::Field>> fieldEdits() const;
};
