/*
 * Keeps the selection page's controls in step with a SelectionChoice that the page only refers to,
 * so the choice must outlive the page. Each user action on a box, list, menu item or spin edit is
 * forwarded through change(), which applies it to the choice and then shows the whole choice again
 * via showChoice. After a load, showLoad picks the stacked page and fills its lists before it
 * shows the choice. Writes back into the controls are made under signal blockers, so showing the
 * choice never forwards a change of its own.
 */
#include "evaluation/EvalSelectionPage.h"

#include "evaluation/core/EvalSelection.h"
#include "evaluation/core/SelectionChoice.h"
#include "ui/CheckListBox.h"
#include "ui/NamedWidgets.h"
#include "ui/SpinEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

EvalSelectionPage::EvalSelectionPage(SelectionChoice &choice, const QString &wholeChannelCaption, QWidget *parent)
    : QWidget(parent), m_choice(choice)
{
    ui.setupUi(this, wholeChannelCaption);
    // Channel rows take their colours from the choice: a reddish background for a digital channel,
    // a blue one otherwise, and black text in both cases.
    ui.sgaCLkanalNamen->setColourRule([this](int item) -> std::optional<CheckListBox::ItemColours> {
        // A row outside the choice's channel names gets no colours from this rule, because it
        // returns nullopt.
        if (item < 0 || item >= m_choice.channelNames().size()) {
            return std::nullopt;
        }
        const QColor back = m_choice.channelDigital(item) ? QColor(255, 140, 140) : QColor(132, 192, 253);
        return CheckListBox::ItemColours{back, Qt::black};
    });
    connectControls();
}

// One change may touch more than the control the user clicked, so every box, list and edit is
// refreshed, not just the sender.
template <typename Change> void EvalSelectionPage::change(Change &&apply)
{
    apply(m_choice);
    showChoice();
}

void EvalSelectionPage::connectControls()
{
    using Carrier = SelectionChoice::Carrier;
    connect(ui.sgaCBalleNamen, &QCheckBox::toggled, this,
            [this](bool on) { change([on](SelectionChoice &c) { c.sgaCBalleNamenChange(on); }); });
    // This box forwards on clicked, while the others forward on toggled. Qt emits clicked only for
    // user clicks, so a setChecked call elsewhere never reaches the choice.
    connect(ui.sgaBFcbAllFreq, &QCheckBox::clicked, this,
            [this](bool on) { change([on](SelectionChoice &c) { c.sgaBFcbAllFreqClick(on); }); });
    connect(ui.sgaCBgesKanal, &QCheckBox::toggled, this,
            [this](bool on) { change([on](SelectionChoice &c) { c.sgaCBgesKanalChange(on); }); });
    // Each carrier box forwards its own Carrier together with the new state, so the three boxes
    // share one handler.
    const std::pair<QCheckBox *, Carrier> carriers[] = {{ui.sgaCBbildMitte, Carrier::PictureOrCentre},
                                                        {ui.sgaCBtontraeger, Carrier::Sound1},
                                                        {ui.sgaCBton2, Carrier::Sound2}};
    for (const auto &[box, which] : carriers) {
        connect(box, &QCheckBox::toggled, this,
                [this, which](bool on) { change([=](SelectionChoice &c) { c.carrierBoxClick(which, on); }); });
    }
    // Any item change forwards the row and whether the item is now checked; the two lists differ
    // only in which choice method receives them.
    connect(ui.sgaCLkanalNamen, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        const int row = ui.sgaCLkanalNamen->row(item);
        const bool on = item->checkState() == Qt::Checked;
        change([=](SelectionChoice &c) { c.sgaCLkanalNamenClickCheck(row, on); });
    });
    connect(ui.sgaBFclFreq, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        const int row = ui.sgaBFclFreq->row(item);
        const bool on = item->checkState() == Qt::Checked;
        change([=](SelectionChoice &c) { c.sgaBFclFreqClickCheck(row, on); });
    });
    // The two menu actions are found by the object names SelectionPageUi gives them, so renaming
    // either there leaves its action unconnected.
    QAction *item1 = ui.sgaPopUpFreq->findChild<QAction *>(QStringLiteral("MenuItem1"));
    QAction *item3 = ui.sgaPopUpFreq->findChild<QAction *>(QStringLiteral("MenuItem3"));
    connect(item1, &QAction::triggered, this, [this] {
        // The menu acts on the rows highlighted in the frequency list, and they are read before
        // the change is applied.
        const QVector<int> rows = ui.sgaBFclFreq->highlightedRows();
        change([&rows](SelectionChoice &c) { c.MenuItem1Click(rows); });
    });
    connect(item3, &QAction::triggered, this, [this] {
        const QVector<int> rows = ui.sgaBFclFreq->highlightedRows();
        change([&rows](SelectionChoice &c) { c.MenuItem3Click(rows); });
    });
    ui.sgaBFclFreq->setPopupMenu(ui.sgaPopUpFreq);
    // Typed text goes to the choice without showChoice, so the edit is not rewritten while the
    // user types; the choice is shown again only when editing finishes.
    connect(ui.sgaSFminFreq, &SpinEdit::textChanged, this, [this](const QString &text) { m_choice.scanStartTyped(text); });
    connect(ui.sgaSFmaxFreq, &SpinEdit::textChanged, this, [this](const QString &text) { m_choice.scanEndTyped(text); });
    connect(ui.sgaSFminFreq, &QAbstractSpinBox::editingFinished, this,
            [this] { change([](SelectionChoice &c) { c.sgaSFminFreqExit(); }); });
    connect(ui.sgaSFmaxFreq, &QAbstractSpinBox::editingFinished, this,
            [this] { change([](SelectionChoice &c) { c.sgaSFmaxFreqExit(); }); });
}

void EvalSelectionPage::showLoad()
{
    // The plan group is visible only when the choice has a plan.
    ui.sgaGroupKE->setVisible(m_choice.hasPlan());
    // The choice's page selects the stacked page and fills its lists; Start leaves the stack as it
    // is.
    switch (m_choice.page()) {
    case TEvalPage::Channels:
        ui.slwName_KE->setText(m_choice.planLabel());
        ui.GraphControl->setCurrentWidget(ui.GCseiteKS);
        ui.sgaCLkanalNamen->setItems(m_choice.channelNames());
        break;
    case TEvalPage::Frequencies:
        ui.GraphControl->setCurrentWidget(ui.GCseiteBF);
        ui.sgaBFclFreq->setItems(m_choice.frequencyItems());
        break;
    case TEvalPage::Scan:
        ui.GraphControl->setCurrentWidget(ui.GCseiteSF);
        ui.sgaLabelMinFreq->setText(m_choice.scan().minText);
        ui.sgaLabelMaxFreq->setText(m_choice.scan().maxText);
        ui.sgaSFraster->setText(m_choice.scan().rasterText);
        // Both spin edits get the loaded scan's minimum, maximum and raster as their limits.
        for (SpinEdit *edit : {ui.sgaSFminFreq, ui.sgaSFmaxFreq}) {
            edit->setLimits(m_choice.scan().min, m_choice.scan().max, m_choice.scan().raster);
        }
        break;
    case TEvalPage::Start:
        break;
    }
    // The choice is shown last, after the lists have their items, so the check marks land on the
    // new rows.
    showChoice();
}

void EvalSelectionPage::showChoice()
{
    using Carrier = SelectionChoice::Carrier;
    const struct {
        QCheckBox *box;
        bool checked;
    } boxes[] = {
        {ui.sgaCBalleNamen, m_choice.allChannels()},
        {ui.sgaCBbildMitte, m_choice.carrier(Carrier::PictureOrCentre)},
        {ui.sgaCBtontraeger, m_choice.carrier(Carrier::Sound1)},
        {ui.sgaCBton2, m_choice.carrier(Carrier::Sound2)},
        {ui.sgaCBgesKanal, m_choice.wholeChannels()},
        {ui.sgaBFcbAllFreq, m_choice.allFrequencies()},
    };
    for (const auto &b : boxes) {
        // Blocking each box's signals keeps setChecked from firing toggled back into the choice.
        const QSignalBlocker block(b.box);
        b.box->setChecked(b.checked);
    }
    // The three carrier boxes are enabled or disabled together.
    for (QCheckBox *box : {ui.sgaCBbildMitte, ui.sgaCBtontraeger, ui.sgaCBton2}) {
        box->setEnabled(m_choice.carriersEnabled());
    }
    ui.sgaCLkanalNamen->setCheckMarks(m_choice.input().channelChecked);
    ui.sgaBFclFreq->setCheckMarks(m_choice.input().frequencyChecked);
    for (const auto &[edit, text] : {std::pair{ui.sgaSFminFreq, m_choice.scanStartText()},
                                     std::pair{ui.sgaSFmaxFreq, m_choice.scanEndText()}}) {
        // An edit is rewritten only when its text differs from the choice's, so an unchanged edit
        // keeps its text cursor; the blocker keeps the write from sending textChanged again.
        if (edit->text() != text) {
            const QSignalBlocker block(edit);
            edit->lineEdit()->setText(text);
        }
    }
}
