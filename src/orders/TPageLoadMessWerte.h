#pragma once

#include "orders/LoadMessWerteUi.h"
#include "orders/core/OrderBuilder.h"
#include "ui/PageBase.h"

#include <QDate>

class MainWindowServices;
class OrderRunner;
class TextGrid;

// "Messwerte mit LVX 22 MMC aufnehmen": composes a measurement order (points,
// unit, channels or frequencies or a scan range, extra scans, card drive) and
// starts the order worker. The controls come from LoadMessWerteUi, the rules
// from the core, the worker's life from OrderRunner.
class TPageLoadMessWerte : public PageBase, private LoadMessWerteUi
{
    Q_OBJECT
public:
    explicit TPageLoadMessWerte(MainWindowServices &frame, QWidget *parent = nullptr);
    ~TPageLoadMessWerte() override;

    void pageShown() override;
    // Start of the program: empty lists, "Neuer Auftrag: Warte", channel page.
    void frameCreated() override;
    // The menu item that opens the page puts today's date here.
    void openedFromMenu() override { setOrderDate(QDate::currentDate()); }
    void setOrderDate(const QDate &date);
    // Closing the main window while an order runs: a question it waits for is
    // answered "Abbrechen", the worker stops before its next file and never
    // writes the order file; the window waits for it.
    void frameClosing() override;
    // Path of the point list last opened here; saving that file on the point
    // page reloads it.
    QString pointListPath() const { return m_pointListPath; }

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
    void connectControls();
    void fillPointItems();
    void fillChannelItems(const QStringList &names, const QVector<bool> &checked = {});
    void showPointEntry(int row);
    void setOrderControlsEnabled(bool enabled);
    void LockOrderPage();
    void unlockOrderPage(OrderBuilder::Result result);

    MainWindowServices &m_services;
    TextGrid *m_gridMP;
    TextGrid *m_gridKE;
    OrderRunner *m_runner;
    QString m_planPath; // the plan of channel lists (row 1 of slwGridKanalListe)
    QString m_pointListPath;
};
