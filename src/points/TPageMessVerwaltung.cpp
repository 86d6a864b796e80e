#include "points/TPageMessVerwaltung.h"

#include "common/AppPaths.h"
#include "common/TextGrid.h"
#include "common/Prompter.h"
#include "points/PointFieldEdit.h"
#include "points/TFormRFPMP.h"
#include "points/Unit_ExpMP.h"
#include "points/Unit_FormAbfrage.h"
#include "points/Unit_ImpMP.h"
#include "points/core/Unit_Messpunktverwaltung.h"
#include "ui/Frame.h"
#include "ui/FrameRegistry.h"
#include "ui/StringGrid.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kIndexWidth = 64;
constexpr int kNameWidth = 109;
constexpr int kOtherWidth = 64;

[[maybe_unused]] const bool registered = FrameRegistry::addPage(
    QStringLiteral("tbMessVerwaltung"), [](Frame &frame) { return new TPageMessVerwaltung(frame); });

} // namespace

TPageMessVerwaltung::TPageMessVerwaltung(Frame &frame, QWidget *parent)
    : PageBase(QStringLiteral("tbMessVerwaltung"), QStringLiteral("Messpunkt - Verwaltung"), parent),
      m_services(frame)
{
    m_list = new TextGrid(TMV::FieldCount, 1, this);
    TMV::NewList(*m_list);

    // The list: narrow, only "Index" and the name to be seen, vertical scrolling.
    smvSortGrid = new StringGrid(m_list, this);
    smvSortGrid->setObjectName(QStringLiteral("smvSortGrid"));
    QList<int> widths(TMV::FieldCount, kOtherWidth);
    widths[TMV::Index] = kIndexWidth;
    widths[TMV::Name] = kNameWidth;
    smvSortGrid->setColumnWidths(widths);
    // The name column keeps its width; the font shrinks until its header fits.
    QFont gridFont = smvSortGrid->font();
    const QString nameHeader = QStringLiteral("Messpunkt - Name");
    while (gridFont.pointSizeF() > 7
           && QFontMetrics(gridFont).horizontalAdvance(nameHeader) + 10 > kNameWidth) {
        gridFont.setPointSizeF(gridFont.pointSizeF() - 0.5);
    }
    smvSortGrid->setFont(gridFont);
    smvSortGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    smvSortGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    smvSortGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    smvSortGrid->setFixedWidth(kIndexWidth + kNameWidth + 2 * smvSortGrid->frameWidth()
                               + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, smvSortGrid));
    // Moving into the hidden columns with the keyboard must not scroll sideways.
    QScrollBar *hbar = smvSortGrid->horizontalScrollBar();
    connect(hbar, &QScrollBar::valueChanged, hbar, [hbar](int v) {
        if (v != 0) {
            hbar->setValue(0);
        }
    });
    smvSortGrid->viewport()->installEventFilter(this);

    // The ten edits of one point, each with its invisible buffer edit inside.
    static const char *const labels[TMV::FieldCount] = {
        nullptr, "Messpunktname", "Strasse", "Nr.", "Wohnungsnr:", "PLZ:", "Ort", "Bemerkungen",
        "Vorname:", "Nachname:",
    };
    QVector<QLabel *> fieldLabels(TMV::FieldCount, nullptr);
    auto *fields = new QGroupBox(this);
    fields->setObjectName(QStringLiteral("msvGroupFields"));
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('n'));
    for (int i = 0; i < TMV::FieldCount; ++i) {
        auto *edit = new PointFieldEdit(i, fields);
        edit->setObjectName(QStringLiteral("msvEdit") + QString::number(i));
        edit->setFixedWidth(charWidth * (TMV::FieldMaxLength(i) + 3));
        auto *copy = new PointFieldEdit(i, edit);
        copy->setObjectName(QStringLiteral("msvCopyEdit") + QString::number(i));
        copy->hide();
        m_edits.append(edit);
        m_buffer.append(copy);
        if (labels[i]) {
            auto *label = new QLabel(QString::fromUtf8(labels[i]), fields);
            label->setObjectName(QStringLiteral("msvLabel") + QString::number(i));
            label->setBuddy(edit);
            fieldLabels[i] = label;
        }
    }
    m_edits[TMV::Index]->hide();

    auto *form = new QGridLayout(fields);
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(6);
    auto place = [&](int field, int row, int col, int span = 1) {
        form->addWidget(fieldLabels[field], row, col);
        form->addWidget(m_edits[field], row, col + 1, 1, span, Qt::AlignLeft);
    };
    place(TMV::Name, 0, 0, 3);
    place(TMV::Street, 1, 0);
    place(TMV::HouseNo, 1, 2);
    place(TMV::FlatNo, 2, 0);
    place(TMV::PostCode, 3, 0);
    place(TMV::Town, 3, 2);
    place(TMV::Remarks, 4, 0, 3);
    auto *operatorLabel = new QLabel(QStringLiteral("Bearbeiter:"), fields);
    operatorLabel->setObjectName(QStringLiteral("msvLabelBearbeiter"));
    QFont bold = operatorLabel->font();
    bold.setBold(true);
    operatorLabel->setFont(bold);
    form->addWidget(operatorLabel, 5, 0, 1, 4);
    place(TMV::FirstName, 6, 0);
    place(TMV::LastName, 7, 0);
    form->setColumnStretch(4, 1);

    // Buttons.
    auto *newList = makeButton("smvBtnNewList", QStringLiteral("Anlegen"),
                               QStringLiteral("Neue, leere Messpunktliste anlegen"));
    auto *openList = makeButton("smvBtnOpenList", QStringLiteral("Öffnen"),
                                QStringLiteral("Messpunktliste öffnen"));
    auto *saveList = makeButton("smvBtnSaveList", QStringLiteral("Speichern"),
                                QStringLiteral("Messpunktliste speichern"));
    smvLabelName = new QLabel(this);
    smvLabelName->setObjectName(QStringLiteral("smvLabelName"));
    smvLabelName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    smvLabelName->setFont(bold);

    auto *add = makeButton("msvBtnAddEntry", QStringLiteral("Eintrag hinzufügen"),
                           QStringLiteral("Den Messpunkt als neuen Eintrag an die Liste anhängen"));
    auto *takeOver = makeButton("msvBtnTakeOver", QStringLiteral("Eintrag übernehmen"),
                                QStringLiteral("Die geänderten Daten in den gewählten Eintrag übernehmen"));
    auto *del = makeButton("msvBtnDelete", QStringLiteral("Eintrag löschen"),
                           QStringLiteral("Den gewählten Eintrag aus der Liste löschen"));
    auto *toBuffer = makeButton("msvBtnInAbl", QStringLiteral("Daten in Zwischenablage"),
                                QStringLiteral("Die angezeigten Messpunktdaten zwischenspeichern"));
    auto *fromBuffer = makeButton("msvBtnAusAblage", QStringLiteral("Daten aus Zwischenablage"),
                                  QStringLiteral("Die zwischengespeicherten Messpunktdaten anzeigen"));
    auto *back = makeButton("msvBtnBack", QStringLiteral("BACK"), QStringLiteral("Vorheriger Eintrag"));
    auto *next = makeButton("msvBtnNext", QStringLiteral("NEXT"), QStringLiteral("Nächster Eintrag"));

    auto *fileBar = new QHBoxLayout;
    fileBar->addWidget(newList);
    fileBar->addWidget(openList);
    fileBar->addWidget(saveList);
    fileBar->addSpacing(12);
    fileBar->addWidget(smvLabelName, 1);

    auto *entryBar = new QHBoxLayout;
    entryBar->addWidget(add);
    entryBar->addWidget(takeOver);
    entryBar->addWidget(del);
    entryBar->addStretch(1);
    auto *bufferBar = new QHBoxLayout;
    bufferBar->addWidget(toBuffer);
    bufferBar->addWidget(fromBuffer);
    bufferBar->addStretch(1);
    auto *navBar = new QHBoxLayout;
    navBar->addWidget(back);
    navBar->addWidget(next);
    navBar->addStretch(1);

    // Workbooks: import, export, planning-tool names.
    auto *importXls = makeButton("RxSpeedButton28", QStringLiteral("Messpunkte aus beliebigen Excel File laden"),
                                 QStringLiteral("Messpunkte aus einer Excel - Tabelle importieren"));
    auto *exportXls = makeButton("RxSpeedButton29", QStringLiteral("Messpunkte in ein Excel - File exportieren"),
                                 QStringLiteral("Messpunkte in eine Excel - Tabelle exportieren"));
    auto *importRfp = makeButton("RxSpeedButton5", QStringLiteral("Messpunkte aus RFP- Excel File laden"),
                                 QStringLiteral("Messpunktnamen aus einer RFP - Excel - Datei übernehmen"));
    auto *workbookBar = new QVBoxLayout;
    workbookBar->addWidget(importXls, 0, Qt::AlignLeft);
    workbookBar->addWidget(exportXls, 0, Qt::AlignLeft);
    workbookBar->addWidget(importRfp, 0, Qt::AlignLeft);

    auto *right = new QVBoxLayout;
    right->addLayout(fileBar);
    right->addWidget(fields);
    right->addLayout(entryBar);
    right->addLayout(bufferBar);
    right->addLayout(navBar);
    right->addSpacing(12);
    right->addLayout(workbookBar);
    right->addStretch(1);

    auto *columns = new QHBoxLayout;
    columns->addWidget(smvSortGrid);
    columns->addSpacing(8);
    columns->addLayout(right, 1);
    body()->addLayout(columns, 1);

    connect(newList, &QPushButton::clicked, this, &TPageMessVerwaltung::smvBtnNewListClick);
    connect(openList, &QPushButton::clicked, this, &TPageMessVerwaltung::smvBtnOpenListClick);
    connect(saveList, &QPushButton::clicked, this, &TPageMessVerwaltung::smvBtnSaveListClick);
    connect(add, &QPushButton::clicked, this, &TPageMessVerwaltung::msvBtnAddEntryClick);
    connect(takeOver, &QPushButton::clicked, this, &TPageMessVerwaltung::msvBtnTakeOverClick);
    connect(del, &QPushButton::clicked, this, &TPageMessVerwaltung::msvBtnDeleteClick);
    connect(toBuffer, &QPushButton::clicked, this, &TPageMessVerwaltung::msvBtnInAblClick);
    connect(fromBuffer, &QPushButton::clicked, this, &TPageMessVerwaltung::msvBtnAusAblageClick);
    connect(next, &QPushButton::clicked, this, &TPageMessVerwaltung::msvBtnNextClick);
    connect(back, &QPushButton::clicked, this, &TPageMessVerwaltung::msvBtnBackClick);
    connect(importXls, &QPushButton::clicked, this, &TPageMessVerwaltung::RxSpeedButton28Click);
    connect(exportXls, &QPushButton::clicked, this, &TPageMessVerwaltung::RxSpeedButton29Click);
    connect(importRfp, &QPushButton::clicked, this, &TPageMessVerwaltung::RxSpeedButton5Click);
    connect(smvSortGrid, &StringGrid::cellSelected, this, &TPageMessVerwaltung::smvSortGridSelectCell);

    // The workbook dialogs live for the whole run, owned by the main window.
    QWidget *main = frame.window();
    m_query = new TFormAbfrage(main);
    m_importDialog = new TFormImpMP(*m_list, *m_query, main);
    m_exportDialog = new TFormExpMP(*m_list, main);
    m_rfpDialog = new TFormRFPMP(*m_list, main);
    connect(smvSortGrid, &StringGrid::cellClicked, this, [this] { smvSortGridClick(); });
}

void TPageMessVerwaltung::RxSpeedButton28Click()
{
    if (const auto path = Prompter::instance().chooseExisting(m_services.openDialog(), QStringLiteral("Excel-Datei(*.xls) | *.xls"),
                                                     AppPaths::folder(AppPaths::kMeasData))) {
        m_importDialog->showForFile(*path);
    }
}

void TPageMessVerwaltung::RxSpeedButton29Click()
{
    if (m_list->rowCount() <= 1) {
        Prompter::instance().showMessage(QStringLiteral("Fehler: Es sind keine Messpunkte zum Exportieren vorhanden !!"));
        return;
    }
    FileDialog &dialog = m_services.saveDialog();
    dialog.fileName.clear();
    dialog.mustExist = false;
    dialog.filter = QStringLiteral("Excel-Datei(*.xls) | *.xls");
    dialog.initialDir = AppPaths::folder(AppPaths::kMeasData);
    if (Prompter::instance().runFileDialog(dialog)) {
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

QPushButton *TPageMessVerwaltung::makeButton(const char *name, const QString &caption, const QString &hint)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    return b;
}

QStringList TPageMessVerwaltung::editTexts() const
{
    QStringList out;
    for (const QLineEdit *e : m_edits) {
        out << e->text();
    }
    return out;
}

void TPageMessVerwaltung::setEditTexts(const QStringList &texts)
{
    for (int i = 0; i < m_edits.size(); ++i) {
        const QString t = texts.value(i);
        if (m_edits[i]->text() != t) {
            m_edits[i]->setText(t);
        }
    }
}

QStringList TPageMessVerwaltung::bufferTexts() const
{
    QStringList out;
    for (const QLineEdit *e : m_buffer) {
        out << e->text();
    }
    return out;
}

void TPageMessVerwaltung::showCurrentInView()
{
    // The edits already show the entry; moving the view must not show it again
    // over what the user may have typed.
    const QSignalBlocker block(smvSortGrid);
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
    if (TMV::OpenList(m_services.openDialog(), AppPaths::programFolder(), label, *m_list)) {
        smvLabelName->setText(label);
    }
}

void TPageMessVerwaltung::smvBtnSaveListClick()
{
    QString label = smvLabelName->text();
    QString path;
    if (!TMV::SaveList(m_services.openDialog(), m_services.saveDialog(), label, *m_list,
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
    if (TMV::AddEntry(edits, *m_list)) {
        setEditTexts(edits);
    }
}

void TPageMessVerwaltung::msvBtnTakeOverClick()
{
    TMV::TakeOverEntry(editTexts(), *m_list);
}

void TPageMessVerwaltung::msvBtnDeleteClick()
{
    QStringList edits = editTexts();
    if (TMV::DeleteEntry(edits, *m_list)) {
        setEditTexts(edits);
        showCurrentInView();
    }
}

void TPageMessVerwaltung::msvBtnInAblClick()
{
    for (int i = 0; i < m_edits.size(); ++i) {
        m_buffer[i]->setText(m_edits[i]->text());
    }
}

void TPageMessVerwaltung::msvBtnAusAblageClick()
{
    m_edits[TMV::Name]->setFocus();
    for (int i = 0; i < m_edits.size(); ++i) {
        m_edits[i]->setText(m_buffer[i]->text());
    }
}

void TPageMessVerwaltung::msvBtnNextClick()
{
    QStringList edits = editTexts();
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
    const QVector<int> newRowOf = TMV::SortEntries(col, descending, *m_list);
    // The shown and the buffered entry keep naming their entries by Index.
    for (QLineEdit *e : {m_edits[TMV::Index], m_buffer[TMV::Index]}) {
        bool ok = false;
        const int old = e->text().trimmed().toInt(&ok);
        if (ok && old > 0 && old < newRowOf.size()) {
            e->setText(QString::number(newRowOf[old]));
        }
    }
    showCurrentInView();
}

bool TPageMessVerwaltung::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == smvSortGrid->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        const QModelIndex at = smvSortGrid->indexAt(me->position().toPoint());
        if (at.isValid() && at.row() == 0 && m_list->fixedRows() > 0
            && (me->button() == Qt::LeftButton || me->button() == Qt::RightButton)) {
            smvSortGridSortColumn(at.column(), me->button() == Qt::RightButton);
            return true;
        }
    }
    return PageBase::eventFilter(watched, event);
}
