#include "evaluation/Unit_MoreGraph.h"

#include "common/AppPaths.h"
#include "common/Prompter.h"
#include "evaluation/SpectrumPanel.h"
#include "evaluation/UnitForm_MesspunktInfos.h"
#include "ui/CheckListBox.h"
#include "ui/Frame.h"
#include "ui/FrameRegistry.h"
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

#include <functional>

namespace {

const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);
const QColor kMaroon(128, 0, 0);
const QColor kNavy(0, 0, 128);
const QColor kYellow(255, 255, 0);

QFont eightPoint(bool bold)
{
    QFont font;
    font.setPointSize(8);
    font.setBold(bold);
    return font;
}

// The legend box in the top right corner of the plot area: a line and mark
// sample of each series and its legend. Drawn by the plot, so that the saved
// and printed picture shows it.
class LegendBoxLayer : public QCPLayerable
{
public:
    using Drawn = std::function<void(const std::optional<LegendBoxLayout> &)>;

    LegendBoxLayer(SpectrumPlot *plot, QVector<QCPGraph *> series, Drawn drawn)
        : QCPLayerable(plot, QStringLiteral("texts")), m_plot(plot), m_series(std::move(series)),
          m_drawn(std::move(drawn))
    {
    }

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override { painter->setAntialiasing(false); }

    void draw(QCPPainter *painter) override
    {
        painter->setFont(eightPoint(false));
        const QFontMetrics metrics(painter->font());
        QVector<int> widths;
        for (const QCPGraph *g : std::as_const(m_series)) {
            widths.append(metrics.horizontalAdvance(g->name()));
        }
        const auto layout = PointComparison::LegendBox(widths, metrics.height(), m_plot->plotArea());
        m_drawn(layout);
        if (!layout) {
            return;
        }
        painter->setPen(QPen(Qt::black, 0));
        painter->setBrush(Qt::white);
        painter->drawRect(layout->box.adjusted(0, 0, -1, -1));
        const int h = layout->lineHeight;
        for (qsizetype i = 0; i < m_series.size(); ++i) {
            const QCPGraph *g = m_series[i];
            const int top = layout->box.top() + int(i) * h;
            const int middle = top + h / 2;
            painter->setPen(g->pen());
            painter->drawLine(QPoint(layout->sampleLeft, middle), QPoint(layout->sampleLeft + layout->sampleWidth, middle));
            QCPScatterStyle mark = g->scatterStyle();
            if (!mark.isNone()) {
                mark.applyTo(painter, g->pen());
                mark.drawShape(painter, QPointF(layout->sampleLeft + layout->sampleWidth / 2.0, middle));
            }
            painter->setPen(Qt::black);
            painter->setBrush(Qt::NoBrush);
            painter->drawText(QRect(layout->textLeft, top, 4000, h), Qt::AlignLeft | Qt::AlignVCenter, g->name());
            painter->setBrush(Qt::white);
        }
    }

private:
    SpectrumPlot *m_plot;
    QVector<QCPGraph *> m_series;
    Drawn m_drawn;
};

QLabel *namedLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

[[maybe_unused]] const bool registered = FrameRegistry::addWindow(
    Frame::WindowKind::Comparison, [](Frame &frame) -> QWidget * { return new TFormMoreGraph(frame); });

} // namespace

TFormMoreGraph::TFormMoreGraph(Frame &frame, QWidget *parent) : QWidget(parent), m_frame(frame)
{
    setObjectName(QStringLiteral("FormMoreGraph"));
    setWindowTitle(QStringLiteral("Grapischer Vergleich von Messpunkten"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);

    // Picture and print above the plot.
    auto *bar = new QHBoxLayout;
    RxSpeedButton2 = SpeedButton::make(QStringLiteral("RxSpeedButton2"), QStringLiteral(" Speichern als Bild"), this);
    RxSpeedButton3 = SpeedButton::make(QStringLiteral("RxSpeedButton3"), QStringLiteral("Graphik ausdrucken"), this);
    bar->addWidget(RxSpeedButton2);
    bar->addWidget(RxSpeedButton3);
    bar->addStretch(1);
    layout->addLayout(bar);

    // The file list beside the plot.
    auto *middle = new QHBoxLayout;
    auto *files = new QWidget(this);
    files->setFixedWidth(230);
    auto *fl = new QVBoxLayout(files);
    fl->setContentsMargins(0, 0, 0, 0);
    auto *note = namedLabel(QStringLiteral("fmgLabelHinweis"),
                            QStringLiteral("ACHTUNG: Es können stets \r\nnur 2 Messpunkte miteinander \r\nverglichen werden!!"),
                            files);
    QFont bold = note->font();
    bold.setBold(true);
    note->setFont(bold);
    fl->addWidget(note);
    fmgListMP = new CheckListBox(files);
    fmgListMP->setObjectName(QStringLiteral("fmgListMP"));
    QPalette yellow = fmgListMP->palette();
    yellow.setColor(QPalette::Base, kYellow);
    fmgListMP->setPalette(yellow);
    fl->addWidget(fmgListMP, 1);
    fmgDirList = new QListWidget(files);
    fmgDirList->setObjectName(QStringLiteral("fmgDirList"));
    fmgDirList->hide();
    RxSpeedButton25 = SpeedButton::make(QStringLiteral("RxSpeedButton25"), QStringLiteral("Öffnen"), files);
    RxSpeedButton25->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fl->addWidget(RxSpeedButton25);
    sgaStartGrapik = new QPushButton(QStringLiteral("Start Anzeige"), files);
    sgaStartGrapik->setObjectName(QStringLiteral("sgaStartGrapik"));
    fl->addWidget(sgaStartGrapik);
    middle->addWidget(files);

    SpectrumPanel::Options options;
    options.plotName = QStringLiteral("fmgXYPlot");
    options.cursorName = QStringLiteral("fmgCursorImage");
    options.spinner = &PointComparison::Spinner;
    options.levelSliderNeedsHeight = false;
    options.cursorFrequencyText = [this] { return fmgEditFreqWert->text(); };
    m_panel = new SpectrumPanel(frame, options, this);
    m_panel->watchKeys(this);
    middle->addWidget(m_panel, 1);
    layout->addLayout(middle, 1);

    SpectrumPlot *xy = m_panel->plot();
    xy->setHeaderBandHeight(20);
    fmg_XYLine1 = xy->addLineSeries(kMaroon, 1, QCPScatterStyle::ssSquare, kMaroon);
    fmg_XYLine2 = xy->addLineSeries(kNavy, 1, QCPScatterStyle::ssTriangle, kNavy);
    fmg_XYLineDiff = xy->addLineSeries(kRed, 1, QCPScatterStyle::ssDiamond, kRed);
    fmg_Nulllinie = xy->addLineSeries(Qt::black, 1, QCPScatterStyle::ssNone, Qt::black);
    fmg_XYLine1->setName(QString());
    fmg_XYLine2->setName(QString());
    fmg_XYLineDiff->setName(PointComparison::DifferenceLegend());
    fmg_Nulllinie->setName(PointComparison::ZeroLineLegend());
    new LegendBoxLayer(xy, {fmg_XYLine1, fmg_XYLine2, fmg_XYLineDiff, fmg_Nulllinie},
                       [this](const std::optional<LegendBoxLayout> &box) { m_legendBox = box; });

    // Bottom bar: read-outs, unit, zoom, extra functions.
    auto *bottom = new QHBoxLayout;
    auto *cursorBox = new QGroupBox(QStringLiteral("Cursor - Messwertanzeige"), this);
    auto *cb = new QGridLayout(cursorBox);
    fmgEditFreqWert = SpectrumPanel::readoutEdit(QStringLiteral("fmgEditFreqWert"), cursorBox);
    cb->addWidget(new QLabel(QStringLiteral("Frequenz"), cursorBox), 0, 0);
    cb->addWidget(fmgEditFreqWert, 1, 0);
    cb->addWidget(new QLabel(QStringLiteral("MHz"), cursorBox), 1, 1);
    struct Readout
    {
        QLineEdit *&edit;
        QLabel *&caption;
        QLabel *&unit;
        const char *suffix;
    };
    const Readout readouts[] = {{fmgEditPegelWertL1, fmgNameMWertL1, fmgLabelEinheitL1, "L1"},
                                {fmgEditPegelWertL2, fmgNameMWertL2, fmgLabelEinheitL2, "L2"},
                                {fmgEditPegelWertDiff, fmgNameMWertDiff, fmgLabelEinheitDiff, "Diff"}};
    int column = 2;
    for (const Readout &r : readouts) {
        const QString suffix = QLatin1String(r.suffix);
        r.caption = namedLabel(QStringLiteral("fmgNameMWert") + suffix, PointComparison::LevelCaption(QString()), cursorBox);
        r.edit = SpectrumPanel::readoutEdit(QStringLiteral("fmgEditPegelWert") + suffix, cursorBox);
        r.unit = namedLabel(QStringLiteral("fmgLabelEinheit") + suffix, QString(), cursorBox);
        cb->addWidget(r.caption, 0, column, 1, 2);
        cb->addWidget(r.edit, 1, column);
        cb->addWidget(r.unit, 1, column + 1);
        column += 2;
    }
    bottom->addWidget(cursorBox, 3);

    rgMasseinheit1 = new RadioGroup(QStringLiteral("Masseinheit"), 1, this);
    rgMasseinheit1->setObjectName(QStringLiteral("rgMasseinheit1"));
    bottom->addWidget(rgMasseinheit1);
    bottom->addWidget(m_panel->zoomXGroup());
    bottom->addWidget(m_panel->zoomYGroup());

    auto *extra = new QGroupBox(QStringLiteral("Zusatzfunktionen"), this);
    auto *ex = new QVBoxLayout(extra);
    fmgBtnDiff = SpeedButton::make(QStringLiteral("fmgBtnDiff"), QStringLiteral("Differenz Ein"), extra);
    fmgBtnPoints = SpeedButton::make(QStringLiteral("fmgBtnPoints"), QStringLiteral("Frequnzpunkte Aus"), extra);
    for (QToolButton *b : {fmgBtnDiff, fmgBtnPoints}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        ex->addWidget(b);
    }
    SpeedButton::setCaptionColour(fmgBtnDiff, kGreen);
    SpeedButton::setCaptionColour(fmgBtnPoints, kRed);
    bottom->addWidget(extra);
    layout->addLayout(bottom);

    connect(RxSpeedButton25, &QToolButton::clicked, this, &TFormMoreGraph::RxSpeedButton25Click);
    connect(RxSpeedButton2, &QToolButton::clicked, this, &TFormMoreGraph::RxSpeedButton2Click);
    connect(RxSpeedButton3, &QToolButton::clicked, this, &TFormMoreGraph::RxSpeedButton3Click);
    connect(sgaStartGrapik, &QPushButton::clicked, this, &TFormMoreGraph::sgaStartGrapikClick);
    connect(fmgBtnDiff, &QToolButton::clicked, this, &TFormMoreGraph::fmgBtnDiffClick);
    connect(fmgBtnPoints, &QToolButton::clicked, this, &TFormMoreGraph::fmgBtnPointsClick);
    connect(fmgListMP, &QListWidget::itemDoubleClicked, this, &TFormMoreGraph::fmgListMPDblClick);
    connect(rgMasseinheit1, &RadioGroup::changed, this, &TFormMoreGraph::rgMasseinheit1Change);
    connect(m_panel, &SpectrumPanel::mouseMoved, this, &TFormMoreGraph::fmgXYPlotMouseMove);
    connect(xy, &SpectrumPlot::drawEnd, this, &TFormMoreGraph::fmgXYPlotDrawEnd);

    resize(1000, 700);
    replot();
}

SpectrumPlot *TFormMoreGraph::plot() const
{
    return m_panel->plot();
}

QString TFormMoreGraph::unitName() const
{
    return rgMasseinheit1->selectedText();
}

void TFormMoreGraph::replot()
{
    m_panel->plot()->setUnitText(m_diffGreen ? unitName() : QStringLiteral("dB"));
    m_panel->plot()->replot();
}

void TFormMoreGraph::setSeries(QCPGraph *graph, CompareSeries &shown, CompareSeries points)
{
    shown = std::move(points);
    SpectrumPlot::setSortedPoints(graph, shown.x(), shown.y());
}

void TFormMoreGraph::setMarksVisible(bool visible)
{
    for (QCPGraph *g : {fmg_XYLine1, fmg_XYLine2, fmg_XYLineDiff}) {
        m_panel->plot()->setMarksVisible(g, visible);
    }
}

void TFormMoreGraph::RxSpeedButton25Click()
{
    FileDialog &dialog = m_frame.openDialog();
    dialog.fileName.clear();
    dialog.filter = QStringLiteral("Messwert - Datei (.mwd)|*.mwd");
    dialog.initialDir = AppPaths::folder(AppPaths::kMeasData);
    dialog.filterIndex = 1;
    dialog.mustExist = true;
    dialog.multiSelect = true;
    const bool chosen = Prompter::instance().runFileDialog(dialog);
    dialog.multiSelect = false;
    if (!chosen) {
        return;
    }
    QStringList paths;
    for (int i = 0; i < fmgDirList->count(); ++i) {
        paths << fmgDirList->item(i)->text();
    }
    if (paths.isEmpty()) {
        fmgListMP->clear();
    }
    const QStringList picked = dialog.fileNames.isEmpty() ? QStringList{dialog.fileName} : dialog.fileNames;
    QVector<Failure> unread;
    const QVector<ListedFile> added = PointComparison::AddFiles(paths, picked, &unread);
    for (const Failure &failure : unread) {
        Prompter::instance().showFailure(failure);
    }
    for (const ListedFile &f : added) {
        fmgListMP->addCheckItem(f.name, false);
        fmgDirList->addItem(f.path);
    }
}

void TFormMoreGraph::fmgListMPDblClick()
{
    int row = -1;
    for (const QListWidgetItem *item : fmgListMP->selectedItems()) {
        const int r = fmgListMP->row(item);
        row = row < 0 ? r : std::min(row, r);
    }
    if (row < 0 || row >= fmgDirList->count()) {
        return;
    }
    const QString path = fmgDirList->item(row)->text();
    if (!TGA::ReadMeasFile(path, m_infoSlot)) {
        Prompter::instance().showMessage(PointComparison::InfoReadMessage(path));
        return;
    }
    if (TTFormMPinfo *info = TTFormMPinfo::instance()) {
        info->FillFromHeader(m_infoSlot.header, row);
        info->show();
        info->raise();
    }
}

void TFormMoreGraph::sgaStartGrapikClick()
{
    QStringList paths;
    for (int i = 0; i < fmgDirList->count(); ++i) {
        paths << fmgDirList->item(i)->text();
    }
    Outcome<CompareStart> s =
        PointComparison::Start(paths, fmgListMP->checkMarks(), rgMasseinheit1->items(), rgMasseinheit1->itemIndex());
    if (!s) {
        Prompter::instance().showFailure(s.failure());
        return;
    }
    m_slotA = std::move(s->slotA);
    m_slotB = std::move(s->slotB);
    {
        const QSignalBlocker block(rgMasseinheit1);
        rgMasseinheit1->setItems(s->unitItems, s->unitIndex);
    }
    // The plot is drawn once, with the new curves, at the end.
    showUnitLabels();

    m_diffGreen = true;
    fmgBtnDiff->setText(QStringLiteral("Differenz Ein"));
    SpeedButton::setCaptionColour(fmgBtnDiff, kGreen);
    setMarksVisible(true);
    m_pointsRed = true;
    fmgBtnPoints->setText(QStringLiteral("Frequenzpunkte Aus"));
    SpeedButton::setCaptionColour(fmgBtnPoints, kRed);

    setSeries(fmg_XYLine1, m_shown1, std::move(s->curveA));
    setSeries(fmg_XYLine2, m_shown2, std::move(s->curveB));
    setSeries(fmg_XYLineDiff, m_shownDiff, {});
    setSeries(fmg_Nulllinie, m_shownZero, {});
    fmg_XYLine1->setName(s->legendA);
    fmg_XYLine2->setName(s->legendB);
    m_hasLegend = true;
    m_panel->applyAxes(s->axes);
    replot();
}

void TFormMoreGraph::fmgBtnDiffClick()
{
    Prompter &prompter = Prompter::instance();
    if (!m_diffGreen) {
        m_diffGreen = true;
        fmgBtnDiff->setText(QStringLiteral("Differenz Ein"));
        SpeedButton::setCaptionColour(fmgBtnDiff, kGreen);
        sgaStartGrapikClick();
        setSeries(fmg_XYLineDiff, m_shownDiff, {});
        replot();
        return;
    }
    if (m_shown1.isEmpty()) {
        prompter.showMessage(PointComparison::NoValuesMessage());
        return;
    }
    const bool aIsBase = prompter.message(PointComparison::BaseQuestion(fmg_XYLine1->name(), fmg_XYLine2->name()),
                                          QStringLiteral("Abfrage"), Prompter::Yes | Prompter::No,
                                          Prompter::Icon::Question)
                         == Prompter::Yes;
    m_diffGreen = false;
    fmgBtnDiff->setText(QStringLiteral("Differenz Aus"));
    SpeedButton::setCaptionColour(fmgBtnDiff, kRed);
    CompareDifference d = PointComparison::Difference(m_shown1, m_shown2, aIsBase);
    if (!d.anyCommon) {
        prompter.showMessage(PointComparison::NoCommonFrequencyMessage());
    }
    setSeries(fmg_XYLineDiff, m_shownDiff, std::move(d.difference));
    setSeries(fmg_Nulllinie, m_shownZero, std::move(d.zeroLine));
    m_panel->applyAxes(d.axes);
    fmgLabelEinheitDiff->setText(QStringLiteral("dB"));
    setSeries(fmg_XYLine1, m_shown1, {});
    setSeries(fmg_XYLine2, m_shown2, {});
    replot();
}

void TFormMoreGraph::fmgBtnPointsClick()
{
    if (!m_hasLegend) {
        Prompter::instance().showMessage(PointComparison::NoValuesMessage());
        return;
    }
    m_pointsRed = !m_pointsRed;
    setMarksVisible(m_pointsRed);
    fmgBtnPoints->setText(m_pointsRed ? QStringLiteral("Frequenzpunkte Aus") : QStringLiteral("Frequenzpunkte Ein"));
    SpeedButton::setCaptionColour(fmgBtnPoints, m_pointsRed ? kRed : kGreen);
    replot();
}

void TFormMoreGraph::rgMasseinheit1Change()
{
    showUnitLabels();
    replot();
}

void TFormMoreGraph::showUnitLabels()
{
    for (QLabel *l : {fmgLabelEinheitL1, fmgLabelEinheitL2, fmgLabelEinheitDiff}) {
        l->setText(unitName());
    }
}

void TFormMoreGraph::fmgXYPlotMouseMove(const QPoint &, bool inPlotArea, double mhz)
{
    if (!inPlotArea) {
        return;
    }
    const CompareReadout r = PointComparison::Readout(mhz, m_hasLegend, m_shown1, m_shown2, m_shownDiff);
    const std::pair<QLineEdit *, const std::optional<QString> *> edits[] = {
        {fmgEditFreqWert, &r.frequency},
        {fmgEditPegelWertL1, &r.levelA},
        {fmgEditPegelWertL2, &r.levelB},
        {fmgEditPegelWertDiff, &r.difference},
    };
    for (const auto &[edit, text] : edits) {
        if (*text) {
            edit->setText(**text);
        }
    }
}

void TFormMoreGraph::fmgXYPlotDrawEnd()
{
    fmgNameMWertL1->setText(PointComparison::LevelCaption(fmg_XYLine1->name()));
    fmgNameMWertL2->setText(PointComparison::LevelCaption(fmg_XYLine2->name()));
    fmgNameMWertDiff->setText(PointComparison::LevelCaption(fmg_XYLineDiff->name()));
}

void TFormMoreGraph::RxSpeedButton2Click()
{
    m_panel->savePicture();
}

void TFormMoreGraph::RxSpeedButton3Click()
{
    m_panel->printChart();
}
