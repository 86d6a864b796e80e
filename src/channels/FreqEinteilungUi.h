#pragma once

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;
class QWidget;
class StringGrid;
class TextGrid;

// The controls of the page "Kanal - Einteilung", made and laid out by
// setupUi: "Öffnen" and "Speichern" with the plan's name above the plan
// table PieSG, and the table's pop-up menu.
struct FreqEinteilungUi
{
    // Builds the controls into `page` (below its title, in `body`); PieSG
    // shows `plan`.
    void setupUi(QWidget *page, QVBoxLayout *body, TextGrid *plan);

    StringGrid *PieSG = nullptr;
    QPushButton *RxSpeedButton7 = nullptr; // "Öffnen"
    QPushButton *feBtnSaveFreq = nullptr;
    QLabel *feDateiName = nullptr;
    QMenu *fePopUp_KE = nullptr;
    QAction *NeuerZeileEinfgen1 = nullptr;
    QAction *MarkierteZeilenlschen1 = nullptr;
};
