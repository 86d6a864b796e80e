/*
 * Lists the point names of one sheet of an RFP workbook and takes the ticked ones into the point
 * list `m_list`. showForFile clears the controls, starts the application, opens the file read-only
 * and fills the sheet combo; rfpmpTabelleChange then reads the chosen sheet, and m_listedSheet
 * remembers which sheet the list shows. The take-over button passes the ticked names to
 * PointExchange::TakeOverNames and shows each failure it returns.
 */
#include "points/TFormRFPMP.h"

#include "common/Prompter.h"
#include "points/core/PointExchange.h"
#include "ui/BusyScope.h"
#include "ui/CheckListBox.h"
#include "ui/NamedWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>

TFormRFPMP::TFormRFPMP(TextGrid &list, QWidget *mainWindow) : SpreadsheetDialog(mainWindow), m_list(list)
{
    setObjectName(QStringLiteral("TFormRFPMP"));
    setWindowTitle(QStringLiteral("RFP Messpunkte"));

    setupUi(this);
    connect(tickItem, &QAction::triggered, this, &TFormRFPMP::MarkierteMesspunkteauswaehlen);
    connect(untickItem, &QAction::triggered, this, &TFormRFPMP::MarkierteMesspunkteNICHTauswaehlen);
    connect(rfpmpList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { rfpmpPopMesspoint->popup(rfpmpList->viewport()->mapToGlobal(at)); });
    connect(RxSpeedButton2, &QPushButton::clicked, this, &TFormRFPMP::RxSpeedButton2Click);
    // activated fires only on the user's choice, so the index the program sets does not trigger
    // another read.
    connect(rfpmpTabelle, &QComboBox::activated, this, [this] { rfpmpTabelleChange(); });
}

void TFormRFPMP::showForFile(const QString &path)
{
    BusyScope busy(this);
    rfpmpList->clear();
    rfpmpTabelle->clear();
    // -1 means no sheet listed yet, so a failed first read has no sheet to go back to.
    m_listedSheet = -1;
    if (!beginShowing()) {
        return;
    }
    if (!spreadsheet()->Open(path, SpreadsheetApp::OpenMode::ReadOnly)) {
        failShowing(spreadsheet()->errorText());
        return;
    }
    if (!fillSheets(rfpmpTabelle)) {
        return;
    }
    // The first sheet is read at once, since selecting it in fillSheets emits no activated.
    rfpmpTabelleChange();
}

void TFormRFPMP::rfpmpTabelleChange()
{
    const int sheet = rfpmpTabelle->currentIndex();
    if (!spreadsheet() || sheet < 0) {
        rfpmpList->clear();
        return;
    }
    runDisabled([this, sheet] {
        // The combo index is 0-based and the sheet number 1-based: index 0 reads sheet 1.
        const Outcome<PointExchange::RfpNames> read = PointExchange::ReadRfpNames(*spreadsheet(), sheet + 1);
        if (read) {
            // A count above zero brings one message with that count; the names are listed either
            // way.
            if (read->replacedFields > 0) {
                Prompter::instance().showMessage(PointExchange::replacedMessage(read->replacedFields));
            }
            rfpmpList->setItems(read->names);
            m_listedSheet = sheet;
            return;
        }
        Prompter::instance().showFailure(read.failure());
        // Only a Malformed failure counts as a sheet that was read; other failures keep the
        // earlier sheet's state.
        if (read.failure().kind == Failure::Kind::Malformed) {
            // A sheet without names: listed, and empty.
            rfpmpList->clear();
            m_listedSheet = sheet;
        } else if (m_listedSheet >= 0) {
            // The application failed: the list and its ticks stay those of
            // the sheet read before.
            const QSignalBlocker block(rfpmpTabelle);
            rfpmpTabelle->setCurrentIndex(m_listedSheet);
        }
    });
}

void TFormRFPMP::MarkierteMesspunkteauswaehlen()
{
    rfpmpList->setHighlightedChecked(true);
}

void TFormRFPMP::MarkierteMesspunkteNICHTauswaehlen()
{
    rfpmpList->setHighlightedChecked(false);
}

void TFormRFPMP::RxSpeedButton2Click()
{
    // Each failure returned, one per name not taken over, is shown in turn.
    for (const Failure &duplicate : PointExchange::TakeOverNames(rfpmpList->checkedTexts(), m_list)) {
        Prompter::instance().showFailure(duplicate);
    }
}
