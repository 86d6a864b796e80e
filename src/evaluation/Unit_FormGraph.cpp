#include "evaluation/Unit_FormGraph.h"

#include "common/AppPaths.h"
#include "common/Prompter.h"
#include "evaluation/EvalSelectionPage.h"
#include "evaluation/SpectrumPanel.h"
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
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor kTeal(0, 128, 128);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);

QVector<QPointF> pointsOf(const QVector<double> &x, const QVector<double> &y)
{
    QVector<QPointF> out;
    out.reserve(x.size());
    for (qsizetype i = 0; i < x.size() && i < y.size(); ++i) {
        out.append(QPointF(x[i], y[i]));
    }
    return out;
}

[[maybe_unused]] const bool registered = FrameRegistry::addWindow(
    Frame::WindowKind::Graph, [](Frame &frame) -> QWidget * { return new TFormGraph(frame); });

} // namespace

TFormGraph::TFormGraph(Frame &frame, QWidget *parent) : QWidget(parent), m_frame(frame)
{
    setObjectName(QStringLiteral("FormGraph"));
    setWindowTitle(QStringLiteral("Graphische Auswertung"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);

    // Task bar "Messwerte".
    auto *bar = new QGroupBox(QStringLiteral("Messwerte"), this);
    auto *barLayout = new QHBoxLayout(bar);
    RxSpeedButton1 = SpeedButton::make(QStringLiteral("RxSpeedButton1"), QStringLiteral("Öffnen"), bar);
    RxSpeedButton2 = SpeedButton::make(QStringLiteral("RxSpeedButton2"), QStringLiteral(" Speichern als Bild"), bar);
    RxSpeedButton3 = SpeedButton::make(QStringLiteral("RxSpeedButton3"), QStringLiteral("Graph ausdrucken"), bar);
    FG_DateiName = new QLabel(bar);
    FG_DateiName->setObjectName(QStringLiteral("FG_DateiName"));
    FG_DateiName->setFixedWidth(170);
    btnZurueckReload = new QPushButton(QStringLiteral("Zurück"), bar);
    btnZurueckReload->setObjectName(QStringLiteral("btnZurueckReload"));
    btnZurueckReload->hide();
    for (QWidget *w : {static_cast<QWidget *>(RxSpeedButton1), static_cast<QWidget *>(RxSpeedButton2),
                       static_cast<QWidget *>(RxSpeedButton3), static_cast<QWidget *>(FG_DateiName),
                       static_cast<QWidget *>(btnZurueckReload)}) {
        barLayout->addWidget(w);
    }
    barLayout->addStretch(1);
    layout->addWidget(bar);

    // Selection page (or start page) beside the plot.
    auto *middle = new QHBoxLayout;
    m_pages = new QStackedWidget(this);
    SeiteStart = new QWidget(m_pages);
    SeiteStart->setObjectName(QStringLiteral("SeiteStart"));
    auto *startLayout = new QVBoxLayout(SeiteStart);
    auto *startText = new QLabel(QStringLiteral("Bitte eine Messwert - Datei zum Auswerten öffen !"), SeiteStart);
    startText->setWordWrap(true);
    startLayout->addWidget(startText);
    startLayout->addStretch(1);
    m_selectionPage = new EvalSelectionPage({QStringLiteral("ges. Kanal "), true}, m_pages);
    m_pages->addWidget(SeiteStart);
    m_pages->addWidget(m_selectionPage);
    // Wide enough for every caption of the selection page, so none is cut.
    m_pages->setFixedWidth(std::max(260, m_pages->minimumSizeHint().width()));
    middle->addWidget(m_pages);

    SpectrumPanel::Options options;
    options.plotName = QStringLiteral("XYPlot");
    options.cursorName = QStringLiteral("sgaCursorImage");
    options.cursorFrequencyText = [this] { return sgaEditFreqWert->text(); };
    m_panel = new SpectrumPanel(frame, options, this);
    m_panel->watchKeys(this);
    middle->addWidget(m_panel, 1);
    layout->addLayout(middle, 1);

    SpectrumPlot *xy = m_panel->plot();
    sp_AnaLines = xy->addSpectralLines(QColor(0, 0, 255));
    sp_DigiLines = xy->addSpectralLines(QColor(255, 0, 0));
    sp_XYLine = xy->addLineSeries(QColor(0, 128, 0), 2, QCPScatterStyle::ssSquare, QColor(0, 255, 0));
    xy->setMarksVisible(sp_XYLine, false);

    // Bottom bar.
    auto *bottom = new QHBoxLayout;
    auto *cursorBox = new QGroupBox(QStringLiteral("Cursor - Messwertanzeige"), this);
    auto *cb = new QGridLayout(cursorBox);
    sgaEditCHname = SpectrumPanel::readoutEdit(QStringLiteral("sgaEditCHname"), cursorBox);
    sgaEditFreqWert = SpectrumPanel::readoutEdit(QStringLiteral("sgaEditFreqWert"), cursorBox);
    sgaEditPegelWert = SpectrumPanel::readoutEdit(QStringLiteral("sgaEditPegelWert"), cursorBox);
    sgaLabelEinheit = new QLabel(cursorBox);
    sgaLabelEinheit->setObjectName(QStringLiteral("sgaLabelEinheit"));
    cb->addWidget(new QLabel(QStringLiteral("Kanal"), cursorBox), 0, 0);
    cb->addWidget(new QLabel(QStringLiteral("Frequenz"), cursorBox), 0, 1);
    cb->addWidget(new QLabel(QStringLiteral("Pegel"), cursorBox), 0, 3);
    cb->addWidget(sgaEditCHname, 1, 0);
    cb->addWidget(sgaEditFreqWert, 1, 1);
    cb->addWidget(new QLabel(QStringLiteral("MHz"), cursorBox), 1, 2);
    cb->addWidget(sgaEditPegelWert, 1, 3);
    cb->addWidget(sgaLabelEinheit, 1, 4);
    bottom->addWidget(cursorBox, 2);

    rgMasseinheit1 = new RadioGroup(QStringLiteral("Masseinheit"), 1, this);
    rgMasseinheit1->setObjectName(QStringLiteral("rgMasseinheit1"));
    bottom->addWidget(rgMasseinheit1);
    bottom->addWidget(m_panel->zoomXGroup());
    bottom->addWidget(m_panel->zoomYGroup());

    auto *extra = new QGroupBox(QStringLiteral("Zusatzfunktionen"), this);
    auto *ex = new QVBoxLayout(extra);
    sgaBtnLabel = SpeedButton::make(QStringLiteral("sgaBtnLabel"), QStringLiteral("Label An"), extra);
    sgaBtnHuell = SpeedButton::make(QStringLiteral("sgaBtnHuell"), QStringLiteral("Hüllkurve Ein"), extra);
    sgaBtnSpektr = SpeedButton::make(QStringLiteral("sgaBtnSpektr"), QStringLiteral("Spektrallinien Aus"), extra);
    for (QToolButton *b : {sgaBtnLabel, sgaBtnHuell, sgaBtnSpektr}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        ex->addWidget(b);
    }
    SpeedButton::setCaptionColour(sgaBtnLabel, kGreen);
    SpeedButton::setCaptionColour(sgaBtnHuell, kTeal);
    SpeedButton::setCaptionColour(sgaBtnSpektr, kRed);
    bottom->addWidget(extra);
    layout->addLayout(bottom);

    connect(RxSpeedButton1, &QToolButton::clicked, this, &TFormGraph::RxSpeedButton1Click);
    connect(RxSpeedButton2, &QToolButton::clicked, this, &TFormGraph::RxSpeedButton2Click);
    connect(RxSpeedButton3, &QToolButton::clicked, this, &TFormGraph::RxSpeedButton3Click);
    connect(btnZurueckReload, &QPushButton::clicked, this, &TFormGraph::btnZurueckReloadClick);
    connect(m_selectionPage->startButton(), &QPushButton::clicked, this, &TFormGraph::sgaStartGrapikClick);
    connect(sgaBtnHuell, &QToolButton::clicked, this, &TFormGraph::sgaBtnHuellClick);
    connect(sgaBtnSpektr, &QToolButton::clicked, this, &TFormGraph::sgaBtnSpektrClick);
    connect(sgaBtnLabel, &QToolButton::clicked, this, &TFormGraph::sgaBtnLabelClick);
    connect(rgMasseinheit1, &RadioGroup::changed, this, &TFormGraph::rgMasseinheit1Change);
    connect(m_panel, &SpectrumPanel::mouseMoved, this, &TFormGraph::XYPlotMouseMove);

    // FormCreate.
    m_pages->setCurrentWidget(SeiteStart);
    setHeaderTexts();
    resize(1000, 700);
    if (frame.previewFlag()) {
        btnZurueckReload->show();
        LoadMeasFile(frame.previewPath());
    }
}

SpectrumPlot *TFormGraph::plot() const
{
    return m_panel->plot();
}

QString TFormGraph::unitName() const
{
    return sgaLabelEinheit->text();
}

void TFormGraph::clearPlot()
{
    for (QCPGraph *g : {sp_AnaLines, sp_DigiLines, sp_XYLine}) {
        g->data()->clear();
    }
    m_selection.clear();
}

void TFormGraph::resetReadouts()
{
    for (QLineEdit *e : {sgaEditCHname, sgaEditFreqWert, sgaEditPegelWert}) {
        e->setText(SpectrumView::NoValueText());
    }
}

void TFormGraph::setHeaderTexts()
{
    HeaderTexts h;
    if (m_state) {
        h = SpectrumView::Header(m_state->header);
    }
    m_panel->plot()->setHeaderTexts({
        {5, 43, QStringLiteral("Messp.-Name: "), true},
        {200, 43, QStringLiteral("Datum: "), true},
        {5, 30, QStringLiteral("Bearbeiter: "), true},
        {5, 17, QStringLiteral("Strasse: "), true},
        {250, 17, QStringLiteral("PLZ: "), true},
        {330, 17, QStringLiteral("Ort: "), true},
        {95, 43, h.name, false},
        {250, 43, h.date, false},
        {95, 30, h.person, false},
        {95, 17, h.street, false},
        {285, 17, h.postCode, false},
        {355, 17, h.town, false},
    });
    m_panel->plot()->setUnitText(unitName());
}

bool TFormGraph::LoadMeasFile(const QString &path)
{
    std::optional<TEvalState> loaded = TGA::LoadMeasFile(path, m_frame.openDialog(), m_frame.settings());
    if (!loaded) {
        return false;
    }
    m_state = std::move(loaded);
    FG_DateiName->setText(m_state->fileName);
    m_pages->setCurrentWidget(m_selectionPage);
    clearPlot();
    m_selectionPage->showLoad(*m_state);
    {
        const QSignalBlocker block(rgMasseinheit1);
        rgMasseinheit1->setItems(m_state->unitItems, m_state->unitIndex);
    }
    rgMasseinheit1Change();
    resetReadouts();
    setHeaderTexts();
    m_panel->plot()->replot();
    return true;
}

void TFormGraph::RxSpeedButton1Click()
{
    FileDialog &dialog = m_frame.openDialog();
    dialog.fileName.clear();
    dialog.filter = QStringLiteral("Messwert - Datei (.mwd)|*.mwd");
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

void TFormGraph::RxSpeedButton2Click()
{
    m_panel->savePicture();
}

void TFormGraph::RxSpeedButton3Click()
{
    m_panel->printChart();
}

void TFormGraph::sgaStartGrapikClick()
{
    if (!m_state) {
        return;
    }
    sgaBtnHuell->setText(QStringLiteral("Hüllkurve Ein"));
    SpeedButton::setCaptionColour(sgaBtnHuell, kTeal);
    sgaBtnSpektr->setText(QStringLiteral("Spektrallinien Aus"));
    SpeedButton::setCaptionColour(sgaBtnSpektr, kRed);
    clearPlot();

    QString error;
    m_selection = EvalSelection::GraphSelection(*m_state, m_selectionPage->input(), &error);
    if (!error.isEmpty()) {
        m_selection.clear();
        m_panel->plot()->replot();
        Prompter::instance().showMessage(error);
        return;
    }
    const PlotPoints points = EvalSelection::Points(*m_state, m_selection, unitName());
    SpectrumPlot::setPoints(sp_AnaLines, pointsOf(points.anaX, points.anaY));
    SpectrumPlot::setPoints(sp_DigiLines, pointsOf(points.digiX, points.digiY));
    m_panel->applyAxes(SpectrumView::Axes(points, unitName()));
    m_panel->plot()->replot();
}

void TFormGraph::sgaBtnHuellClick()
{
    if (sgaBtnHuell->text() != QStringLiteral("Hüllkurve Ein")) {
        SpeedButton::setCaptionColour(sgaBtnHuell, kTeal);
        sgaBtnHuell->setText(QStringLiteral("Hüllkurve Ein"));
        sp_XYLine->data()->clear();
        m_panel->plot()->replot();
        return;
    }
    if (m_selection.isEmpty() || !m_state) {
        Prompter::instance().showMessage(
            QStringLiteral("Fehler: Erst muss der Button \"Start Anzeige\" gedrückt werden!!"));
        return;
    }
    SpeedButton::setCaptionColour(sgaBtnHuell, kRed);
    sgaBtnHuell->setText(QStringLiteral("Hüllkurve Aus"));
    const EnvelopePoints env = EvalSelection::Envelope(*m_state, m_selection, unitName());
    SpectrumPlot::setPoints(sp_XYLine, pointsOf(env.x, env.y));
    m_panel->plot()->replot();
}

void TFormGraph::sgaBtnSpektrClick()
{
    if (sgaBtnSpektr->text() == QLatin1String("Spektrallinien Aus")) {
        SpeedButton::setCaptionColour(sgaBtnSpektr, kGreen);
        sgaBtnSpektr->setText(QStringLiteral("Spektrallinien Ein"));
        sp_AnaLines->data()->clear();
        sp_DigiLines->data()->clear();
        m_panel->plot()->replot();
        return;
    }
    if (!m_selection.isEmpty()) {
        sgaStartGrapikClick();
    }
}

void TFormGraph::sgaBtnLabelClick()
{
    SpectrumPlot *xy = m_panel->plot();
    if (sgaBtnLabel->text() == QLatin1String("Label An")) {
        xy->setLineLabelsVisible(true);
        sgaBtnLabel->setText(QStringLiteral("Label Aus"));
        SpeedButton::setCaptionColour(sgaBtnLabel, kRed);
    } else {
        xy->setLineLabelsVisible(false);
        sgaBtnLabel->setText(QStringLiteral("Label An"));
        SpeedButton::setCaptionColour(sgaBtnLabel, kGreen);
    }
    xy->replot();
}

void TFormGraph::XYPlotMouseMove(const QPoint &pos, bool inPlotArea, double mhz)
{
    m_lastMouse = pos;
    if (!m_state || m_selection.isEmpty() || !inPlotArea) {
        return;
    }
    const std::optional<CursorReadout> r = SpectrumView::Readout(*m_state, m_selection, mhz, unitName());
    if (!r) {
        return;
    }
    sgaEditCHname->setText(r->channel);
    sgaEditFreqWert->setText(r->frequency);
    sgaEditPegelWert->setText(r->level);
}

void TFormGraph::rgMasseinheit1Change()
{
    sgaLabelEinheit->setText(rgMasseinheit1->selectedText());
    m_panel->plot()->setUnitText(rgMasseinheit1->selectedText());
    m_panel->plot()->replot();
}

void TFormGraph::btnZurueckReloadClick()
{
    m_frame.returnFromPreview(Frame::WindowKind::Graph);
    btnZurueckReload->hide();
}
