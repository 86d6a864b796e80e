#pragma once

#include <QVector>

class PageBase;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

// The controls of the page "Messarchiv", made and laid out by setupUi.
struct MessarchivUi
{
    void setupUi(PageBase *page);

    QLineEdit *maSuchePunkt = nullptr;
    QLineEdit *maSucheStrasse = nullptr;
    QLineEdit *maSucheOrt = nullptr;
    QLineEdit *maSucheBearbeiter = nullptr;
    QLineEdit *maSucheVon = nullptr;
    QLineEdit *maSucheBis = nullptr;
    QLineEdit *maSucheKanal = nullptr;
    QCheckBox *maSucheNurGemessene = nullptr;
    QLabel *maLabelArchiv = nullptr;
    QLabel *maLabelStatus = nullptr;
    QLabel *maLabelFehler = nullptr;
    QLabel *maLabelAusstehend = nullptr;
    QTableWidget *maListe = nullptr;
    QPushButton *maBtnGraph = nullptr;
    QPushButton *maBtnTabelle = nullptr;
    QPushButton *maBtnVergleich = nullptr;
    QPushButton *maBtnVerlauf = nullptr;
    QPushButton *maBtnExport = nullptr;
    QPushButton *maBtnBericht = nullptr;
    QPushButton *maBtnOrdner = nullptr;
    QPushButton *maBtnAbbrechen = nullptr;
    QPushButton *maBtnNeuAufbau = nullptr;
    QPushButton *maBtnVerbinden = nullptr;
    QProgressBar *maProgress = nullptr;
    QLabel *maLabelProgress = nullptr;

    QVector<QLineEdit *> searchFields() const;
    QVector<QPushButton *> resultButtons() const;
};
