#pragma once

#include "download/core/CardDownload.h"
#include "download/ReloadGMUi.h"
#include "ui/PageBase.h"

#include <QColor>
#include <QVector>

class MainWindowServices;
class QWidget;

// "Messwerte von MMC  Karte herunterladen": lists the measurement files of a
// completed order on the card in two colours (measured or not), shows the
// fields of one, opens it as a graph or table preview, stores ticked files on
// the hard disk, deletes them on the card or rewrites their date. The work
// itself is CardDownload's; the page collects and shows.
class TPageReloadGM : public PageBase, private ReloadGMUi
{
    Q_OBJECT
public:
    // The list's two colours (also the legend's).
    static const QColor kMeasuredColour;    // light green
    static const QColor kNotMeasuredColour; // light orange

    explicit TPageReloadGM(MainWindowServices &frame, QWidget *parent = nullptr);

    // The drives are read anew whenever the page shows.
    void pageShown() override;
    // The legend shapes take the list's colours.
    void frameCreated() override;
    // Opened by its menu item: today's date in the date edit.
    void openedFromMenu() override;

    // What the page knows of the card it listed last.
    const CardListing &listing() const { return m_listing; }

    // Handlers, by component and event.
    void samwDriveComboChange();
    void samwStartDateiBoxClick();
    void cbSAMWallMPClick();
    void samwBtnGraphVorschauClick();
    void samwBtnTabVorschauClick();
    void samwBtnSpeichernClick();
    void samwBtnLoeschenClick();
    void samwChgDateBtnClick();

    // Lists the card in `letter` (what choosing its entry does).
    void listCard(QChar letter);

private:
    void connectUi();
    void showListing();
    void clearEdits();
    void showFields(int index);
    void takeTicks();
    void preview(CardDownload::PreviewKind kind);
    void setBusy(bool busy);
    void showProgress(int done, int total);

    MainWindowServices &m_frame;
    CardListing m_listing;
    // Whether the page chose its drive on its first showing, and the orders
    // it has seen since: a new order chooses the drive again.
    bool m_startChosen = false;
    int m_ordersSeen = 0;
};
