/*
 * Builds the "Verlauf" form: a top bar with the picture and print buttons, the bold point label
 * and a hidden "Abbrechen" button, and below it a horizontal splitter. The splitter's left pane
 * holds the level unit choice and the channel check list. Its right pane is a vertical splitter
 * with the plot above the limits label and the table. Each control is created through named with
 * the same text as the member pointer it fills.
 */
#include "archive/VerlaufUi.h"

#include "ui/CheckListBox.h"
#include "ui/HistoryPlot.h"
#include "ui/NamedWidgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

void VerlaufUi::setupUi(QWidget *form)
{
    form->setObjectName(QStringLiteral("FormVerlauf"));
    auto *layout = new QVBoxLayout(form);
    auto *bar = new QHBoxLayout;
    verlBtnBild = named<QToolButton>("verlBtnBild", form);
    verlBtnBild->setText(QStringLiteral("Speichern als Bild"));
    verlBtnDrucken = named<QToolButton>("verlBtnDrucken", form);
    verlBtnDrucken->setText(QStringLiteral("Graphik ausdrucken"));
    verlLabelPunkt = named<QLabel>("verlLabelPunkt", form);
    QFont bold = verlLabelPunkt->font();
    bold.setBold(true);
    verlLabelPunkt->setFont(bold);
    bar->addWidget(verlBtnBild);
    bar->addWidget(verlBtnDrucken);
    bar->addSpacing(16);
    // Stretch factor 1 gives the label all spare width in the bar, so "Abbrechen" sits at the
    // right edge.
    bar->addWidget(verlLabelPunkt, 1);
    verlBtnAbbrechen = named<QToolButton>("verlBtnAbbrechen", form);
    verlBtnAbbrechen->setText(QStringLiteral("Abbrechen"));
    // Starts hidden; nothing in setupUi shows it again.
    verlBtnAbbrechen->hide();
    bar->addWidget(verlBtnAbbrechen);
    layout->addLayout(bar);

    auto *split = new QSplitter(Qt::Horizontal, form);
    auto *left = new QWidget(split);
    auto *leftLayout = new QVBoxLayout(left);
    // Zero margins keep the pane's contents flush with the splitter handle.
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QStringLiteral("Pegel:"), left));
    verlCbEinheit = named<QComboBox>("verlCbEinheit", left);
    // The three units sit at indices 0, 1 and 2 in this order.
    verlCbEinheit->addItems({QStringLiteral("dbµV (an der Anschlussdose)"), QStringLiteral("dbµV/m (Feldstärke)"),
                             QStringLiteral("µW/m^2 (Leistungsdichte)")});
    leftLayout->addWidget(verlCbEinheit);
    leftLayout->addWidget(new QLabel(QStringLiteral("Kanäle:"), left));
    verlListKanal = named<CheckListBox>("verlListKanal", left);
    leftLayout->addWidget(verlListKanal);
    auto *right = new QSplitter(Qt::Vertical, split);
    verlPlot = named<HistoryPlot>("verlPlot", right);
    auto *lower = new QWidget(right);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    verlLabelGrenzwerte = named<QLabel>("verlLabelGrenzwerte", lower);
    verlTabelle = named<QTableWidget>("verlTabelle", lower);
    // The table only displays values; no key or click opens an editor.
    verlTabelle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    verlTabelle->verticalHeader()->setVisible(false);
    lowerLayout->addWidget(verlLabelGrenzwerte);
    lowerLayout->addWidget(verlTabelle);
    // Spare height is split 3:1, so the plot grows three times as fast as the table below it.
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 1);
    // Starting heights in pixels: 420 for the plot and 180 for the table part.
    right->setSizes({420, 180});
    // Only the right pane takes spare width; the channel column keeps its 160 pixels when the
    // window widens.
    split->setStretchFactor(1, 1);
    split->setSizes({160, 700});
    layout->addWidget(split, 1);
}
