/*
 * Builds the selection page's widgets onto a given page: a plan group, a stacked widget with a
 * channel page, a frequency page and a scan page, an empty layout for the window's own controls,
 * and a start button. Widgets get object names through named<>, and EvalSelectionPage relies on
 * those names when it looks up the menu actions. The builder methods assign members as they go, so
 * setupUi can use a widget only after the method that makes it has run.
 */
#include "evaluation/SelectionPageUi.h"

#include "ui/CheckListBox.h"
#include "ui/NamedWidgets.h"
#include "ui/SpinEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

void SelectionPageUi::setupUi(QWidget *page, const QString &wholeChannelCaption)
{
    // The page receives its object name here, not from its creator.
    page->setObjectName(QStringLiteral("sgaSeiteLVX"));
    auto *layout = new QVBoxLayout(page);
    // Zero margins let the page fill the width its stack gives it.
    layout->setContentsMargins(0, 0, 0, 0);

    sgaGroupKE = named<QGroupBox>("sgaGroupKE", QStringLiteral("Name der aktuellen geladenen Kanaleinteilung"), page);
    auto *planLayout = new QVBoxLayout(sgaGroupKE);
    slwName_KE = named<QLabel>("slwName_KE", sgaGroupKE);
    // Word wrap lets a long plan name break into lines inside the fixed-width page instead of
    // widening it.
    slwName_KE->setWordWrap(true);
    planLayout->addWidget(slwName_KE);
    layout->addWidget(sgaGroupKE);

    GraphControl = named<QStackedWidget>("GraphControl", page);
    layout->addWidget(GraphControl, 1);
    // The pages are added in the order channel, frequency, scan; EvalSelectionPage selects them by
    // widget, not by index.
    GraphControl->addWidget(buildChannelPage());
    // The caption is set here because the box exists only after buildChannelPage has run; the
    // graph and table windows pass different captions.
    sgaCBgesKanal->setText(wholeChannelCaption);
    GraphControl->addWidget(buildFrequencyPage());
    GraphControl->addWidget(buildScanPage());

    // This layout stays empty here; a window adds its own controls through
    // EvalSelectionPage::extraArea.
    extra = new QVBoxLayout;
    layout->addLayout(extra);
    sgaStartGrapik = named<QPushButton>("sgaStartGrapik", QStringLiteral("Start Anzeige"), page);
    layout->addWidget(sgaStartGrapik);
}

QWidget *SelectionPageUi::buildChannelPage()
{
    GCseiteKS = named<QWidget>("GCseiteKS", GraphControl);
    auto *ks = new QVBoxLayout(GCseiteKS);
    sgaCLkanalNamen = named<CheckListBox>("sgaCLkanalNamen", GCseiteKS);
    // Stretch 1 gives the channel list all the spare height above the boxes.
    ks->addWidget(sgaCLkanalNamen, 1);
    sgaCBalleNamen = named<QCheckBox>("sgaCBalleNamen", QStringLiteral("alle Kanäle"), GCseiteKS);
    sgaCBbildMitte = named<QCheckBox>("sgaCBbildMitte", QStringLiteral("Bildträger (Analog) Mittenfrequenz (Digital)"),
                                      GCseiteKS);
    sgaCBtontraeger = named<QCheckBox>("sgaCBtontraeger",
                                       QStringLiteral("Tonträger 1 ist nur bei analogen Kanälen vorhanden"), GCseiteKS);
    sgaCBton2 = named<QCheckBox>("sgaCBton2", QStringLiteral("Tonträger 2 ist nur bei analogen Kanälen vorhanden"),
                                 GCseiteKS);
    sgaCBgesKanal = named<QCheckBox>("sgaCBgesKanal", GCseiteKS);
    // The five boxes stack under the list in this order.
    for (QCheckBox *box : {sgaCBalleNamen, sgaCBbildMitte, sgaCBtontraeger, sgaCBton2, sgaCBgesKanal}) {
        ks->addWidget(box);
    }
    return GCseiteKS;
}

QWidget *SelectionPageUi::buildFrequencyPage()
{
    GCseiteBF = named<QWidget>("GCseiteBF", GraphControl);
    auto *bf = new QVBoxLayout(GCseiteBF);
    sgaBFclFreq = named<CheckListBox>("sgaBFclFreq", GCseiteBF);
    bf->addWidget(sgaBFclFreq, 1);
    sgaBFcbAllFreq = named<QCheckBox>("sgaBFcbAllFreq", QStringLiteral("Alle Frequenzen anzeigen"), GCseiteBF);
    bf->addWidget(sgaBFcbAllFreq);
    // The menu is parented to the frequency list, and EvalSelectionPage installs it as that list's
    // popup menu.
    sgaPopUpFreq = named<QMenu>("sgaPopUpFreq", sgaBFclFreq);
    // EvalSelectionPage looks the actions up by the names MenuItem1 and MenuItem3, so these names
    // must stay in step with that code.
    sgaPopUpFreq->addAction(QStringLiteral("Markierte Kanäle  Auswählen"))->setObjectName(QStringLiteral("MenuItem1"));
    sgaPopUpFreq->addAction(QStringLiteral("Markierte Kanäle NICHT auswählen"))
        ->setObjectName(QStringLiteral("MenuItem3"));
    return GCseiteBF;
}

QWidget *SelectionPageUi::buildScanPage()
{
    GCseiteSF = named<QWidget>("GCseiteSF", GraphControl);
    auto *sf = new QGridLayout(GCseiteSF);
    sgaLabelMinFreq = named<QLabel>("sgaLabelMinFreq", GCseiteSF);
    sgaLabelMaxFreq = named<QLabel>("sgaLabelMaxFreq", GCseiteSF);
    sgaSFraster = named<QLabel>("sgaSFraster", GCseiteSF);
    // Both spin edits are made with the same arguments; EvalSelectionPage::showLoad later sets
    // their limits from the loaded scan.
    sgaSFminFreq = named<SpinEdit>("sgaSFminFreq", 0, 3276.75, 0.05, 2, GCseiteSF);
    sgaSFmaxFreq = named<SpinEdit>("sgaSFmaxFreq", 0, 3276.75, 0.05, 2, GCseiteSF);
    // Makes a plain caption label on the scan page from UTF-8 text.
    const auto text = [this](const char *caption) { return new QLabel(QString::fromUtf8(caption), GCseiteSF); };
    sf->addWidget(text("Der ausgewählte Scan geht von "), 0, 0);
    sf->addWidget(sgaLabelMinFreq, 0, 1);
    sf->addWidget(text("MHz bis:"), 0, 2);
    // The maximum sits in row 1 under the minimum, and the caption in row 0 serves both.
    sf->addWidget(sgaLabelMaxFreq, 1, 1);
    sf->addWidget(text("MHz"), 1, 2);
    sf->addWidget(text("bei Verwendeter Abstandsfrequenz von:"), 2, 0);
    sf->addWidget(sgaSFraster, 2, 1);
    sf->addWidget(text("MHz"), 2, 2);
    sf->addWidget(text("Startfrequenz:"), 3, 0);
    sf->addWidget(sgaSFminFreq, 3, 1);
    sf->addWidget(text("Endfrequenz:"), 4, 0);
    sf->addWidget(sgaSFmaxFreq, 4, 1);
    // Row 5 takes all the spare height, keeping rows 0 to 4 at the top.
    sf->setRowStretch(5, 1);
    return GCseiteSF;
}
