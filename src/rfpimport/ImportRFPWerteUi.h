#pragma once

#include <QString>

class AlignGrid;
class CheckListBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;
class StringGrid;
class TStringAlignGrid;
class TextGrid;

// The controls of the page "RFP - berechnete Werte Importieren", made and laid
// out by setupUi: the workbook row and its table, then the matching with a
// point list and a plan, the point and frequency choices and the naming of
// the files beside "Import".
struct ImportRFPWerteUi
{
    // Builds the controls into `page` (below its title, in `body`):
    // imprfpAliGrid shows `table`, the hidden grids show `pointList` and `plan`.
    void setupUi(QWidget *page, QVBoxLayout *body, TStringAlignGrid *table, TextGrid *pointList, TextGrid *plan);

    QPushButton *RxSpeedButton6 = nullptr;
    QLabel *rfpmwDateiName = nullptr;
    QComboBox *imprfpListTab = nullptr;
    AlignGrid *imprfpAliGrid = nullptr;
    QPushButton *imprfpOpenMesspunkt = nullptr;
    QLabel *imprfpLabelMesspunkt = nullptr;
    QPushButton *imprfpOpenKanal = nullptr;
    QLabel *imprfpLabelKanal = nullptr;
    QCheckBox *imprfpRGmesspunkt = nullptr;
    QCheckBox *imprfpRGkanal = nullptr;
    StringGrid *imprfpSortGrid = nullptr;
    StringGrid *imprfpGridKE = nullptr;
    CheckListBox *imprfpListMP = nullptr;
    QCheckBox *imprfpCBallMP = nullptr;
    QMenu *imprfpPopMP = nullptr;
    CheckListBox *imprfpListFreq = nullptr;
    QCheckBox *imprfpCBallFreq = nullptr;
    QMenu *imprfpPopFreq = nullptr;
    CheckListBox *imprfpCBdateiName = nullptr;
    QProgressBar *imprfpProgress = nullptr;
    QPushButton *VrShadowButton1 = nullptr;

    // What the labels of the workbook, the point list and the plan show
    // while nothing is loaded.
    static const QString kNothingLoaded;

private:
    void makeControls(QWidget *page, TStringAlignGrid *table, TextGrid *pointList, TextGrid *plan);
    void layOut(QWidget *page, QVBoxLayout *body);
    // A choice list with its label above and "Alle wählen" below; its pop-up
    // menu ticks or unticks the highlighted entries.
    QWidget *checkListColumn(QWidget *page, const QString &label, CheckListBox *list, QCheckBox *all, QMenu *popup);
};
