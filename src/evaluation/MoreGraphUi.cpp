/*
 * Builds the comparison window's controls: a task bar with only picture and print, a fixed-width
 * file list beside a SpectrumPanel bound to the session's PlotNavigation, and a bottom bar. The
 * bottom bar holds a frequency read-out, three level read-outs, unit, zoom groups and two on/off
 * buttons. Order matters in setupUi: buildSeries and buildBottomBar both use the panel, so they
 * run after it is made. levelReadouts hands back the three level read-outs as one list, for code
 * that fills them alike.
 */
#include "evaluation/MoreGraphUi.h"

#include "evaluation/EvalFormParts.h"
#include "evaluation/SpectrumPanel.h"
#include "ui/CheckListBox.h"
#include "ui/MainWindowServices.h"
#include "ui/NamedWidgets.h"
#include "ui/RadioGroup.h"
#include "ui/SpeedButton.h"
#include "ui/SpectrumPlot.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

void MoreGraphUi::setupUi(QWidget *form, MainWindowServices &frame, CompareSession &session)
{
    auto *layout = new QVBoxLayout(form);
    // Picture and print above the plot.
    const EvalFormParts::TaskBar bar = EvalFormParts::taskBar(
        form, QString(),
        {{"RxSpeedButton2", QStringLiteral(" Speichern als Bild")},
         {"RxSpeedButton3", QStringLiteral("Graphik ausdrucken")}});
    RxSpeedButton2 = bar.buttons[0];
    RxSpeedButton3 = bar.buttons[1];
    layout->addWidget(bar.bar);

    // The file list beside the plot.
    auto *middle = new QHBoxLayout;
    middle->addWidget(buildFileList(form));
    panel = new SpectrumPanel(frame, session.navigation(), QStringLiteral("fmgXYPlot"),
                              QStringLiteral("fmgCursorImage"), form);
    middle->addWidget(panel, 1);
    layout->addLayout(middle, 1);
    buildSeries();
    layout->addLayout(buildBottomBar(form));
}

QWidget *MoreGraphUi::buildFileList(QWidget *form)
{
    auto *files = new QWidget(form);
    // The list column is fixed at 230 px, so the plot takes the rest of the width.
    files->setFixedWidth(230);
    auto *fl = new QVBoxLayout(files);
    fl->setContentsMargins(0, 0, 0, 0);
    // The line breaks in the text split the note into three lines.
    auto *note = named<QLabel>(
        "fmgLabelHinweis",
        QStringLiteral("ACHTUNG: Es können stets \r\nnur 2 Messpunkte miteinander \r\nverglichen werden!!"), files);
    QFont bold = note->font();
    bold.setBold(true);
    note->setFont(bold);
    fl->addWidget(note);
    fmgListMP = named<CheckListBox>("fmgListMP", files);
    // Setting the palette's Base role colours the list's background yellow.
    QPalette yellow = fmgListMP->palette();
    yellow.setColor(QPalette::Base, QColor(255, 255, 0));
    fmgListMP->setPalette(yellow);
    fl->addWidget(fmgListMP, 1);
    // The directory list is created hidden and is never added to the layout.
    fmgDirList = named<QListWidget>("fmgDirList", files);
    fmgDirList->hide();
    RxSpeedButton25 = SpeedButton::make(QStringLiteral("RxSpeedButton25"), QStringLiteral("Öffnen"), files);
    // Expanding horizontally makes the open button span the column's width.
    RxSpeedButton25->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fl->addWidget(RxSpeedButton25);
    sgaStartGrapik = named<QPushButton>("sgaStartGrapik", QStringLiteral("Start Anzeige"), files);
    fl->addWidget(sgaStartGrapik);
    return files;
}

void MoreGraphUi::buildSeries()
{
    using Mark = PlotSeries::Mark;
    const QColor maroon(128, 0, 0), navy(0, 0, 128), red(255, 0, 0);
    fmgXYPlot = panel->plot();
    fmgXYPlot->setHeaderBandHeight(20);
    // There are four line series: the two points in maroon with squares and in navy with
    // triangles, the difference in red with diamonds, and the zero line in black without marks.
    fmg_XYLine1 = fmgXYPlot->addLineSeries(maroon, 1, Mark::Square, maroon);
    fmg_XYLine2 = fmgXYPlot->addLineSeries(navy, 1, Mark::Triangle, navy);
    fmg_XYLineDiff = fmgXYPlot->addLineSeries(red, 1, Mark::Diamond, red);
    fmg_Nulllinie = fmgXYPlot->addLineSeries(Qt::black, 1, Mark::None, Qt::black);
    // Only the difference and the zero line are given names here.
    fmg_XYLineDiff->setName(PointComparison::DifferenceLegend());
    fmg_Nulllinie->setName(PointComparison::ZeroLineLegend());
    // The legend lists all four series in this order.
    fmgXYPlot->setLegend({fmg_XYLine1, fmg_XYLine2, fmg_XYLineDiff, fmg_Nulllinie}, &PointComparison::LegendBox);
}

QVector<MoreGraphUi::LevelReadout> MoreGraphUi::levelReadouts() const
{
    // The order A, B, difference matches the rows of buildBottomBar's table, and each entry is
    // edit, caption, unit, as LevelReadout declares.
    return {{fmgEditPegelWertL1, fmgNameMWertL1, fmgLabelEinheitL1},
            {fmgEditPegelWertL2, fmgNameMWertL2, fmgLabelEinheitL2},
            {fmgEditPegelWertDiff, fmgNameMWertDiff, fmgLabelEinheitDiff}};
}

QHBoxLayout *MoreGraphUi::buildBottomBar(QWidget *form)
{
    auto *bottom = new QHBoxLayout;
    auto *cursorBox = new QGroupBox(QStringLiteral("Cursor - Messwertanzeige"), form);
    auto *cb = new QGridLayout(cursorBox);
    fmgEditFreqWert = EvalFormParts::readoutEdit("fmgEditFreqWert", cursorBox);
    cb->addWidget(new QLabel(QStringLiteral("Frequenz"), cursorBox), 0, 0);
    cb->addWidget(fmgEditFreqWert, 1, 0);
    cb->addWidget(new QLabel(QStringLiteral("MHz"), cursorBox), 1, 1);
    // Each row names three members by pointer-to-member, together with their object names, so one
    // loop makes and places all three read-outs.
    const struct {
        QLineEdit *MoreGraphUi::*edit;
        QLabel *MoreGraphUi::*caption;
        QLabel *MoreGraphUi::*unit;
        const char *names[3];
    } readouts[] = {
        {&MoreGraphUi::fmgEditPegelWertL1, &MoreGraphUi::fmgNameMWertL1, &MoreGraphUi::fmgLabelEinheitL1,
         {"fmgEditPegelWertL1", "fmgNameMWertL1", "fmgLabelEinheitL1"}},
        {&MoreGraphUi::fmgEditPegelWertL2, &MoreGraphUi::fmgNameMWertL2, &MoreGraphUi::fmgLabelEinheitL2,
         {"fmgEditPegelWertL2", "fmgNameMWertL2", "fmgLabelEinheitL2"}},
        {&MoreGraphUi::fmgEditPegelWertDiff, &MoreGraphUi::fmgNameMWertDiff, &MoreGraphUi::fmgLabelEinheitDiff,
         {"fmgEditPegelWertDiff", "fmgNameMWertDiff", "fmgLabelEinheitDiff"}},
    };
    // The frequency read-out and its MHz label hold columns 0 and 1, so the level read-outs start
    // at column 2.
    int column = 2;
    for (const auto &r : readouts) {
        // The caption starts with the text LevelCaption gives for an empty name.
        this->*r.caption = named<QLabel>(r.names[1], PointComparison::LevelCaption(QString()), cursorBox);
        this->*r.edit = EvalFormParts::readoutEdit(r.names[0], cursorBox);
        this->*r.unit = named<QLabel>(r.names[2], cursorBox);
        // For the first row: the caption is at row 0, columns 2 to 3; the edit at row 1, column 2;
        // the unit at row 1, column 3. The second row starts at column 4 and the difference at
        // column 6.
        cb->addWidget(this->*r.caption, 0, column, 1, 2);
        cb->addWidget(this->*r.edit, 1, column);
        cb->addWidget(this->*r.unit, 1, column + 1);
        column += 2;
    }
    bottom->addWidget(cursorBox, 3);

    rgMasseinheit1 = named<RadioGroup>("rgMasseinheit1", QStringLiteral("Masseinheit"), 1, form);
    bottom->addWidget(rgMasseinheit1);
    bottom->addWidget(panel->zoomXGroup());
    bottom->addWidget(panel->zoomYGroup());
    // The two on/off buttons are made without text and stack in the listed order.
    fmgBtnDiff = SpeedButton::make(QStringLiteral("fmgBtnDiff"), QString(), form);
    fmgBtnPoints = SpeedButton::make(QStringLiteral("fmgBtnPoints"), QString(), form);
    bottom->addWidget(EvalFormParts::switchGroup(form, {fmgBtnDiff, fmgBtnPoints}));
    return bottom;
}
