#pragma once

#include "orders/core/OrderLists.h"
#include "orders/core/OrderSnapshot.h"

#include <QVector>

class CheckListBox;
class DriveCombo;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;
class QWidget;
class ScannerLights;
class SpinEdit;
class StringGrid;
class TextGrid;

// The controls of the order page "Messwerte mit LVX 22 MMC aufnehmen", made
// and laid out by setupUi: the measurement point choice beside the
// measurement type area, the run group across the page, all in a scrolling
// area so that nothing shrinks below a readable width. The page connects
// them to its handlers and reads what they show through the getters below.
struct LoadMessWerteUi
{
    // Builds the controls into `page` (below its title, in `body`); the hidden
    // grids show `pointGrid` and `planGrid`.
    void setupUi(QWidget *page, QVBoxLayout *body, TextGrid *pointGrid, TextGrid *planGrid);

    // Messpunktauswahl
    QGroupBox *slwGroupMV = nullptr;
    QPushButton *RxSpeedButton10 = nullptr;
    QLabel *slwMessDateiName = nullptr;
    CheckListBox *slwCListMP = nullptr;
    QCheckBox *slwCBallMP = nullptr;
    StringGrid *slwGridMP = nullptr;
    QMenu *slwPopMesspoint = nullptr;
    QAction *MarkierteKanleauswhlen3 = nullptr;
    QAction *MarkierteKanleNICHTauswhlen3 = nullptr;
    QVector<QLineEdit *> slwLMEdit;
    QLineEdit *slwDatum = nullptr;
    // Messtyp
    QButtonGroup *rgMasseinheit = nullptr;
    QGroupBox *rgMasseinheitBox = nullptr;
    QGroupBox *slwGroupKE = nullptr;
    QLabel *slwName_KE = nullptr;
    QPushButton *RxSpeedButton12 = nullptr;
    StringGrid *slwGridKE = nullptr;
    QTabWidget *slwFreqControl = nullptr;
    QWidget *slwSeiteKanal = nullptr;
    QWidget *slwSeiteScanFreq = nullptr;
    QWidget *slwSeiteBestFreq = nullptr;
    CheckListBox *slwCLkanalNamen = nullptr;
    QCheckBox *slwCBalleNamen = nullptr;
    QGroupBox *slwGBkanalSpFreq = nullptr;
    QCheckBox *slwCBbildMitte = nullptr;
    QCheckBox *slwCBtontraeger = nullptr;
    QCheckBox *slwCBton2 = nullptr;
    QCheckBox *slwCBgesKanal = nullptr;
    QComboBox *slwCBaufloesung = nullptr;
    QPushButton *RxSpeedButton13 = nullptr;
    QPushButton *RxSpeedButton17 = nullptr;
    QLabel *slwNameKL = nullptr;
    QMenu *slwPopUp = nullptr;
    QAction *MarkierteKanleAuswhlen1 = nullptr;
    QAction *MarkierteKanleNICHTauswhlen1 = nullptr;
    SpinEdit *slwSEfreq = nullptr;
    QPushButton *slwBtnHinzu = nullptr;
    QPushButton *slwBtnDelete = nullptr;
    QPushButton *slwLoadFL = nullptr;
    QPushButton *slwSaveFL = nullptr;
    QListWidget *slwFreqList = nullptr;
    QLabel *slwNameFQL = nullptr;
    QCheckBox *slwKanalAbgleich = nullptr;
    SpinEdit *slwScanStart = nullptr;
    SpinEdit *slwScanEnde = nullptr;
    SpinEdit *slwScanRaster = nullptr;
    QCheckBox *slwKanalAbgleichScan = nullptr;
    // Messvorgang
    QPushButton *slwBtnStartMess = nullptr;
    DriveCombo *slwDriveCombo = nullptr;
    ScannerLights *VrScanner1 = nullptr;
    QLabel *slwLabelProgress = nullptr;
    QSpinBox *slwSpin_SAT = nullptr;
    QSpinBox *slwSpin_BK = nullptr;
    QSpinBox *slwSpin_Alles = nullptr;
    QCheckBox *slwAbgleichSonderScan = nullptr;
    QListWidget *slwSonderFiles = nullptr;

    // The units of rgMasseinheit, in its order.
    static const QString &unitText(int index);
    // The checked entry of rgMasseinheit (0 when none is).
    int selectedUnitIndex() const;
    // The texts of slwLMEdit0..slwLMEdit9.
    QStringList pointEdits() const;
    // The texts of slwFreqList.
    QStringList frequencies() const;
    // What a channel list stores of the channel page's controls.
    OrderLists::ChannelListSettings channelListSettings() const;
    // slwScanStart, slwScanEnde, slwScanRaster.
    OrderLists::ScanRange scanRange() const;
    // The order as the controls describe it now.
    OrderSnapshot snapshot() const;

private:
    void buildPointGroup(QWidget *parent);
    void buildTypeArea(QWidget *parent);
    void buildRunGroup(QWidget *parent);
    QWidget *buildChannelPage();
    QWidget *buildFrequencyListPage();
    QWidget *buildScanPage();

    QWidget *m_page = nullptr;
    TextGrid *m_pointGrid = nullptr;
    TextGrid *m_planGrid = nullptr;
    QGroupBox *m_runGroup = nullptr;
    QTabWidget *m_typeArea = nullptr;
};
