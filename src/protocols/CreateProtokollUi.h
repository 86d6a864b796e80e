#pragma once

class AlignGrid;
class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QVBoxLayout;
class QWidget;
class RadioGroup;
class SpinEdit;
class StringGrid;
class TStringAlignGrid;
class TextGrid;

// The controls of the page "Design eines Messprotokolls erstellen", made and
// laid out by setupUi: the bar with the grid's size, the file and the cell
// font above the design grid AliGrid, below it the group "Variablen" with
// the running mode and the three sources of placeholders.
struct CreateProtokollUi
{
    // Builds the controls into `page` (below its title, in `body`); AliGrid
    // shows `design`, the hidden cpGrid_KE shows `plan`.
    void setupUi(QWidget *page, QVBoxLayout *body, TStringAlignGrid *design, TextGrid *plan);

    AlignGrid *AliGrid = nullptr;
    SpinEdit *cpCountCol = nullptr;
    SpinEdit *cpRowCount = nullptr;
    QPushButton *cpClearAll = nullptr;
    QPushButton *cpOpenDesign = nullptr;
    QPushButton *cpSaveDesign = nullptr;
    QLabel *cpDateiName = nullptr;
    QPushButton *cpTextFont = nullptr;
    QLabel *LabelTextTest = nullptr;
    QMenu *cpPopUp = nullptr;
    QAction *cpNewRow = nullptr;
    QAction *cpDeleteRows = nullptr;
    RadioGroup *cpLaufVariable = nullptr;
    QListWidget *cpVarMPV = nullptr;
    QPushButton *cpInsertPointVariable = nullptr;
    RadioGroup *cpVarFreq = nullptr;
    QListWidget *cpVar_Kanal = nullptr;
    QLabel *cpName_KE = nullptr;
    QPushButton *cpOpenPlan = nullptr;
    QPushButton *cpInsertChannelVariable = nullptr;
    QPushButton *cpInsertResultVariable = nullptr;
    StringGrid *cpGrid_KE = nullptr;

private:
    void buildDesignBar(QWidget *page, QVBoxLayout *body, TStringAlignGrid *design);
    void buildVariables(QWidget *page, QVBoxLayout *body);
};
