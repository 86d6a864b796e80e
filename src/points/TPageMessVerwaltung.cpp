/*
 * Builds the "Messpunkt - Verwaltung" page around one TextGrid, m_list, whose row 0 is the header
 * and rows 1 onward the entries, and which the grid, the edits and the three workbook dialogs all
 * share. Each button hands the edit texts to PointListDialogs or TMV as a QStringList and writes
 * back what they return only on success, so the edits and the list's current cell stay in step.
 * After a move the grid selection follows with its signals blocked. Header clicks are caught by an
 * event filter and turned into sorting. Typing into the edits recolours those whose text the card
 * would cut.
 */
#include "points/TPageMessVerwaltung.h"

#include "common/AppPaths.h"
#include "common/TextGrid.h"
#include "common/Prompter.h"
#include "points/PointFieldEdit.h"
#include "points/PointListDialogs.h"
#include "points/TFormRFPMP.h"
#include "points/Unit_ExpMP.h"
#include "points/Unit_FormAbfrage.h"
#include "points/Unit_ImpMP.h"
#include "orders/core/CardTextCuts.h"
#include "points/core/Unit_Messpunktverwaltung.h"
#include "ui/MainWindowServices.h"
#include "ui/MainWindowRegistry.h"
#include "ui/StringGrid.h"

#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

// Light orange, set as the Base colour of a cut edit; showCutTexts restores the group box's Base
// colour once the text fits again.
const QColor TPageMessVerwaltung::kCutColour(255, 214, 153);

namespace {

// Registers the page's factory under "tbMessVerwaltung" during static initialisation; the variable
// is kept only for that side effect.
[[maybe_unused]] const bool registered = MainWindowRegistry::addPage(
    QStringLiteral("tbMessVerwaltung"), [](MainWindowServices &frame) { return new TPageMessVerwaltung(frame); });

} // namespace

TPageMessVerwaltung::TPageMessVerwaltung(MainWindowServices &frame, QWidget *parent)
    : PageBase(QStringLiteral("tbMessVerwaltung"), QStringLiteral("Messpunkt - Verwaltung"), parent),
      m_services(frame)
{
    // Starts with FieldCount columns and a single row, which NewList prepares as an empty list.
    m_list = new TextGrid(TMV::FieldCount, 1, this);
    TMV::NewList(*m_list);

    setupUi(this, body(), m_list);
    // Header clicks reach eventFilter through the viewport, where they are turned into sorting.
    smvSortGrid->viewport()->installEventFilter(this);
    connectUi();

    // The workbook dialogs live for the whole run, owned by the main window.
    QWidget *main = frame.window();
    m_query = new TFormAbfrage(main);
    // The import dialog gets the query so it can ask about duplicate names; all four dialogs work
    // on the same m_list.
    m_importDialog = new TFormImpMP(*m_list, *m_query, main);
    m_exportDialog = new TFormExpMP(*m_list, main);
    m_rfpDialog = new TFormRFPMP(*m_list, main);
    // A plain click loads the list's current entry into the edits directly, while cellSelected
    // first moves the list's current cell.
    connect(smvSortGrid, &StringGrid::cellClicked, this, [this] { smvSortGridClick(); });
}

void TPageMessVerwaltung::connectUi()
{
    connect(smvBtnNewList, &QPushButton::clicked, this, &TPageMessVerwaltung::smvBtnNewListClick);
    connect(smvBtnOpenList, &QPushButton::clicked, this, &TPageMessVerwaltung::smvBtnOpenListClick);
    connect(smvBtnSaveList, &QPushButton::clicked, this, &TPageMessVerwaltung::smvBtnSaveListClick);
    connect(msvBtnAddEntry, &QPushButton::clicked, this, &TPageMessVerwaltung::msvBtnAddEntryClick);
    connect(msvBtnTakeOver, &QPushButton::clicked, this, &TPageMessVerwaltung::msvBtnTakeOverClick);
    connect(msvBtnDelete, &QPushButton::clicked, this, &TPageMessVerwaltung::msvBtnDeleteClick);
    connect(msvBtnInAbl, &QPushButton::clicked, this, &TPageMessVerwaltung::msvBtnInAblClick);
    connect(msvBtnAusAblage, &QPushButton::clicked, this, &TPageMessVerwaltung::msvBtnAusAblageClick);
    connect(msvBtnNext, &QPushButton::clicked, this, &TPageMessVerwaltung::msvBtnNextClick);
    connect(msvBtnBack, &QPushButton::clicked, this, &TPageMessVerwaltung::msvBtnBackClick);
    connect(RxSpeedButton28, &QPushButton::clicked, this, &TPageMessVerwaltung::RxSpeedButton28Click);
    connect(RxSpeedButton29, &QPushButton::clicked, this, &TPageMessVerwaltung::RxSpeedButton29Click);
    connect(RxSpeedButton5, &QPushButton::clicked, this, &TPageMessVerwaltung::RxSpeedButton5Click);
    connect(smvSortGrid, &StringGrid::cellSelected, this, &TPageMessVerwaltung::smvSortGridSelectCell);
    // Only the edits from TMV::Name on are watched for cut texts; those before it keep their
    // normal colour.
    for (int i = TMV::Name; i < msvEdit.size(); ++i) {
        connect(msvEdit[i], &QLineEdit::textChanged, this, &TPageMessVerwaltung::showCutTexts);
    }
}

// A text longer than its field on the card is marked while it is typed (or
// shown from the list): the edit in orange, and below the edits what the
// card will hold of it.
void TPageMessVerwaltung::showCutTexts()
{
    QStringList lines;
    for (int i = TMV::Name; i < msvEdit.size(); ++i) {
        QLineEdit *edit = msvEdit[i];
        const TMeasHeader::Text field = CardTextCuts::headerField(i);
        // onCard holds what the card keeps of the text when it is cut, and is empty when the text
        // fits.
        const std::optional<QString> onCard = CardTextCuts::cardText(field, edit->text());
        const QString hint =
            onCard ? CardTextCuts::fieldHint(int(TMeasHeader::span(field).width), *onCard) : QString();
        if (onCard) {
            lines << CardTextCuts::fieldLabel(i) + QStringLiteral(": ") + hint;
        }
        // Tooltip and cutOnCard flag already match, so the palette is left alone; the hint line
        // was still collected above.
        if (edit->toolTip() == hint && edit->property("cutOnCard").toBool() == bool(onCard)) {
            continue;
        }
        edit->setToolTip(hint);
        edit->setProperty("cutOnCard", bool(onCard));
        QPalette colours = edit->palette();
        // An uncut edit takes the group box's Base colour back rather than a fixed colour.
        colours.setColor(QPalette::Base, onCard ? kCutColour : msvGroupFields->palette().color(QPalette::Base));
        edit->setPalette(colours);
    }
    msvCutHint->setText(lines.join(QLatin1Char('\n')));
    // The hint label is hidden while no field is cut.
    msvCutHint->setVisible(!lines.isEmpty());
}

void TPageMessVerwaltung::RxSpeedButton28Click()
{
    // Nothing happens when the user cancels the file choice; otherwise the import dialog opens the
    // chosen workbook.
    if (const auto path = Prompter::instance().chooseExisting(m_services.openDialog(), QStringLiteral("Excel-Datei(*.xls) | *.xls"),
                                                     AppPaths::folder(AppPaths::kMeasData))) {
        m_importDialog->showForFile(*path);
    }
}

void TPageMessVerwaltung::RxSpeedButton29Click()
{
    // A single row is the header alone, so there is no entry to export.
    if (m_list->rowCount() <= 1) {
        Prompter::instance().showMessage(QStringLiteral("Fehler: Es sind keine Messpunkte zum Exportieren vorhanden !!"));
        return;
    }
    FileDialog &dialog = m_services.saveDialog();
    // The shared save dialog is reset each time so an earlier name or filter does not carry over;
    // the target need not exist, because the export dialog then starts a new workbook.
    dialog.fileName.clear();
    dialog.mustExist = false;
    dialog.filter = QStringLiteral("Excel-Datei(*.xls) | *.xls");
    dialog.initialDir = AppPaths::folder(AppPaths::kMeasData);
    if (Prompter::instance().runFileDialog(dialog)) {
        // The chosen name always gets .xls forced on it, so a typed name without extension still
        // ends in .xls.
        m_exportDialog->showForFile(AppPaths::forceExtension(dialog.fileName, QStringLiteral(".xls")));
    }
}

void TPageMessVerwaltung::RxSpeedButton5Click()
{
    if (const auto path = Prompter::instance().chooseExisting(m_services.openDialog(),
                                                     QStringLiteral("RFP Excel-Datei(*.xls) | *.xls"),
                                                     AppPaths::folder(AppPaths::kMeasData))) {
        m_rfpDialog->showForFile(*path);
    }
}

QStringList TPageMessVerwaltung::editTexts() const
{
    QStringList out;
    for (const QLineEdit *e : msvEdit) {
        out << e->text();
    }
    return out;
}

void TPageMessVerwaltung::setEditTexts(const QStringList &texts)
{
    for (int i = 0; i < msvEdit.size(); ++i) {
        // A missing text (a shorter list) clears its edit; edits whose text is already right are
        // not set again, so they raise no textChanged and keep their cursor.
        const QString t = texts.value(i);
        if (msvEdit[i]->text() != t) {
            msvEdit[i]->setText(t);
        }
    }
}

QStringList TPageMessVerwaltung::bufferTexts() const
{
    QStringList out;
    for (const QLineEdit *e : msvCopyEdit) {
        out << e->text();
    }
    return out;
}

void TPageMessVerwaltung::showCurrentInView()
{
    // The edits already show the entry; moving the view must not show it again
    // over what the user may have typed.
    const QSignalBlocker block(smvSortGrid);
    // Row 0 is the header, so a current row of 0 selects nothing.
    if (m_list->currentRow() > 0) {
        smvSortGrid->selectCell(m_list->currentCol(), m_list->currentRow());
    }
}

void TPageMessVerwaltung::frameCreated()
{
    TMV::NewList(*m_list);
}

void TPageMessVerwaltung::smvBtnNewListClick()
{
    TMV::NewList(*m_list);
}

void TPageMessVerwaltung::smvBtnOpenListClick()
{
    QString label = smvLabelName->text();
    // label goes in as the current name and is shown again only when a list was opened.
    if (PointListDialogs::OpenList(m_services.openDialog(), AppPaths::programFolder(), label, *m_list)) {
        smvLabelName->setText(label);
    }
}

void TPageMessVerwaltung::smvBtnSaveListClick()
{
    QString label = smvLabelName->text();
    QString path;
    if (!PointListDialogs::SaveList(m_services.openDialog(), m_services.saveDialog(), label, *m_list,
                       AppPaths::programFolder(), &path)) {
        return;
    }
    smvLabelName->setText(label);
    // The order page reloads the list it has open when that is the file saved.
    emit m_services.pointListSaved(path);
}

void TPageMessVerwaltung::msvBtnAddEntryClick()
{
    QStringList edits = editTexts();
    // AddEntry may rewrite the edit texts, and they are written back only when it reports success.
    if (PointListDialogs::AddEntry(edits, *m_list)) {
        setEditTexts(edits);
    }
}

void TPageMessVerwaltung::msvBtnTakeOverClick()
{
    // Takes over the edit texts as they are; the edits themselves are not changed here.
    PointListDialogs::TakeOverEntry(editTexts(), *m_list);
}

void TPageMessVerwaltung::msvBtnDeleteClick()
{
    QStringList edits = editTexts();
    // After a delete the rows shift, so the view moves to the list's new current cell.
    if (PointListDialogs::DeleteEntry(edits, *m_list)) {
        setEditTexts(edits);
        showCurrentInView();
    }
}

void TPageMessVerwaltung::msvBtnInAblClick()
{
    for (int i = 0; i < msvEdit.size(); ++i) {
        // Copies each edit into the buffer edit with the same index.
        msvCopyEdit[i]->setText(msvEdit[i]->text());
    }
}

void TPageMessVerwaltung::msvBtnAusAblageClick()
{
    // Focus goes to the name edit before the buffer is copied back into all edits.
    msvEdit[TMV::Name]->setFocus();
    for (int i = 0; i < msvEdit.size(); ++i) {
        msvEdit[i]->setText(msvCopyEdit[i]->text());
    }
}

void TPageMessVerwaltung::msvBtnNextClick()
{
    QStringList edits = editTexts();
    // NextEntry moves the list's current cell and fills the edits; on false the edits and the view
    // stay as they are.
    if (TMV::NextEntry(*m_list, edits)) {
        setEditTexts(edits);
        showCurrentInView();
    }
}

void TPageMessVerwaltung::msvBtnBackClick()
{
    QStringList edits = editTexts();
    if (TMV::PreviousEntry(*m_list, edits)) {
        setEditTexts(edits);
        showCurrentInView();
    }
}

void TPageMessVerwaltung::smvSortGridSelectCell(int col, int row)
{
    // The list's current cell is set first because smvSortGridClick reads the entry from
    // currentRow.
    m_list->setCurrentCell(col, row);
    smvSortGridClick();
}

void TPageMessVerwaltung::smvSortGridClick()
{
    QStringList edits = editTexts();
    if (TMV::ShowEntry(m_list->currentRow(), *m_list, edits)) {
        setEditTexts(edits);
    }
}

void TPageMessVerwaltung::smvSortGridSortColumn(int col, bool descending)
{
    // newRowOf maps the row an entry had before sorting to its row after it.
    const QVector<int> newRowOf = TMV::SortEntries(col, descending, *m_list);
    // The shown and the buffered entry keep naming their entries by Index.
    for (QLineEdit *e : {msvEdit[TMV::Index], msvCopyEdit[TMV::Index]}) {
        bool ok = false;
        const int old = e->text().trimmed().toInt(&ok);
        // Example: an Index edit holding 4 with newRowOf[4] == 2 becomes 2; text that is no
        // number, 0, or beyond the map is left as it is.
        if (ok && old > 0 && old < newRowOf.size()) {
            e->setText(QString::number(newRowOf[old]));
        }
    }
    showCurrentInView();
}

bool TPageMessVerwaltung::eventFilter(QObject *watched, QEvent *event)
{
    // Only presses on row 0 while the list has a fixed header count as sorting.
    if (watched == smvSortGrid->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        const QModelIndex at = smvSortGrid->indexAt(me->position().toPoint());
        if (at.isValid() && at.row() == 0 && m_list->fixedRows() > 0
            && (me->button() == Qt::LeftButton || me->button() == Qt::RightButton)) {
            smvSortGridSortColumn(at.column(), me->button() == Qt::RightButton);
            // Returning true swallows the press, so the grid does not also select the header cell.
            return true;
        }
    }
    return PageBase::eventFilter(watched, event);
}
