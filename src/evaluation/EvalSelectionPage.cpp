#include "evaluation/EvalSelectionPage.h"

#include "common/GermanFormat.h"
#include "ui/CheckListBox.h"
#include "ui/SpinEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QLabel *label(const QString &text, QWidget *parent, const QString &name = QString())
{
    auto *l = new QLabel(text, parent);
    if (!name.isEmpty()) {
        l->setObjectName(name);
    }
    return l;
}

QCheckBox *checkBox(const QString &name, const QString &text, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

} // namespace

EvalSelectionPage::EvalSelectionPage(const Options &options, QWidget *parent)
    : QWidget(parent), m_options(options)
{
    setObjectName(QStringLiteral("sgaSeiteLVX"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    sgaGroupKE = new QGroupBox(QStringLiteral("Name der aktuellen geladenen Kanaleinteilung"), this);
    sgaGroupKE->setObjectName(QStringLiteral("sgaGroupKE"));
    auto *planLayout = new QVBoxLayout(sgaGroupKE);
    slwName_KE = label(QString(), sgaGroupKE, QStringLiteral("slwName_KE"));
    slwName_KE->setWordWrap(true);
    planLayout->addWidget(slwName_KE);
    layout->addWidget(sgaGroupKE);

    GraphControl = new QStackedWidget(this);
    GraphControl->setObjectName(QStringLiteral("GraphControl"));
    layout->addWidget(GraphControl, 1);

    // Channels.
    GCseiteKS = new QWidget(GraphControl);
    GCseiteKS->setObjectName(QStringLiteral("GCseiteKS"));
    auto *ks = new QVBoxLayout(GCseiteKS);
    sgaCLkanalNamen = new CheckListBox(GCseiteKS);
    sgaCLkanalNamen->setObjectName(QStringLiteral("sgaCLkanalNamen"));
    sgaCLkanalNamen->setColourRule([this](int item) -> std::optional<CheckListBox::ItemColours> {
        if (item < 0 || item >= m_channels.size()) {
            return std::nullopt;
        }
        const QColor back = m_channels[item].isDigital() ? QColor(255, 140, 140) : QColor(132, 192, 253);
        return CheckListBox::ItemColours{back, Qt::black};
    });
    ks->addWidget(sgaCLkanalNamen, 1);
    sgaCBalleNamen = checkBox(QStringLiteral("sgaCBalleNamen"), QStringLiteral("alle Kanäle"), GCseiteKS);
    sgaCBbildMitte = checkBox(QStringLiteral("sgaCBbildMitte"),
                              QStringLiteral("Bildträger (Analog) Mittenfrequenz (Digital)"), GCseiteKS);
    sgaCBtontraeger = checkBox(QStringLiteral("sgaCBtontraeger"),
                               QStringLiteral("Tonträger 1 ist nur bei analogen Kanälen vorhanden"), GCseiteKS);
    sgaCBton2 = checkBox(QStringLiteral("sgaCBton2"),
                         QStringLiteral("Tonträger 2 ist nur bei analogen Kanälen vorhanden"), GCseiteKS);
    sgaCBgesKanal = checkBox(QStringLiteral("sgaCBgesKanal"), options.wholeChannelCaption, GCseiteKS);
    for (QCheckBox *box : {sgaCBalleNamen, sgaCBbildMitte, sgaCBtontraeger, sgaCBton2, sgaCBgesKanal}) {
        ks->addWidget(box);
    }
    GraphControl->addWidget(GCseiteKS);

    // Frequencies.
    GCseiteBF = new QWidget(GraphControl);
    GCseiteBF->setObjectName(QStringLiteral("GCseiteBF"));
    auto *bf = new QVBoxLayout(GCseiteBF);
    sgaBFclFreq = new CheckListBox(GCseiteBF);
    sgaBFclFreq->setObjectName(QStringLiteral("sgaBFclFreq"));
    bf->addWidget(sgaBFclFreq, 1);
    sgaBFcbAllFreq = checkBox(QStringLiteral("sgaBFcbAllFreq"), QStringLiteral("Alle Frequenzen anzeigen"),
                              GCseiteBF);
    bf->addWidget(sgaBFcbAllFreq);
    sgaPopUpFreq = new QMenu(sgaBFclFreq);
    sgaPopUpFreq->setObjectName(QStringLiteral("sgaPopUpFreq"));
    QAction *item1 = sgaPopUpFreq->addAction(QStringLiteral("Markierte Kanäle  Auswählen"));
    item1->setObjectName(QStringLiteral("MenuItem1"));
    QAction *item3 = sgaPopUpFreq->addAction(QStringLiteral("Markierte Kanäle NICHT auswählen"));
    item3->setObjectName(QStringLiteral("MenuItem3"));
    connect(item1, &QAction::triggered, this, &EvalSelectionPage::MenuItem1Click);
    connect(item3, &QAction::triggered, this, &EvalSelectionPage::MenuItem3Click);
    connect(sgaBFclFreq, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { sgaPopUpFreq->popup(sgaBFclFreq->viewport()->mapToGlobal(pos)); });
    GraphControl->addWidget(GCseiteBF);

    // Scan.
    GCseiteSF = new QWidget(GraphControl);
    GCseiteSF->setObjectName(QStringLiteral("GCseiteSF"));
    auto *sf = new QGridLayout(GCseiteSF);
    sgaLabelMinFreq = label(QString(), GCseiteSF, QStringLiteral("sgaLabelMinFreq"));
    sgaLabelMaxFreq = label(QString(), GCseiteSF, QStringLiteral("sgaLabelMaxFreq"));
    sgaSFraster = label(QString(), GCseiteSF, QStringLiteral("sgaSFraster"));
    sgaSFminFreq = new SpinEdit(0, 3276.75, 0.05, 2, GCseiteSF);
    sgaSFminFreq->setObjectName(QStringLiteral("sgaSFminFreq"));
    sgaSFmaxFreq = new SpinEdit(0, 3276.75, 0.05, 2, GCseiteSF);
    sgaSFmaxFreq->setObjectName(QStringLiteral("sgaSFmaxFreq"));
    sf->addWidget(label(QStringLiteral("Der ausgewählte Scan geht von "), GCseiteSF), 0, 0);
    sf->addWidget(sgaLabelMinFreq, 0, 1);
    sf->addWidget(label(QStringLiteral("MHz bis:"), GCseiteSF), 0, 2);
    sf->addWidget(sgaLabelMaxFreq, 1, 1);
    sf->addWidget(label(QStringLiteral("MHz"), GCseiteSF), 1, 2);
    sf->addWidget(label(QStringLiteral("bei Verwendeter Abstandsfrequenz von:"), GCseiteSF), 2, 0);
    sf->addWidget(sgaSFraster, 2, 1);
    sf->addWidget(label(QStringLiteral("MHz"), GCseiteSF), 2, 2);
    sf->addWidget(label(QStringLiteral("Startfrequenz:"), GCseiteSF), 3, 0);
    sf->addWidget(sgaSFminFreq, 3, 1);
    sf->addWidget(label(QStringLiteral("Endfrequenz:"), GCseiteSF), 4, 0);
    sf->addWidget(sgaSFmaxFreq, 4, 1);
    sf->setRowStretch(5, 1);
    GraphControl->addWidget(GCseiteSF);

    m_extra = new QVBoxLayout;
    layout->addLayout(m_extra);
    sgaStartGrapik = new QPushButton(QStringLiteral("Start Anzeige"), this);
    sgaStartGrapik->setObjectName(QStringLiteral("sgaStartGrapik"));
    layout->addWidget(sgaStartGrapik);

    connect(sgaCBalleNamen, &QCheckBox::toggled, this, &EvalSelectionPage::sgaCBalleNamenChange);
    connect(sgaBFcbAllFreq, &QCheckBox::clicked, this, &EvalSelectionPage::sgaBFcbAllFreqClick);
    connect(sgaCBgesKanal, &QCheckBox::toggled, this, &EvalSelectionPage::sgaCBgesKanalChange);
    connect(sgaCLkanalNamen, &QListWidget::itemChanged, this, &EvalSelectionPage::sgaCLkanalNamenClickCheck);
    connect(sgaSFminFreq, &QAbstractSpinBox::editingFinished, this, &EvalSelectionPage::sgaSFminFreqExit);
    connect(sgaSFmaxFreq, &QAbstractSpinBox::editingFinished, this, &EvalSelectionPage::sgaSFmaxFreqExit);
}

void EvalSelectionPage::showLoad(const TEvalState &state)
{
    m_page = state.page;
    m_channels = state.channels;
    sgaGroupKE->setVisible(state.hasPlan);
    switch (state.page) {
    case TEvalPage::Channels: {
        slwName_KE->setText(state.planLabel);
        GraphControl->setCurrentWidget(GCseiteKS);
        QStringList names;
        for (const TEvalChannel &c : state.channels) {
            names.append(c.name);
        }
        sgaCLkanalNamen->setItems(names);
        for (QCheckBox *box : {sgaCBalleNamen, sgaCBbildMitte, sgaCBtontraeger, sgaCBton2}) {
            const QSignalBlocker block(box);
            box->setChecked(false);
        }
        break;
    }
    case TEvalPage::Frequencies:
        GraphControl->setCurrentWidget(GCseiteBF);
        sgaBFcbAllFreq->setChecked(false);
        sgaBFclFreq->setItems(state.frequencyItems);
        break;
    case TEvalPage::Scan:
        GraphControl->setCurrentWidget(GCseiteSF);
        sgaLabelMinFreq->setText(state.scan.minText);
        sgaLabelMaxFreq->setText(state.scan.maxText);
        sgaSFraster->setText(state.scan.rasterText);
        for (SpinEdit *edit : {sgaSFminFreq, sgaSFmaxFreq}) {
            edit->setLimits(state.scan.min, state.scan.max, state.scan.raster);
        }
        sgaSFminFreq->setValue(state.scan.min);
        sgaSFmaxFreq->setValue(state.scan.max);
        break;
    case TEvalPage::Start:
        break;
    }
}

void EvalSelectionPage::afterOpen()
{
    if (sgaCBgesKanal->isChecked()) {
        sgaCBgesKanal->setChecked(false);
        for (QCheckBox *box : {sgaCBbildMitte, sgaCBtontraeger, sgaCBton2}) {
            box->setChecked(false);
        }
    }
}

SelectionInput EvalSelectionPage::input() const
{
    SelectionInput in;
    in.page = m_page;
    in.channelChecked = sgaCLkanalNamen->checkMarks();
    in.wholeChannels = sgaCBgesKanal->isChecked();
    in.pictureOrCentre = sgaCBbildMitte->isChecked();
    in.sound1 = sgaCBtontraeger->isChecked();
    in.sound2 = sgaCBton2->isChecked();
    in.frequencyChecked = sgaBFclFreq->checkMarks();
    // An empty spin edit counts as its limit: nothing.
    if (sgaSFminFreq->hasValue()) {
        in.scanStart = sgaSFminFreq->value();
    }
    if (sgaSFmaxFreq->hasValue()) {
        in.scanEnd = sgaSFmaxFreq->value();
    }
    return in;
}

void EvalSelectionPage::sgaCBalleNamenChange()
{
    sgaCLkanalNamen->setAllChecked(sgaCBalleNamen->isChecked());
}

void EvalSelectionPage::sgaBFcbAllFreqClick()
{
    sgaBFclFreq->setAllChecked(sgaBFcbAllFreq->isChecked());
}

void EvalSelectionPage::sgaCBgesKanalChange()
{
    const bool carriers = !sgaCBgesKanal->isChecked();
    for (QCheckBox *box : {sgaCBbildMitte, sgaCBtontraeger, sgaCBton2}) {
        box->setEnabled(carriers);
    }
}

void EvalSelectionPage::sgaCLkanalNamenClickCheck()
{
    if (!m_options.ukwRule) {
        return;
    }
    for (int i = 0; i < sgaCLkanalNamen->count(); ++i) {
        QListWidgetItem *item = sgaCLkanalNamen->item(i);
        if (item->text() == QLatin1String("UKW")) {
            if (item->checkState() == Qt::Checked) {
                sgaCBgesKanal->setChecked(true);
                sgaCBgesKanalChange();
            }
            return;
        }
    }
}

void EvalSelectionPage::MenuItem1Click()
{
    sgaBFclFreq->setHighlightedChecked(true);
}

void EvalSelectionPage::MenuItem3Click()
{
    sgaBFclFreq->setHighlightedChecked(false);
}

double EvalSelectionPage::rasterOfLabel() const
{
    double raster = 0;
    GermanFormat::toDouble(sgaSFraster->text(), &raster);
    return raster;
}

void EvalSelectionPage::sgaSFminFreqExit()
{
    if (!sgaSFminFreq->text().isEmpty() && sgaSFmaxFreq->value() <= sgaSFminFreq->value()) {
        sgaSFminFreq->setValue(sgaSFmaxFreq->value() - rasterOfLabel());
    }
}

void EvalSelectionPage::sgaSFmaxFreqExit()
{
    if (!sgaSFmaxFreq->text().isEmpty() && sgaSFmaxFreq->value() <= sgaSFminFreq->value()) {
        sgaSFmaxFreq->setValue(sgaSFminFreq->value() + rasterOfLabel());
    }
}
