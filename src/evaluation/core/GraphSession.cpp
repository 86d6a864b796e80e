#include "evaluation/core/GraphSession.h"

namespace {

QString startFirstMessage()
{
    return QStringLiteral("Fehler: Erst muss der Button \"Start Anzeige\" gedrückt werden!!");
}

CursorReadout emptyReadout()
{
    CursorReadout r;
    r.channel = r.frequency = r.level = SpectrumGeometry::NoValueText();
    return r;
}

} // namespace

GraphSession::GraphSession(EvalFiles files) : EvalFileSession(std::move(files), true)
{
    setReadout(emptyReadout());
}

void GraphSession::clearPlot()
{
    m_lines = PlotPoints();
    m_envelope = EnvelopePoints();
    m_selection.clear();
}

void GraphSession::setReadout(const CursorReadout &readout)
{
    m_readout = readout;
    // The cursor-line zoom centres on the frequency read-out.
    m_navigation.setZoomCentre(readout.frequency);
}

SessionUpdate GraphSession::LoadMeasFile(const QString &path)
{
    if (const Status loaded = load(path); !loaded) {
        return SessionUpdate() << loaded.failure();
    }
    clearPlot();
    setReadout(emptyReadout());
    return SessionUpdate::Page | SessionUpdate::Choice | SessionUpdate::Series | SessionUpdate::Units
           | SessionUpdate::Readout | SessionUpdate::Header;
}

SessionUpdate GraphSession::RxSpeedButton1Click(const QString &path)
{
    SessionUpdate update = LoadMeasFile(path);
    if (update.parts != SessionUpdate::Nothing) {
        m_choice.afterOpen();
    }
    return update;
}

SessionUpdate GraphSession::sgaStartGrapikClick()
{
    if (!m_state) {
        return SessionUpdate::Nothing;
    }
    SessionUpdate update(SessionUpdate::Switches | SessionUpdate::Series);
    m_envelopeShown = false;
    m_linesShown = true;
    clearPlot();

    QString error;
    QVector<TValueRange> selection = EvalSelection::GraphSelection(*m_state, m_choice.input(), &error);
    if (!error.isEmpty()) {
        return update << error;
    }
    m_selection = std::move(selection);
    m_lines = EvalSelection::Points(*m_state, m_selection, unitName());
    m_navigation.apply(SpectrumGeometry::Axes(m_lines, unitName()));
    update.parts |= SessionUpdate::Axes;
    return update;
}

SessionUpdate GraphSession::sgaBtnHuellClick()
{
    if (m_envelopeShown) {
        m_envelopeShown = false;
        m_envelope = EnvelopePoints();
        return SessionUpdate::Switches | SessionUpdate::Series;
    }
    if (m_selection.isEmpty() || !m_state) {
        return SessionUpdate() << startFirstMessage();
    }
    m_envelopeShown = true;
    m_envelope = EvalSelection::Envelope(*m_state, m_selection, unitName());
    return SessionUpdate::Switches | SessionUpdate::Series;
}

SessionUpdate GraphSession::sgaBtnSpektrClick()
{
    if (m_linesShown) {
        m_linesShown = false;
        m_lines.anaX = m_lines.anaY = m_lines.digiX = m_lines.digiY = {};
        return SessionUpdate::Switches | SessionUpdate::Series;
    }
    if (!m_selection.isEmpty()) {
        return sgaStartGrapikClick();
    }
    return SessionUpdate::Nothing;
}

SessionUpdate GraphSession::sgaBtnLabelClick()
{
    m_labelsShown = !m_labelsShown;
    return SessionUpdate::Switches;
}

SessionUpdate GraphSession::XYPlotMouseMove(const QPoint &pos, bool inPlotArea, double mhz)
{
    m_lastMouse = pos;
    if (!m_state || m_selection.isEmpty() || !inPlotArea) {
        return SessionUpdate::Nothing;
    }
    const std::optional<CursorReadout> r = SpectrumGeometry::Readout(*m_state, m_selection, mhz, unitName());
    if (!r) {
        return SessionUpdate::Nothing;
    }
    setReadout(*r);
    return SessionUpdate::Readout;
}

SessionUpdate GraphSession::rgMasseinheit1Change(int index)
{
    return chooseUnit(index) ? SessionUpdate::Units : SessionUpdate::Nothing;
}

SwitchLook GraphSession::huellButton() const
{
    return m_envelopeShown ? SwitchLook{QStringLiteral("Hüllkurve Aus"), CaptionColour::Red}
                           : SwitchLook{QStringLiteral("Hüllkurve Ein"), CaptionColour::Teal};
}

SwitchLook GraphSession::spektrButton() const
{
    return m_linesShown ? SwitchLook{QStringLiteral("Spektrallinien Aus"), CaptionColour::Red}
                        : SwitchLook{QStringLiteral("Spektrallinien Ein"), CaptionColour::Green};
}

SwitchLook GraphSession::labelButton() const
{
    return m_labelsShown ? SwitchLook{QStringLiteral("Label Aus"), CaptionColour::Red}
                         : SwitchLook{QStringLiteral("Label An"), CaptionColour::Green};
}

HeaderTexts GraphSession::header() const
{
    return m_state ? SpectrumGeometry::Header(m_state->header) : HeaderTexts();
}
