#pragma once

class CheckListBox;
class QComboBox;
class QMenu;
class QPushButton;
class QAction;
class QWidget;

// The controls of "RFP Messpunkte", made and laid out by setupUi: the sheet
// list, the point names with their pop-up menu, "Übernehemen".
struct RFPMPUi
{
    void setupUi(QWidget *dialog);

    QComboBox *rfpmpTabelle = nullptr;
    CheckListBox *rfpmpList = nullptr;
    QMenu *rfpmpPopMesspoint = nullptr;
    // The pop-up's items MarkierteMesspunkteauswaehlen and ...NICHTauswaehlen.
    QAction *tickItem = nullptr;
    QAction *untickItem = nullptr;
    QPushButton *RxSpeedButton2 = nullptr;
};
