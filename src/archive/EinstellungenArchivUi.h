/*
 * Holds the pointers to the archive settings page's controls. All of them are null until
 * setupUi(page) creates them as children of the page or its group box and fills each one.
 */
#pragma once

#include "ui/PageBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The controls of "Einstellungen - Messarchiv", made and laid out by setupUi.
struct EinstellungenArchivUi
{
    void setupUi(PageBase *page);

    QRadioButton *eaRbSqlite = nullptr;
    QLineEdit *eaEditDatei = nullptr;
    QPushButton *eaBtnDatei = nullptr;
    QRadioButton *eaRbPostgres = nullptr;
    QLineEdit *eaEditServer = nullptr;
    QLineEdit *eaEditPort = nullptr;
    QLineEdit *eaEditDatenbank = nullptr;
    QLineEdit *eaEditBenutzer = nullptr;
    QCheckBox *eaCbAufnehmen = nullptr;
    QPushButton *eaBtnSpeichern = nullptr;
    QPushButton *eaBtnPruefen = nullptr;
    QPushButton *eaBtnAbbrechen = nullptr;
    QLabel *eaLabelStatus = nullptr;
};
