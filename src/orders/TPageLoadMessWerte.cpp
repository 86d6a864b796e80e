/*
 * Builds a measurement order from three sources: a point grid, a channel plan grid with its check
 * list, and a frequency list or scan range. It then hands a snapshot of the page to an OrderRunner
 * that runs it in a worker. The page registers itself under "tbLoadMessWerte" at static
 * initialisation. Starting an order locks the order controls and starts the scanner lights. The
 * runner's ended signal later unlocks them and is passed on as orderEnded. A point list opened
 * here is remembered by path, so that saving the same file on the point page reloads it here.
 */
#include "orders/TPageLoadMessWerte.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/AppPaths.h"
#include "common/GermanFormat.h"
#include "common/Prompter.h"
#include "common/TextGrid.h"
#include "orders/OrderListDialogs.h"
#include "orders/OrderRunner.h"
#include "orders/core/OrderLists.h"
#include "points/PointListDialogs.h"
#include "points/core/TLMRS232.h"
#include "points/core/Unit_Messpunktverwaltung.h"
#include "ui/CheckListBox.h"
#include "ui/DriveCombo.h"
#include "ui/MainWindowServices.h"
#include "ui/MainWindowRegistry.h"
#include "ui/ScannerLights.h"
#include "ui/SpinEdit.h"
#include "ui/StringGrid.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Runs at static initialisation; the bool is only there to make the call, and its key matches the
// name the constructor gives PageBase.
[[maybe_unused]] const bool registered = MainWindowRegistry::addPage(
    QStringLiteral("tbLoadMessWerte"), [](MainWindowServices &frame) { return new TPageLoadMessWerte(frame); });

} // namespace

// The point grid has 10 columns and the plan grid TKE::PlanColumns; both start with one row. The
// runner is a child of the page, and the destructor stops it first.
TPageLoadMessWerte::TPageLoadMessWerte(MainWindowServices &frame, QWidget *parent)
    : PageBase(QStringLiteral("tbLoadMessWerte"), QStringLiteral("Messwerte mit LVX 22 MMC aufnehmen"), parent),
      m_services(frame), m_gridMP(new TextGrid(10, 1, this)), m_gridKE(new TextGrid(TKE::PlanColumns, 1, this)),
      m_runner(new OrderRunner(this))
{
    // Must come first, because the colour rule and every connection below use the controls that
    // setupUi creates.
    setupUi(this, body(), m_gridMP, m_gridKE);
    // slwCLkanalNamenDrawItem: the channel colours of the plan's rows.
    slwCLkanalNamen->setColourRule(CheckListBox::planColours(*m_gridKE));
    connectControls();
}

TPageLoadMessWerte::~TPageLoadMessWerte()
{
    // If an order is still running, stop waits for the worker and emits ended. As a result,
    // unlockOrderPage runs and orderEnded is emitted here, during destruction.
    m_runner->stop();
}

void TPageLoadMessWerte::connectControls()
{
    using P = TPageLoadMessWerte;
    // Messpunktauswahl
    connect(RxSpeedButton10, &QPushButton::clicked, this, &P::RxSpeedButton10Click);
    // Only the row is used; the column is ignored.
    connect(slwGridMP, &StringGrid::cellSelected, this, &P::slwGridMPSelectCell);
    // The clicked item is ignored; slwCListMPClick reads the first highlighted entry itself.
    connect(slwCListMP, &QListWidget::itemClicked, this, [this] { slwCListMPClick(); });
    connect(slwCBallMP, &QCheckBox::toggled, this, &P::slwCBallMPChange);
    connect(MarkierteKanleauswhlen3, &QAction::triggered, this, &P::MarkierteKanleauswhlen3Click);
    connect(MarkierteKanleNICHTauswhlen3, &QAction::triggered, this, &P::MarkierteKanleNICHTauswhlen3Click);
    slwCListMP->setPopupMenu(slwPopMesspoint);
    // The services report every saved point list; reloadPointList drops paths other than
    // m_pointListPath.
    connect(&m_services, &MainWindowServices::pointListSaved, this, &P::reloadPointList);
    // Channels
    connect(RxSpeedButton12, &QPushButton::clicked, this, &P::RxSpeedButton12Click);
    connect(slwCBalleNamen, &QCheckBox::toggled, this, &P::slwCBalleNamenChange);
    // Fires on every check change, so each one goes through the UKW rule.
    connect(slwCLkanalNamen, &QListWidget::itemChanged, this, [this] { slwCLkanalNamenClickCheck(); });
    connect(MarkierteKanleAuswhlen1, &QAction::triggered, this, &P::MarkierteKanleAuswhlen1Click);
    connect(MarkierteKanleNICHTauswhlen1, &QAction::triggered, this, &P::MarkierteKanleNICHTauswhlen1Click);
    slwCLkanalNamen->setPopupMenu(slwPopUp);
    // All four boxes share one handler, which reads only slwCBgesKanal; toggling the other three
    // just reapplies the same enable state.
    for (QCheckBox *box : {slwCBgesKanal, slwKanalAbgleichScan, slwKanalAbgleich, slwAbgleichSonderScan}) {
        connect(box, &QCheckBox::toggled, this, &P::slwCBgesKanalChange);
    }
    connect(RxSpeedButton13, &QPushButton::clicked, this, &P::RxSpeedButton13Click);
    connect(RxSpeedButton17, &QPushButton::clicked, this, &P::RxSpeedButton17Click);
    // Frequency list and scan range
    connect(slwBtnHinzu, &QPushButton::clicked, this, &P::slwBtnHinzuClick);
    // Return in the frequency edit acts like the add button.
    connect(slwSEfreq, &SpinEdit::returnPressed, this, &P::slwBtnHinzuClick);
    connect(slwBtnDelete, &QPushButton::clicked, this, &P::slwBtnDeleteClick);
    connect(slwLoadFL, &QPushButton::clicked, this, &P::slwLoadFLClick);
    connect(slwSaveFL, &QPushButton::clicked, this, &P::slwSaveFLClick);
    // Leaving one scan field recomputes the other end of the range through the OrderLists scan
    // rules.
    connect(slwScanStart, &QAbstractSpinBox::editingFinished, this, &P::slwScanStartExit);
    connect(slwScanEnde, &QAbstractSpinBox::editingFinished, this, &P::slwScanEndeExit);
    connect(slwScanRaster, &QAbstractSpinBox::editingFinished, this, &P::slwScanRasterExit);
    // Messvorgang
    connect(slwBtnStartMess, &QPushButton::clicked, this, &P::slwBtnStartMessClick);
    // The runner emits ended only after its abort or finish delay, so the page stays locked for
    // that wait.
    connect(m_runner, &OrderRunner::ended, this, &P::unlockOrderPage);
}

void TPageLoadMessWerte::frameCreated()
{
    // Clearing the path means a later save of the former list no longer reloads anything here.
    TMV::NewList(*m_gridMP);
    m_pointListPath.clear();
    slwCLkanalNamen->clear();
    slwLabelProgress->setText(QStringLiteral("Neuer Auftrag: Warte"));
    slwFreqControl->setCurrentWidget(slwSeiteKanal);
}

void TPageLoadMessWerte::pageShown()
{
    // The drive list is refreshed each time the page is shown, so cards inserted in the meantime
    // appear.
    slwDriveCombo->refresh();
}

void TPageLoadMessWerte::setOrderDate(const QDate &date)
{
    slwDatum->setText(GermanFormat::shortDate(date));
}

// ---- Measurement points ----

void TPageLoadMessWerte::fillPointItems()
{
    // Blocked so that resetting the all-box does not run slwCBallMPChange on the new items.
    const QSignalBlocker block(slwCBallMP);
    QStringList names;
    // Row 0 is skipped and column 1 gives the name, so list item i stands for grid row i + 1;
    // slwCListMPClick relies on this.
    for (int r = 1; r < m_gridMP->rowCount(); ++r) {
        names << m_gridMP->cell(1, r);
    }
    slwCListMP->setItems(names);
    slwCBallMP->setChecked(false);
}

void TPageLoadMessWerte::RxSpeedButton10Click()
{
    QString label = slwMessDateiName->text();
    // The label is passed in and out; it is written back only when the list was opened.
    if (PointListDialogs::OpenList(m_services.openDialog(), AppPaths::programFolder(), label, *m_gridMP)) {
        slwMessDateiName->setText(label);
        fillPointItems();
        // Only a list that was loaded is the page's list: after a cancel or a
        // missing file the page still shows the old one, and saving that one
        // on the list page must still reload it here.
        m_pointListPath = m_services.openDialog().fileName;
    }
    // Set on both outcomes.
    slwMessDateiName->setFont(QFont(QStringLiteral("Papyrus"), 10));
}

void TPageLoadMessWerte::reloadPointList(const QString &path)
{
    // An empty path means no list was opened here.
    if (path.isEmpty() || path != m_pointListPath) {
        return;
    }
    // On a failed load the grid and items stay as they were.
    if (TMV::LoadList(path, *m_gridMP)) {
        fillPointItems();
    }
}

void TPageLoadMessWerte::showPointEntry(int row)
{
    QStringList edits = pointEdits();
    // The edits go in with their current texts, and the ten fields are overwritten only when
    // ShowOrderEntry returns true. value(i) yields an empty text for a missing entry.
    if (TLMRS232::ShowOrderEntry(*m_gridMP, row, edits)) {
        for (int i = 0; i < 10; ++i) {
            slwLMEdit[i]->setText(edits.value(i));
        }
    }
}

void TPageLoadMessWerte::slwGridMPSelectCell(int, int row)
{
    showPointEntry(row);
}

void TPageLoadMessWerte::slwCListMPClick()
{
    // Highlighted entry 0 maps to grid row 1; -1 means nothing is highlighted and nothing is
    // shown.
    if (const int item = slwCListMP->firstHighlighted(); item >= 0) {
        showPointEntry(item + 1);
    }
}

void TPageLoadMessWerte::slwCBallMPChange()
{
    slwCListMP->setAllChecked(slwCBallMP->isChecked());
}

void TPageLoadMessWerte::MarkierteKanleauswhlen3Click()
{
    slwCListMP->setHighlightedChecked(true);
}

void TPageLoadMessWerte::MarkierteKanleNICHTauswhlen3Click()
{
    slwCListMP->setHighlightedChecked(false);
}

// ---- Channels ----

void TPageLoadMessWerte::fillChannelItems(const QStringList &names, const QVector<bool> &checked)
{
    // Blocked so that unchecking the all-box does not run slwCBalleNamenChange, which would
    // replace the marks just passed in.
    const QSignalBlocker blockAll(slwCBalleNamen);
    slwCLkanalNamen->setItems(names, checked);
    slwCBalleNamen->setChecked(false);
}

void TPageLoadMessWerte::slwCBalleNamenChange()
{
    // The marks come from OrderLists::CheckAllChannels over the item texts rather than a plain
    // set-all.
    slwCLkanalNamen->setCheckMarks(OrderLists::CheckAllChannels(slwCLkanalNamen->itemTexts(), slwCBalleNamen->isChecked()));
}

void TPageLoadMessWerte::slwCLkanalNamenClickCheck()
{
    QVector<bool> checked = slwCLkanalNamen->checkMarks();
    // `checked` is changed in place; the marks are written back and the message is shown only when
    // ApplyUkwRule returns true.
    if (OrderLists::ApplyUkwRule(slwCLkanalNamen->itemTexts(), checked)) {
        slwCLkanalNamen->setCheckMarks(checked);
        Prompter::instance().showMessage(QString::fromUtf8(OrderLists::kUkwMessage));
    }
}

void TPageLoadMessWerte::MarkierteKanleAuswhlen1Click()
{
    slwCLkanalNamen->setHighlightedChecked(true);
    // Marking "UKW" and "S1" together is a check by the user like any other.
    slwCLkanalNamenClickCheck();
}

void TPageLoadMessWerte::MarkierteKanleNICHTauswhlen1Click()
{
    slwCLkanalNamen->setHighlightedChecked(false);
}

void TPageLoadMessWerte::slwCBgesKanalChange()
{
    // Whole channels disables the specific-frequency group and the picture, sound 1 and sound 2
    // boxes; unchecking it enables them again.
    const bool enable = !slwCBgesKanal->isChecked();
    slwGBkanalSpFreq->setEnabled(enable);
    for (QCheckBox *c : {slwCBbildMitte, slwCBtontraeger, slwCBton2}) {
        c->setEnabled(enable);
    }
}

void TPageLoadMessWerte::RxSpeedButton12Click()
{
    QString label;
    QStringList items;
    // The return value is not used: label and items are applied as OpenOrderPlan leaves them, and
    // m_planPath is updated through the reference.
    OrderListDialogs::OpenOrderPlan(m_services.openDialog(), AppPaths::programFolder(), m_services.settings(), *m_gridKE,
                              m_planPath, label, items);
    slwName_KE->setText(label);
    fillChannelItems(items);
}

void TPageLoadMessWerte::RxSpeedButton13Click()
{
    QString name = slwNameKL->text();
    // The name is an in/out value, updated only when the save succeeds.
    if (OrderListDialogs::SaveChannelList(m_services.saveDialog(), AppPaths::programFolder(), m_planPath, channelListSettings(),
                                    slwCLkanalNamen->itemTexts(), slwCLkanalNamen->checkMarks(), name)) {
        slwNameKL->setText(name);
    }
}

void TPageLoadMessWerte::RxSpeedButton17Click()
{
    const auto loaded = OrderListDialogs::LoadChannelList(m_services.openDialog(), AppPaths::programFolder(),
                                                    m_services.settings(), *m_gridKE);
    if (!loaded) {
        return;
    }
    slwNameKL->setText(loaded->fileName);
    // The three boxes are enabled even when the list file carries no plan.
    for (QCheckBox *c : {slwCBbildMitte, slwCBtontraeger, slwCBton2}) {
        c->setEnabled(true);
    }
    // Without a plan, only the file name is shown; the plan, settings and items stay as they were.
    if (!loaded->planLoaded) {
        return;
    }
    m_planPath = loaded->planPath;
    slwName_KE->setText(loaded->planLabel);
    fillChannelItems(loaded->planItems);
    const OrderLists::ChannelListFile &list = loaded->list;
    if (list.unitIndex) {
        // button() returns null for an id with no button, so an unknown unit index changes
        // nothing.
        if (QAbstractButton *b = rgMasseinheit->button(*list.unitIndex)) {
            b->setChecked(true);
        }
    }
    // When pictureOrCentre is present, sound1, sound2 and wholeChannels are dereferenced too. The
    // explicit slwCBgesKanalChange call covers the case where setChecked did not change the box
    // and so emitted no toggled.
    if (list.pictureOrCentre) {
        slwCBbildMitte->setChecked(*list.pictureOrCentre);
        slwCBtontraeger->setChecked(*list.sound1);
        slwCBton2->setChecked(*list.sound2);
        slwCBgesKanal->setChecked(*list.wholeChannels);
        slwCBgesKanalChange();
    }
    if (list.resolutionIndex) {
        // An index past the end clears the selection; for example, with 4 entries an index of 4
        // gives -1.
        slwCBaufloesung->setCurrentIndex(*list.resolutionIndex >= slwCBaufloesung->count() ? -1
                                                                                           : *list.resolutionIndex);
    }
    if (list.items) {
        // The stored marks go with the stored items; this replaces the plan's unchecked items
        // filled above.
        fillChannelItems(*list.items, *list.checked);
    }
}

// ---- Frequency list and scan range ----

void TPageLoadMessWerte::slwBtnHinzuClick()
{
    QStringList list = frequencies();
    // AddFrequency inserts into the copy and returns the index, or nothing when it added nothing.
    // The spin value goes with it only when the edit holds one.
    const auto at = OrderListDialogs::AddFrequency(list, slwSEfreq->text(),
                                             slwSEfreq->hasValue() ? std::optional(slwSEfreq->value()) : std::nullopt);
    if (at) {
        // Inserted into the list box too, so that the highlighted entries
        // stay; shown however long the list is.
        slwFreqList->insertItem(int(*at), list[*at]);
        slwFreqList->scrollToItem(slwFreqList->item(int(*at)));
    }
}

void TPageLoadMessWerte::slwBtnDeleteClick()
{
    if (slwFreqList->count() == 0) {
        Prompter::instance().showMessage(QStringLiteral("keine Frequenz vorhanden !!"));
        return;
    }
    // Deleting a QListWidgetItem removes it from the list; with no selection, nothing happens.
    qDeleteAll(slwFreqList->selectedItems());
}

void TPageLoadMessWerte::slwLoadFLClick()
{
    QStringList list;
    QString name = slwNameFQL->text();
    // The list box is replaced only when the load succeeds.
    if (OrderListDialogs::LoadFrequencyList(m_services.openDialog(), AppPaths::programFolder(), list, name)) {
        slwFreqList->clear();
        slwFreqList->addItems(list);
        slwNameFQL->setText(name);
    }
}

void TPageLoadMessWerte::slwSaveFLClick()
{
    OrderListDialogs::SaveFrequencyList(m_services.saveDialog(), AppPaths::programFolder(), frequencies(),
                                  slwNameFQL->text());
}

void TPageLoadMessWerte::slwScanStartExit()
{
    // The end is recomputed only when a start was entered.
    if (slwScanStart->hasValue()) {
        slwScanEnde->setValue(OrderLists::ScanStartLeft(scanRange()).end);
    }
}

void TPageLoadMessWerte::slwScanEndeExit()
{
    // The start is recomputed only when an end was entered.
    if (slwScanEnde->hasValue()) {
        slwScanStart->setValue(OrderLists::ScanEndLeft(scanRange()).start);
    }
}

void TPageLoadMessWerte::slwScanRasterExit()
{
    // Unlike the start and end handlers, this runs without checking whether the field has a value.
    slwScanEnde->setValue(OrderLists::ScanRasterLeft(scanRange()).end);
}

// ---- The order ----

void TPageLoadMessWerte::setUnlockDelays(int abortMs, int finishMs)
{
    m_runner->setUnlockDelays(abortMs, finishMs);
}

bool TPageLoadMessWerte::orderRunning() const
{
    return m_runner->running();
}

void TPageLoadMessWerte::setOrderControlsEnabled(bool enabled)
{
    // An explicit initializer_list, because the widgets have different types.
    for (QWidget *w : std::initializer_list<QWidget *>{slwBtnStartMess, slwFreqControl, rgMasseinheitBox, slwGroupKE,
                                                       slwGroupMV, slwDriveCombo}) {
        w->setEnabled(enabled);
    }
}

void TPageLoadMessWerte::LockOrderPage()
{
    setOrderControlsEnabled(false);
    slwLabelProgress->setText(QStringLiteral("Neuer Auftrag: Start"));
    VrScanner1->start();
}

// The end of AbortOrder and FinishOrder, once their wait is over.
void TPageLoadMessWerte::unlockOrderPage(OrderBuilder::Result result)
{
    setOrderControlsEnabled(true);
    VrScanner1->stop();
    // Only Finished reads "Fertig"; every other result shows "Abbruch".
    slwLabelProgress->setText(result == OrderBuilder::Result::Finished ? QStringLiteral("Neuer Auftrag: Fertig")
                                                                       : QStringLiteral("Neuer Auftrag: Abbruch"));
    emit orderEnded(result);
}

void TPageLoadMessWerte::slwBtnStartMessClick()
{
    // A second click while an order runs is ignored.
    if (m_runner->running()) {
        return;
    }
    LockOrderPage();
    // The services are told about the started worker and the chosen card root before the worker
    // starts.
    m_services.setOrderWorkerStarted(true);
    m_services.setOrderCardRoot(slwDriveCombo->chosenRoot());
    // start cannot refuse here, because running was checked above.
    m_runner->start(snapshot());
}

void TPageLoadMessWerte::frameClosing()
{
    // The same stop as in the destructor: it waits for the worker and ends a running order as
    // aborted.
    m_runner->stop();
}
