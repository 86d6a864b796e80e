#include "evaluation/Daten_unit.h"

#include "common/AppPaths.h"
#include "common/Prompter.h"
#include "evaluation/EvalSelectionPage.h"
#include "evaluation/core/TableSheet.h"
#include "ui/Frame.h"
#include "ui/SpeedButton.h"
#include "ui/FrameRegistry.h"
#include "ui/RadioGroup.h"
#include "ui/StringGrid.h"
#include "ui/WindowPrinting.h"

#include <QGroupBox>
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

[[maybe_unused]] const bool registered = FrameRegistry::addWindow(
    Frame::WindowKind::Table, [](Frame &frame) -> QWidget * { return new TFormDaten(frame); });

} // namespace

TFormDaten::TFormDaten(Frame &frame, QWidget *parent) : QWidget(parent), m_frame(frame)
{
    setObjectName(QStringLiteral("FormDaten"));
    setWindowTitle(QStringLiteral("Tabellarische Auswertung"));
    setAttribute(Qt::WA_DeleteOnClose);
    XLSfile1.setObjectName(QStringLiteral("XLSfile1"));
    auto *layout = new QVBoxLayout(this);

    // Task bar "Messwerte".
    auto *bar = new QGroupBox(QStringLiteral("Messwerte"), this);
    auto *barLayout = new QHBoxLayout(bar);
    Dateioeffnen1 = SpeedButton::make(QStringLiteral("Dateioeffnen1"), QStringLiteral("Öffnen"), bar);
    Speichern1 = SpeedButton::make(QStringLiteral("Speichern1"), QStringLiteral("Speichern als Excel - Datei"), bar);
    Drucken1 = SpeedButton::make(QStringLiteral("Drucken1"), QStringLiteral("Drucken"), bar);
    FD_DateiName = new QLabel(bar);
    FD_DateiName->setObjectName(QStringLiteral("FD_DateiName"));
    FD_DateiName->setFixedWidth(170);
    btnZurueckReload = new QPushButton(QStringLiteral("Zurück"), bar);
    btnZurueckReload->setObjectName(QStringLiteral("btnZurueckReload"));
    btnZurueckReload->hide();
    for (QWidget *w : {static_cast<QWidget *>(Dateioeffnen1), static_cast<QWidget *>(Speichern1),
                       static_cast<QWidget *>(Drucken1), static_cast<QWidget *>(FD_DateiName),
                       static_cast<QWidget *>(btnZurueckReload)}) {
        barLayout->addWidget(w);
    }
    barLayout->addStretch(1);
    layout->addWidget(bar);

    // The selection page (or the start page) beside the table, so that the
    // channel list keeps its height.
    auto *split = new QSplitter(Qt::Horizontal, this);
    m_pages = new QStackedWidget(split);
    SeiteStart = new QWidget(m_pages);
    SeiteStart->setObjectName(QStringLiteral("SeiteStart"));
    auto *startLayout = new QVBoxLayout(SeiteStart);
    auto *startText = new QLabel(QStringLiteral("Bitte eine Messwert - Datei zum Auswerten öffen !"), SeiteStart);
    startText->setWordWrap(true);
    startLayout->addWidget(startText);
    startLayout->addStretch(1);
    m_selectionPage = new EvalSelectionPage({QStringLiteral("ges. Kanal mit "), false}, m_pages);
    rgMasseinheit1 = new RadioGroup(QStringLiteral("Masseinheit"), 2, m_selectionPage);
    rgMasseinheit1->setObjectName(QStringLiteral("rgMasseinheit1"));
    m_selectionPage->extraArea()->addWidget(rgMasseinheit1);
    m_pages->addWidget(SeiteStart);
    m_pages->addWidget(m_selectionPage);
    // Wide enough for every caption of the selection page, so none is cut.
    const int pagesWidth = std::max(280, m_pages->minimumSizeHint().width());
    m_pages->setMinimumWidth(pagesWidth);
    split->addWidget(m_pages);

    // The table: 5 columns, no fixed rows or columns; columns and rows are
    // resized through the headers and never moved, so what is saved is what
    // is shown.
    m_grid.setFixedRows(0);
    m_grid.setFixedCols(0);
    SortGrid = new StringGrid(&m_grid, split);
    SortGrid->setObjectName(QStringLiteral("SortGrid"));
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
    split->addWidget(SortGrid);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({pagesWidth, 700});
    layout->addWidget(split, 1);

    connect(Dateioeffnen1, &QToolButton::clicked, this, &TFormDaten::Dateioeffnen1Click);
    connect(Speichern1, &QToolButton::clicked, this, &TFormDaten::Speichern1Click);
    connect(Drucken1, &QToolButton::clicked, this, &TFormDaten::Drucken1Click);
    connect(btnZurueckReload, &QPushButton::clicked, this, &TFormDaten::btnZurueckReloadClick);
    connect(m_selectionPage->startButton(), &QPushButton::clicked, this, &TFormDaten::sgaStartGrapikClick);
    connect(SortGrid, &StringGrid::cellSelected, this, &TFormDaten::SortGridSelectCell);

    // FormCreate.
    m_pages->setCurrentWidget(SeiteStart);
    resize(1000, 700);
    if (frame.previewFlag()) {
        btnZurueckReload->show();
        LoadMeasFile(frame.previewPath());
    }
}

TFormDaten::~TFormDaten() = default;

bool TFormDaten::LoadMeasFile(const QString &path)
{
    std::optional<TEvalState> loaded = TGA::LoadMeasFile(path, m_frame.openDialog(), m_frame.settings());
    if (!loaded) {
        return false;
    }
    m_state = std::move(loaded);
    FD_DateiName->setText(m_state->fileName);
    m_pages->setCurrentWidget(m_selectionPage);
    rgMasseinheit1->setItems(m_state->unitItems, m_state->unitIndex);
    SortGrid->finishEditing();
    TableSheet::WriteHeaderBlock(m_state->header, m_grid);
    FD_GridKE.assign(m_state->planRows, std::max(m_state->planColumns, 1));
    m_selectionPage->showLoad(*m_state);
    return true;
}

void TFormDaten::Dateioeffnen1Click()
{
    FileDialog &dialog = m_frame.openDialog();
    dialog.fileName.clear();
    dialog.filter = QStringLiteral("Messwert - Datei(.mwd)|*.mwd");
    dialog.initialDir = AppPaths::folder(AppPaths::kMeasData);
    dialog.filterIndex = 1;
    dialog.mustExist = true;
    if (!Prompter::instance().runFileDialog(dialog)) {
        return;
    }
    if (LoadMeasFile(dialog.fileName)) {
        m_selectionPage->afterOpen();
    }
}

void TFormDaten::sgaStartGrapikClick()
{
    if (!m_state) {
        return;
    }
    SortGrid->finishEditing();
    QString error;
    if (!TableSheet::BuildTable(*m_state, m_selectionPage->input(), rgMasseinheit1->selectedText(), m_grid,
                                &error)) {
        Prompter::instance().showMessage(error);
    }
}

void TFormDaten::Speichern1Click()
{
    // What is being typed into a cell belongs to the table.
    SortGrid->finishEditing();
    SaveGridAsXls(m_frame.saveDialog(), m_grid, FD_DateiName->text(), XLSfile1);
}

void TFormDaten::Drucken1Click()
{
    // What is being typed into a cell belongs to the printout.
    SortGrid->finishEditing();
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    WindowPrinting::PrintTableGrid(*m_printer, *SortGrid);
}

void TFormDaten::SortGridSelectCell(int col, int row)
{
    SortGrid->setCellsEditable(TableSheet::IsEditableCell(col, row));
}

void TFormDaten::btnZurueckReloadClick()
{
    m_frame.returnFromPreview(Frame::WindowKind::Table);
    btnZurueckReload->hide();
}

QList<int> TFormDaten::columnWidths() const
{
    QList<int> out;
    for (int c = 0; c < m_grid.colCount(); ++c) {
        out << SortGrid->columnWidth(c);
    }
    return out;
}

QList<int> TFormDaten::rowHeights() const
{
    QList<int> out;
    out.reserve(m_grid.rowCount());
    for (int r = 0; r < m_grid.rowCount(); ++r) {
        out << SortGrid->rowHeight(r);
    }
    return out;
}
