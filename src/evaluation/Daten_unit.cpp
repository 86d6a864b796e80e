#include "evaluation/Daten_unit.h"

#include "common/Prompter.h"
#include "evaluation/EvalFormParts.h"
#include "evaluation/EvalSelectionPage.h"
#include "evaluation/core/TableSheet.h"
#include "protocols/DesignDialogs.h"
#include "ui/MainWindowServices.h"
#include "ui/MainWindowRegistry.h"
#include "ui/NamedWidgets.h"
#include "ui/RadioGroup.h"
#include "ui/StringGrid.h"
#include "ui/WindowPrinting.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kColumnWidth = 100;
constexpr int kRowHeight = 18;

[[maybe_unused]] const bool registered = MainWindowRegistry::addWindow(
    MainWindowServices::WindowKind::Table, [](MainWindowServices &frame) -> QWidget * { return new TFormDaten(frame); });

} // namespace

void DatenUi::setupUi(QWidget *form, TableSession &session)
{
    auto *layout = new QVBoxLayout(form);
    const EvalFormParts::TaskBar bar = EvalFormParts::taskBar(
        form, QStringLiteral("Messwerte"),
        {{"Dateioeffnen1", QStringLiteral("Öffnen")},
         {"Speichern1", QStringLiteral("Speichern als Excel - Datei")},
         {"Drucken1", QStringLiteral("Drucken")}},
        "FD_DateiName");
    Dateioeffnen1 = bar.buttons[0];
    Speichern1 = bar.buttons[1];
    Drucken1 = bar.buttons[2];
    FD_DateiName = bar.fileName;
    btnZurueckReload = bar.back;
    layout->addWidget(bar.bar);

    // The selection page (or the start page) beside the table, so that the
    // channel list keeps its height.
    auto *split = new QSplitter(Qt::Horizontal, form);
    pages = new QStackedWidget(split);
    SeiteStart = EvalFormParts::startPage(pages);
    sgaSeiteLVX = new EvalSelectionPage(session.choice(), QStringLiteral("ges. Kanal mit "), pages);
    rgMasseinheit1 = named<RadioGroup>("rgMasseinheit1", QStringLiteral("Masseinheit"), 2, sgaSeiteLVX);
    sgaSeiteLVX->extraArea()->addWidget(rgMasseinheit1);
    pages->addWidget(SeiteStart);
    pages->addWidget(sgaSeiteLVX);
    // Wide enough for every caption of the selection page, so none is cut.
    const int pagesWidth = std::max(280, pages->minimumSizeHint().width());
    pages->setMinimumWidth(pagesWidth);
    split->addWidget(pages);
    split->addWidget(buildGrid(split, &session.table()));
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({pagesWidth, 700});
    layout->addWidget(split, 1);
}

StringGrid *DatenUi::buildGrid(QWidget *parent, TextGrid *table)
{
    // The table: 5 columns, no fixed rows or columns; columns and rows are
    // resized through the headers and never moved, so what is saved is what
    // is shown.
    SortGrid = named<StringGrid>("SortGrid", table, parent);
    SortGrid->setColumnWidths(QList<int>(TableSheet::kColumns, kColumnWidth));
    SortGrid->setDefaultRowHeight(kRowHeight);
    SortGrid->setShowGrid(true);
    SortGrid->setSortingEnabled(false);
    SortGrid->setAnsiOnly(true);
    // A text wider than its column runs on into empty cells; never elided.
    SortGrid->setTextElideMode(Qt::ElideNone);
    for (QHeaderView *h : {SortGrid->horizontalHeader(), SortGrid->verticalHeader()}) {
        h->show();
        h->setSectionResizeMode(QHeaderView::Interactive);
        h->setSectionsMovable(false);
        h->setSectionsClickable(false);
    }
    return SortGrid;
}

TFormDaten::TFormDaten(MainWindowServices &frame, QWidget *parent)
    : QWidget(parent), m_frame(frame), m_session(EvalFormParts::programFiles(frame.openDialog(), frame.settings()))
{
    setObjectName(QStringLiteral("FormDaten"));
    setWindowTitle(QStringLiteral("Tabellarische Auswertung"));
    setAttribute(Qt::WA_DeleteOnClose);
    XLSfile1.setObjectName(QStringLiteral("XLSfile1"));
    ui.setupUi(this, m_session);
    connectControls();

    // FormCreate.
    showUpdate(SessionUpdate::Page);
    resize(1000, 700);
    if (frame.previewFlag()) {
        ui.btnZurueckReload->show();
        LoadMeasFile(frame.previewPath());
    }
}

TFormDaten::~TFormDaten() = default;

void TFormDaten::connectControls()
{
    connect(ui.Dateioeffnen1, &QToolButton::clicked, this, &TFormDaten::Dateioeffnen1Click);
    connect(ui.Speichern1, &QToolButton::clicked, this, &TFormDaten::Speichern1Click);
    connect(ui.Drucken1, &QToolButton::clicked, this, &TFormDaten::Drucken1Click);
    connect(ui.btnZurueckReload, &QPushButton::clicked, this, &TFormDaten::btnZurueckReloadClick);
    connect(ui.sgaSeiteLVX->startButton(), &QPushButton::clicked, this, &TFormDaten::sgaStartGrapikClick);
    connect(ui.SortGrid, &StringGrid::cellSelected, this, &TFormDaten::SortGridSelectCell);
    connect(ui.rgMasseinheit1, &RadioGroup::changed, this,
            [this](int index) { showUpdate(m_session.rgMasseinheit1Change(index)); });
}

void TFormDaten::showUpdate(const SessionUpdate &update)
{
    using P = SessionUpdate;
    if (update.has(P::Page)) {
        EvalFormParts::showPage(ui.pages, m_session.page(), ui.sgaSeiteLVX, ui.FD_DateiName, m_session.fileName());
    } else if (update.has(P::Choice)) {
        ui.sgaSeiteLVX->showChoice();
    }
    if (update.has(P::Units)) {
        EvalFormParts::showUnits(ui.rgMasseinheit1, m_session.unitItems(), m_session.unitIndex());
    }
    for (const QString &message : update.messages) {
        Prompter::instance().showMessage(message);
    }
}

bool TFormDaten::LoadMeasFile(const QString &path)
{
    // What is being typed into a cell belongs to the grid before the header
    // block is written anew.
    ui.SortGrid->finishEditing();
    const SessionUpdate update = m_session.LoadMeasFile(path);
    showUpdate(update);
    return update.parts != SessionUpdate::Nothing;
}

void TFormDaten::Dateioeffnen1Click()
{
    const QStringList chosen =
        EvalFormParts::chooseMeasFiles(m_frame.openDialog(), QStringLiteral("Messwert - Datei(.mwd)|*.mwd"));
    if (!chosen.isEmpty()) {
        ui.SortGrid->finishEditing();
        showUpdate(m_session.Dateioeffnen1Click(chosen.first()));
    }
}

void TFormDaten::sgaStartGrapikClick()
{
    ui.SortGrid->finishEditing();
    showUpdate(m_session.sgaStartGrapikClick());
}

void TFormDaten::Speichern1Click()
{
    // What is being typed into a cell belongs to the table.
    ui.SortGrid->finishEditing();
    DesignDialogs::SaveGridAsXls(m_frame.saveDialog(), m_session.table(), m_session.fileName(), XLSfile1);
}

void TFormDaten::Drucken1Click()
{
    // What is being typed into a cell belongs to the printout.
    ui.SortGrid->finishEditing();
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    WindowPrinting::PrintTableGrid(*m_printer, *ui.SortGrid);
}

void TFormDaten::SortGridSelectCell(int col, int row)
{
    ui.SortGrid->setCellsEditable(TableSession::SortGridSelectCell(col, row));
}

void TFormDaten::btnZurueckReloadClick()
{
    m_frame.returnFromPreview(MainWindowServices::WindowKind::Table);
    ui.btnZurueckReload->hide();
}

QList<int> TFormDaten::columnWidths() const
{
    QList<int> out;
    for (int c = 0; c < m_session.table().colCount(); ++c) {
        out << ui.SortGrid->columnWidth(c);
    }
    return out;
}

QList<int> TFormDaten::rowHeights() const
{
    QList<int> out;
    out.reserve(m_session.table().rowCount());
    for (int r = 0; r < m_session.table().rowCount(); ++r) {
        out << ui.SortGrid->rowHeight(r);
    }
    return out;
}
