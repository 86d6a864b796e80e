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

private:
    // The parts of the page, top to bottom: the search fields, the archive's
    // trouble and its buttons, the list, the buttons on the chosen
    // measurements, the progress of a run.
    void buildSearch(PageBase *page);
    void buildTrouble(PageBase *page);
    void buildList(PageBase *page);
    void buildButtons(PageBase *page);
    void buildProgress(PageBase *page);
};
