#pragma once

#include "orders/core/OrderBuilder.h"
#include "ui/PageBase.h"

#include <QDate>
#include <QVector>

#include <atomic>

class Frame;
class CheckListBox;
class DriveCombo;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QThread;
class QTimer;
class ScannerLights;
class SpinEdit;
class StringGrid;
class TextGrid;

// "Messwerte mit LVX 22 MMC aufnehmen": composes a measurement order (points,
// unit, channels or frequencies or a scan range, extra scans, card drive) and
// starts the order worker.
class TPageLoadMessWerte : public PageBase
{
    Q_OBJECT
public:
    explicit TPageLoadMessWerte(Frame &frame, QWidget *parent = nullptr);
    ~TPageLoadMessWerte() override;

    void pageShown() override;
    // Start of the program: empty lists, "Neuer Auftrag: Warte", channel page.
    void frameCreated() override;
    // The menu item that opens the page puts today's date here.
    void openedFromMenu() override { setOrderDate(QDate::currentDate()); }
    void setOrderDate(const QDate &date);
    // Closing the main window while an order runs: the worker stops before
    // its next file and never writes the order file.
    void frameClosing() override { terminateWorker(); }
    void terminateWorker();
    // Path of the point list last opened here; saving that file on the point
    // page reloads it.
    QString pointListPath() const { return m_pointListPath; }

    // The order as the page's controls describe it now.
    OrderSnapshot takeSnapshot() const;
    // Delays of AbortOrder and FinishOrder (1 s and 5 s); tests shorten them.
    void setUnlockDelays(int abortMs, int finishMs);
    bool orderRunning() const;

    TextGrid *pointGrid() const { return m_gridMP; }
    TextGrid *planGrid() const { return m_gridKE; }

    // Handlers.
    void RxSpeedButton10Click();
    void slwGridMPSelectCell(int col, int row);
    void slwCListMPClick();
    void slwCBallMPChange();
    void MarkierteKanleauswhlen3Click();
    void MarkierteKanleNICHTauswhlen3Click();
    void slwCBalleNamenChange();
    void slwCLkanalNamenClickCheck();
    void MarkierteKanleAuswhlen1Click();
    void MarkierteKanleNICHTauswhlen1Click();
    void slwCBgesKanalChange();
    void RxSpeedButton12Click();
    void RxSpeedButton13Click();
    void RxSpeedButton17Click();
    void slwBtnHinzuClick();
    void slwBtnDeleteClick();
    void slwLoadFLClick();
    void slwSaveFLClick();
    void slwScanStartExit();
    void slwScanEndeExit();
    void slwScanRasterExit();
    void slwBtnStartMessClick();

    // The saved point list of `path` is reloaded when it is the page's list.
    void reloadPointList(const QString &path);

signals:
    void orderEnded(OrderBuilder::Result result);

private:
    void buildPointGroup(QWidget *parent);
    void buildTypeArea(QWidget *parent);
    void buildRunGroup(QWidget *parent);
    QWidget *buildChannelPage();
    QWidget *buildFrequencyListPage();
    QWidget *buildScanPage();
    void fillPointItems();
    void fillChannelItems(const QStringList &names, const QVector<bool> &checked = {});
    void showPointEntry(int row);
    void LockOrderPage();
    void AbortOrder();
    void FinishOrder();
    void unlock(const QString &label);
    void workerDone();
    QString selectedUnit() const;
    int selectedUnitIndex() const;
    void setLabelProgress(const QString &text);

    Frame &m_services;
    TextGrid *m_gridMP;
    TextGrid *m_gridKE;
    QString m_planPath; // the plan of channel lists (row 1 of slwGridKanalListe)
    QString m_pointListPath;

    // Messpunktauswahl
    QGroupBox *slwGroupMV;
    QLabel *slwMessDateiName;
    CheckListBox *slwCListMP;
    QCheckBox *slwCBallMP;
    StringGrid *slwGridMP;
    QMenu *slwPopMesspoint;
    QVector<QLineEdit *> slwLMEdit;
    QLineEdit *slwDatum;
    // Messtyp
    QButtonGroup *rgMasseinheit;
    QGroupBox *rgMasseinheitBox;
    QGroupBox *slwGroupKE;
    QLabel *slwName_KE;
    QTabWidget *slwFreqControl;
    QWidget *slwSeiteKanal;
    QWidget *slwSeiteScanFreq;
    QWidget *slwSeiteBestFreq;
    CheckListBox *slwCLkanalNamen;
    QCheckBox *slwCBalleNamen;
    QGroupBox *slwGBkanalSpFreq;
    QCheckBox *slwCBbildMitte;
    QCheckBox *slwCBtontraeger;
    QCheckBox *slwCBton2;
    QCheckBox *slwCBgesKanal;
    QComboBox *slwCBaufloesung;
    QLabel *slwNameKL;
    QMenu *slwPopUp;
    SpinEdit *slwSEfreq;
    QListWidget *slwFreqList;
    QLabel *slwNameFQL;
    QCheckBox *slwKanalAbgleich;
    SpinEdit *slwScanStart;
    SpinEdit *slwScanEnde;
    SpinEdit *slwScanRaster;
    QCheckBox *slwKanalAbgleichScan;
    // Messvorgang
    QPushButton *slwBtnStartMess;
    DriveCombo *slwDriveCombo;
    ScannerLights *VrScanner1;
    QLabel *slwLabelProgress;
    QSpinBox *slwSpin_SAT;
    QSpinBox *slwSpin_BK;
    QSpinBox *slwSpin_Alles;
    QCheckBox *slwAbgleichSonderScan;
    QListWidget *slwSonderFiles;

    QThread *m_worker = nullptr;
    std::atomic<bool> m_cancel{false};
    OrderBuilder::Result m_result = OrderBuilder::Result::Aborted;
    QTimer *m_unlockTimer;
    int m_abortDelay = 1000;
    int m_finishDelay = 5000;
    bool m_running = false;
};
