#include "protocols/TPageCreateProtokoll.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/AppPaths.h"
#include "common/Prompter.h"
#include "common/TStringAlignGrid.h"
#include "common/TextGrid.h"
#include "evaluation/core/Unit_GrapAuswertung.h"
#include "protocols/ProtocolDesignStore.h"
#include "protocols/core/ProtocolDesignEdit.h"
#include "protocols/core/ProtocolVariables.h"
#include "ui/AlignGrid.h"
#include "ui/FontRecords.h"
#include "ui/Frame.h"
#include "ui/FrameRegistry.h"
#include "ui/RadioGroup.h"
#include "ui/SpinEdit.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

[[maybe_unused]] const bool registered = FrameRegistry::addPage(
    QStringLiteral("tbCreateProtokoll"), [](Frame &frame) { return new TPageCreateProtokoll(frame); });

using PV = ProtocolVariables;

// The lists the placeholders are picked from take no typed text: every key
// pressed in them is turned into Enter (Tab still moves on).
class PickOnlyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key != Qt::Key_Tab && key != Qt::Key_Backtab) {
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

QPushButton *button(const QString &caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLabel *label(const QString &caption, QWidget *parent)
{
    return new QLabel(caption, parent);
}

} // namespace

TPageCreateProtokoll::TPageCreateProtokoll(Frame &frame, QWidget *parent)
    : PageBase(QStringLiteral("tbCreateProtokoll"), QStringLiteral("Design eines Messprotokolls erstellen"), parent),
      m_frame(frame), m_design(ProtocolDesignStore::of(frame))
{
    // At start: 10 × 5 cells, 50 × 15 pixels (a 5-pixel row would show nothing).
    m_grid = new TStringAlignGrid(ProtocolDesignEdit::kColumns, ProtocolDesignEdit::kRows, this);
    m_grid->setDefaultColWidth(ProtocolDesignEdit::kColWidth);
    m_grid->setDefaultRowHeight(ProtocolDesignEdit::kRowHeight);
    m_grid->setGridFont(FontRecords::fromQFont(font(), Qt::black));
    AliGrid = new AlignGrid(m_grid, this);
    AliGrid->setObjectName(QStringLiteral("AliGrid"));
    AliGrid->setCellsEditable(true);
    AliGrid->setMaxTextLength(ProtocolDesignEdit::kMaxCellText);
    AliGrid->setEditCheck([this](const QString &previous, const QString &now) { return editAllowed(previous, now); });
    AliGrid->setContextMenuPolicy(Qt::CustomContextMenu);

    cpCountCol = new SpinEdit(2, 1000, 1, 0, this);
    cpCountCol->setObjectName(QStringLiteral("cpCountCol"));
    cpRowCount = new SpinEdit(2, 1000, 1, 0, this);
    cpRowCount->setObjectName(QStringLiteral("cpRowCount"));
    for (SpinEdit *spin : {cpCountCol, cpRowCount}) {
        spin->setMinimumWidth(spin->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 30);
    }
    auto *clear = button(QStringLiteral("Alles Löschen"), "cpClearAll", this);
    auto *openDesignButton = button(QStringLiteral("Öffnen"), "cpOpenDesign", this);
    auto *save = button(QStringLiteral("Speichern"), "cpSaveDesign", this);
    cpDateiName = new QLabel(QStringLiteral("DateiName"), this);
    cpDateiName->setObjectName(QStringLiteral("cpDateiName"));
    auto *textFont = button(QStringLiteral("Text - Font"), "cpTextFont", this);
    LabelTextTest = new QLabel(this);
    LabelTextTest->setObjectName(QStringLiteral("LabelTextTest"));
    LabelTextTest->hide();

    auto *bar = new QHBoxLayout;
    bar->addWidget(label(QStringLiteral("Anzahl der Spalten:"), this));
    bar->addWidget(cpCountCol);
    bar->addWidget(label(QStringLiteral("Anzahl derZeilen:"), this));
    bar->addWidget(cpRowCount);
    bar->addSpacing(12);
    bar->addWidget(clear);
    bar->addSpacing(12);
    bar->addWidget(openDesignButton);
    bar->addWidget(save);
    bar->addWidget(cpDateiName, 1);
    bar->addWidget(textFont);
    body()->addLayout(bar);
    body()->addWidget(AliGrid, 1);

    cpPopUp = new QMenu(this);
    cpPopUp->setObjectName(QStringLiteral("cpPopUp"));
    QAction *newRow = cpPopUp->addAction(QStringLiteral("Neue Zeile"));
    newRow->setObjectName(QStringLiteral("cpNewRow"));
    QAction *deleteRows = cpPopUp->addAction(QStringLiteral("Markierte Zeile löschen"));
    deleteRows->setObjectName(QStringLiteral("cpDeleteRows"));

    // The variables.
    auto *variables = new QGroupBox(QStringLiteral("Variablen"), this);
    auto *varLayout = new QVBoxLayout(variables);
    cpLaufVariable = new RadioGroup(QString(), 3, variables);
    cpLaufVariable->setObjectName(QStringLiteral("cpLaufVariable"));
    cpLaufVariable->setItems(PV::RunningModeNames(), PV::Fixed);
    varLayout->addWidget(cpLaufVariable);

    auto *sources = new QHBoxLayout;
    auto *pointBox = new QVBoxLayout;
    pointBox->addWidget(label(QStringLiteral("Variablen aus der Messpunktverwaltung"), variables));
    cpVarMPV = new QListWidget(variables);
    cpVarMPV->setObjectName(QStringLiteral("cpVarMPV"));
    cpVarMPV->addItems(PV::PointFieldNames());
    pointBox->addWidget(cpVarMPV, 1);
    pointBox->addWidget(button(QStringLiteral("In die ausgewählte Zelle setzen"), "cpInsertPointVariable", variables));
    sources->addLayout(pointBox, 1);

    cpVarFreq = new RadioGroup(QStringLiteral("Variablen aus der Kanaleinteilung"), 1, variables);
    cpVarFreq->setObjectName(QStringLiteral("cpVarFreq"));
    cpVarFreq->setItems(PV::FrequencyNames(), -1);
    sources->addWidget(cpVarFreq, 1);

    auto *channelBox = new QVBoxLayout;
    channelBox->addWidget(label(QStringLiteral("Messwert von"), variables));
    cpVar_Kanal = new QListWidget(variables);
    cpVar_Kanal->setObjectName(QStringLiteral("cpVar_Kanal"));
    channelBox->addWidget(cpVar_Kanal, 1);
    auto *planBar = new QHBoxLayout;
    cpName_KE = new QLabel(variables);
    cpName_KE->setObjectName(QStringLiteral("cpName_KE"));
    planBar->addWidget(cpName_KE, 1);
    planBar->addWidget(button(QStringLiteral("Öffnen"), "cpOpenPlan", variables));
    channelBox->addLayout(planBar);
    channelBox->addWidget(button(QStringLiteral("Übernehmen"), "cpInsertChannelVariable", variables));
    // The limit check's result of the same channel value.
    channelBox->addWidget(button(QStringLiteral("Ergebnis der Grenzwertprüfung übernehmen"), "cpInsertResultVariable",
                                 variables));
    sources->addLayout(channelBox, 1);
    varLayout->addLayout(sources);
    body()->addWidget(variables);

    m_plan = new TextGrid(TKE::PlanColumns, 1, this);
    cpGrid_KE = new StringGrid(m_plan, this);
    cpGrid_KE->setObjectName(QStringLiteral("cpGrid_KE"));
    cpGrid_KE->hide();

    auto *pickOnly = new PickOnlyFilter(this);
    cpVarMPV->installEventFilter(pickOnly);
    cpVar_Kanal->installEventFilter(pickOnly);

    showCounts();

    auto applyCount = [](SpinEdit *spin, auto apply) {
        // Typed digits take effect when the edit is left or confirmed, so that
        // typing 15 does not cut the grid to 1 column on the way.
        connect(spin, &SpinEdit::textChanged, spin, [spin, apply] {
            if (!spin->lineEdit()->isModified()) {
                apply();
            }
        });
        connect(spin, &QAbstractSpinBox::editingFinished, spin, [spin, apply] {
            if (spin->lineEdit()->isModified()) {
                spin->lineEdit()->setModified(false);
                apply();
            }
        });
    };
    applyCount(cpCountCol, [this] { cpCountColChange(); });
    applyCount(cpRowCount, [this] { cpRowCountChange(); });
    connect(clear, &QPushButton::clicked, this, &TPageCreateProtokoll::clearAll);
    connect(openDesignButton, &QPushButton::clicked, this, &TPageCreateProtokoll::openDesign);
    connect(save, &QPushButton::clicked, this, &TPageCreateProtokoll::saveDesign);
    connect(textFont, &QPushButton::clicked, this, &TPageCreateProtokoll::chooseCellFont);
    connect(newRow, &QAction::triggered, this, &TPageCreateProtokoll::insertRow);
    connect(deleteRows, &QAction::triggered, this, &TPageCreateProtokoll::deleteMarkedRows);
    connect(findChild<QPushButton *>(QStringLiteral("cpInsertPointVariable")), &QPushButton::clicked, this,
            &TPageCreateProtokoll::insertPointVariable);
    connect(findChild<QPushButton *>(QStringLiteral("cpOpenPlan")), &QPushButton::clicked, this,
            &TPageCreateProtokoll::openPlan);
    connect(findChild<QPushButton *>(QStringLiteral("cpInsertChannelVariable")), &QPushButton::clicked, this,
            &TPageCreateProtokoll::insertChannelVariable);
    connect(findChild<QPushButton *>(QStringLiteral("cpInsertResultVariable")), &QPushButton::clicked, this,
            &TPageCreateProtokoll::insertResultVariable);
    connect(AliGrid, &StringGrid::cellSelected, this, &TPageCreateProtokoll::AliGridSelectCell);
    connect(AliGrid, &StringGrid::cellDoubleClicked, this, [this] { AliGridDblClick(); });
    connect(AliGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { cpPopUp->popup(AliGrid->viewport()->mapToGlobal(pos)); });
    // The spin edits follow the grid wherever its counts change.
    connect(&m_grid->text(), &TextGrid::changed, this, &TPageCreateProtokoll::showCounts);
}

void TPageCreateProtokoll::frameCreated()
{
    cpVarMPV->setCurrentRow(0);
    cpVarFreq->setItemIndex(0);
}

QString TPageCreateProtokoll::AtRefusedMessage()
{
    return QStringLiteral("@ - Zeichen als erstes Zeichen ist nicht erlaubt, da es als Kennzeichen für "
                          "Variablen genutzt wird");
}

QString TPageCreateProtokoll::NoVariableMessage()
{
    return QStringLiteral("Fehler: Bitte wählen Sie vorher eine Variable aus!!");
}

void TPageCreateProtokoll::showCounts()
{
    for (auto [spin, count] : {std::pair{cpCountCol, m_grid->colCount()}, std::pair{cpRowCount, m_grid->rowCount()}}) {
        if (spin->value() != count || !spin->hasValue()) {
            const QSignalBlocker block(spin);
            spin->setValue(count);
        }
    }
}

void TPageCreateProtokoll::cpCountColChange()
{
    if (cpCountCol->hasValue()) {
        m_grid->setColCount(int(std::clamp(cpCountCol->value(), cpCountCol->minimum(), cpCountCol->maximum())));
    }
}

void TPageCreateProtokoll::cpRowCountChange()
{
    if (cpRowCount->hasValue()) {
        m_grid->setRowCount(int(std::clamp(cpRowCount->value(), cpRowCount->minimum(), cpRowCount->maximum())));
    }
}

void TPageCreateProtokoll::clearAll()
{
    ProtocolDesignEdit::Reset(*m_grid);
    cpDateiName->setText(QStringLiteral("DateiName"));
}

void TPageCreateProtokoll::openDesign()
{
    QString fileName = cpDateiName->text();
    QString planName = cpName_KE->text();
    if (!TGA::OpenDesign(m_frame.openDialog(), AppPaths::programFolder(), fileName, planName, *m_grid, m_design)) {
        return;
    }
    cpDateiName->setText(fileName);
    cpName_KE->setText(planName);
    showCounts();
    // A design that names no plan has no channel variables to explain.
    if (planName.trimmed().isEmpty()) {
        return;
    }
    QString label = planName;
    if (!TKE::FindChannelPlan(planName, m_frame.openDialog(), false, label, m_frame.settings(), *m_plan,
                              AppPaths::programFolder() + QLatin1String(AppPaths::kChannelPlans) + QLatin1Char('/'),
                              AppPaths::programFolder())) {
        return;
    }
    cpName_KE->setText(AppPaths::fileNamePart(label));
    fillChannelList();
}

void TPageCreateProtokoll::saveDesign()
{
    QString fileName = cpDateiName->text();
    if (TGA::SaveDesign(m_frame.openDialog(), m_frame.saveDialog(), fileName, cpName_KE->text(), *m_grid,
                        AppPaths::programFolder())) {
        cpDateiName->setText(fileName);
    }
}

void TPageCreateProtokoll::chooseCellFont()
{
    TFontRecord font = m_grid->cellFont(m_selCol, m_selRow);
    if (!Prompter::instance().chooseFont(font)) {
        return;
    }
    ProtocolDesignEdit::SetCellFont(*m_grid, m_selCol, m_selRow, font,
                                    [this](const TFontRecord &f, const QString &text) {
                                        return FontRecords::labelTextSize(*LabelTextTest, f, text);
                                    });
}

void TPageCreateProtokoll::insertRow()
{
    ProtocolDesignEdit::InsertRow(*m_grid, m_grid->text().selection().top);
}

void TPageCreateProtokoll::deleteMarkedRows()
{
    const TextGrid::Selection sel = m_grid->text().selection();
    ProtocolDesignEdit::DeleteRows(*m_grid, sel.top, sel.bottom);
}

void TPageCreateProtokoll::insertPointVariable()
{
    if (cpVarMPV->currentRow() < 0 || cpLaufVariable->itemIndex() < 0) {
        Prompter::instance().showMessage(NoVariableMessage());
        return;
    }
    m_grid->setCell(m_selCol, m_selRow, PV::PointText(cpLaufVariable->itemIndex(), cpVarMPV->currentRow()));
}

void TPageCreateProtokoll::openPlan()
{
    QString label = cpName_KE->text();
    if (!TKE::OpenChannelPlan(m_frame.openDialog(), AppPaths::programFolder(), false, label, m_frame.settings(),
                              *m_plan)) {
        return;
    }
    cpName_KE->setText(AppPaths::fileNamePart(label));
    fillChannelList();
}

void TPageCreateProtokoll::insertChannelVariable()
{
    insertChannelOrResult(PV::ChannelText);
}

void TPageCreateProtokoll::insertResultVariable()
{
    insertChannelOrResult(PV::ResultText);
}

void TPageCreateProtokoll::insertChannelOrResult(QString (*text)(int mode, int channel, int freq))
{
    if (cpVar_Kanal->currentRow() < 0 || cpVarFreq->itemIndex() < 0 || cpLaufVariable->itemIndex() < 0) {
        Prompter::instance().showMessage(NoVariableMessage());
        return;
    }
    m_grid->setCell(m_selCol, m_selRow,
                    text(cpLaufVariable->itemIndex(), cpVar_Kanal->currentRow(), cpVarFreq->itemIndex()));
}

void TPageCreateProtokoll::fillChannelList()
{
    cpVar_Kanal->clear();
    for (int row = 1; row < m_plan->rowCount(); ++row) {
        auto *item = new QListWidgetItem(m_plan->cell(TKE::ColChannelName, row), cpVar_Kanal);
        const QString kind = m_plan->cell(TKE::ColKind, row);
        if (kind == QLatin1String("A") || kind == QLatin1String("D")) {
            item->setBackground(kind == QLatin1String("A") ? QColor(132, 192, 253) : QColor(255, 140, 140));
            item->setForeground(Qt::black);
        }
    }
    if (cpVar_Kanal->count() > 0) {
        cpVar_Kanal->setCurrentRow(0);
    }
}

void TPageCreateProtokoll::AliGridSelectCell(int col, int row)
{
    m_selCol = col;
    m_selRow = row;
}

void TPageCreateProtokoll::AliGridDblClick()
{
    const QString text = m_grid->cell(m_selCol, m_selRow);
    if (!text.startsWith(PV::kMarker)) {
        return;
    }
    QStringList channels;
    for (int i = 0; i < cpVar_Kanal->count(); ++i) {
        channels << cpVar_Kanal->item(i)->text();
    }
    const QString explanation = PV::Explain(text, channels);
    if (!explanation.isEmpty()) {
        Prompter::instance().message(explanation, QStringLiteral("Variable steht für"), Prompter::Ok,
                                     Prompter::Icon::Information);
    }
}

bool TPageCreateProtokoll::editAllowed(const QString &previous, const QString &now)
{
    if (ProtocolDesignEdit::EditAllowed(previous, now)) {
        return true;
    }
    Prompter::instance().showMessage(AtRefusedMessage());
    return false;
}
