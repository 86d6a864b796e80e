/*
 * Holds the graph window's state on top of EvalFileSession: the loaded file, the selection, the
 * plotted lines, the envelope, the limit judgement and the cursor read-out. Each handler returns a
 * SessionUpdate. A start computes the selection and points first, then the limit marks, then the
 * axes. Limit marks need a judged LimitCheck, the limits switch on and the lines shown, so they
 * are rebuilt or dropped whenever one of those changes. The read-out's frequency text also sets
 * the navigation's zoom centre.
 */
#include "evaluation/core/GraphSession.h"

#include <algorithm>

namespace {

QString startFirstMessage()
{
    return QStringLiteral("Fehler: Erst muss der Button \"Start Anzeige\" gedrückt werden!!");
}

CursorReadout emptyReadout()
{
    CursorReadout r;
    // All three texts show the no-value text.
    r.channel = r.frequency = r.level = SpectrumGeometry::NoValueText();
    return r;
}

} // namespace

GraphSession::GraphSession(EvalFiles files) : EvalFileSession(std::move(files), true)
{
    // Setting the read-out also sets the first zoom centre.
    setReadout(emptyReadout());
}

void GraphSession::clearPlot()
{
    m_lines = PlotPoints();
    m_envelope = EnvelopePoints();
    // The selection goes too, so the envelope and the read-out wait for the next start.
    m_selection.clear();
    m_limitMarks = LimitMarks();
}

QStringList GraphSession::judgeLoadedFile()
{
    // Reset first, so every early return leaves no old judgement behind.
    m_limitCheck.reset();
    if (!m_state) {
        return {};
    }
    // Without a limits function there is nothing to judge against.
    if (!m_files.limits) {
        return {QStringLiteral("Fehler: Es wurden keine Grenzwerte geladen!!")};
    }
    const Outcome<LimitProfile> profile = m_files.limits();
    if (!profile) {
        return {profile.failure().text};
    }
    // Judged with the plan the window shows (which the user may have chosen
    // for a plan not found), not looked up again.
    m_limitCheck = LimitCheck::Judge(TGA::MeasurementOf(*m_state), *profile);
    return m_limitCheck->notes;
}

bool GraphSession::raiseLevelAxisToMarks()
{
    // Without marks, false is returned and the axis stays as it is.
    if (m_limitMarks.high.isEmpty()) {
        return false;
    }
    // Room above the highest maximum, as above the highest line.
    return m_navigation.raiseLevelTo(*std::max_element(m_limitMarks.high.begin(), m_limitMarks.high.end()) + 5);
}

void GraphSession::buildLimitMarks()
{
    m_limitMarks = LimitMarks();
    // Marks exist only with the limits on, a judgement, a file and the lines shown.
    if (!m_limitsShown || !m_limitCheck || !m_state || !m_linesShown) {
        return;
    }
    m_limitMarks = LimitMarks::Of(*m_limitCheck, m_state->values, m_state->storedUnitName, unitName(),
                                  [this](qsizetype i) {
                                      return std::any_of(m_selection.begin(), m_selection.end(),
                                                         [i](const TValueRange &r) {
                                                             return i >= r.firstValue && i <= r.lastValue;
                                                         });
                                  });
}

void GraphSession::setReadout(const CursorReadout &readout)
{
    m_readout = readout;
    // The cursor-line zoom centres on the frequency read-out.
    m_navigation.setZoomCentre(readout.frequency);
}

SessionUpdate GraphSession::LoadMeasFile(const QString &path)
{
    // On a failed load only the message returns, and the plot stays as it was.
    if (const Status loaded = load(path); !loaded) {
        return SessionUpdate() << loaded.failure();
    }
    clearPlot();
    setReadout(emptyReadout());
    SessionUpdate update = SessionUpdate::Page | SessionUpdate::Choice | SessionUpdate::Series | SessionUpdate::Units
                           | SessionUpdate::Readout | SessionUpdate::Header;
    // With limits on, the new file is judged at once and its notes are added to the messages.
    if (m_limitsShown) {
        // The new file is judged as the old one was.
        update.messages << judgeLoadedFile();
    }
    return update;
}

SessionUpdate GraphSession::RxSpeedButton1Click(const QString &path)
{
    SessionUpdate update = LoadMeasFile(path);
    // A failed load comes back with no parts set, so afterOpen runs only after a load that changed
    // the window.
    if (update.parts != SessionUpdate::Nothing) {
        m_choice.afterOpen();
    }
    return update;
}

SessionUpdate GraphSession::sgaStartGrapikClick()
{
    // Without a file the start does nothing.
    if (!m_state) {
        return SessionUpdate::Nothing;
    }
    SessionUpdate update(SessionUpdate::Switches | SessionUpdate::Series);
    // Each start turns the envelope off and the lines on and clears the old plot. On a refusal the
    // plot stays empty and the message is shown.
    m_envelopeShown = false;
    m_linesShown = true;
    clearPlot();

    QString error;
    QVector<TValueRange> selection = EvalSelection::GraphSelection(*m_state, m_choice.input(), &error);
    if (!error.isEmpty()) {
        return update << error;
    }
    m_selection = std::move(selection);
    // The order matters: the marks need the new selection, the axes come from the points, and the
    // level axis is then raised for the marks.
    m_lines = EvalSelection::Points(*m_state, m_selection, unitName());
    buildLimitMarks();
    m_navigation.apply(SpectrumGeometry::Axes(m_lines, unitName()));
    raiseLevelAxisToMarks();
    update.parts |= SessionUpdate::Axes;
    return update;
}

SessionUpdate GraphSession::sgaBtnHuellClick()
{
    // Second press: the envelope is switched off.
    if (m_envelopeShown) {
        m_envelopeShown = false;
        m_envelope = EnvelopePoints();
        return SessionUpdate::Switches | SessionUpdate::Series;
    }
    // The envelope needs the selection of a successful start.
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
        // Only the four point lists are emptied; the selection stays, so switching on again reruns
        // the start.
        m_lines.anaX = m_lines.anaY = m_lines.digiX = m_lines.digiY = {};
        m_limitMarks = LimitMarks();
        return SessionUpdate::Switches | SessionUpdate::Series;
    }
    // Switching on repeats the whole start, which also turns the envelope off; without a selection
    // nothing happens.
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

SessionUpdate GraphSession::sgaBtnGrenzwerteClick()
{
    // Switching off drops the judgement, the marks and the limit text of the read-out.
    if (m_limitsShown) {
        m_limitsShown = false;
        m_limitCheck.reset();
        m_limitMarks = LimitMarks();
        m_readout.limit.clear();
        return SessionUpdate::Switches | SessionUpdate::Series | SessionUpdate::Readout;
    }
    if (!m_state) {
        return SessionUpdate() << QStringLiteral("Fehler: Erst muss eine Messwert - Datei geöffnet werden!!");
    }
    SessionUpdate update(SessionUpdate::Switches | SessionUpdate::Series);
    const QStringList said = judgeLoadedFile();
    // When judging failed, only its messages come back, and the switch stays off.
    if (!m_limitCheck) {
        SessionUpdate refused;
        refused.messages = said;
        return refused;
    }
    m_limitsShown = true;
    buildLimitMarks();
    // The Axes part is added only when the level axis was raised.
    if (raiseLevelAxisToMarks()) {
        update.parts |= SessionUpdate::Axes;
    }
    update.messages << said;
    return update;
}

SessionUpdate GraphSession::XYPlotMouseMove(const QPoint &pos, bool inPlotArea, double mhz)
{
    // The mouse position is kept even when no read-out follows.
    m_lastMouse = pos;
    if (!m_state || m_selection.isEmpty() || !inPlotArea) {
        return SessionUpdate::Nothing;
    }
    const std::optional<CursorReadout> r = SpectrumGeometry::Readout(*m_state, m_selection, mhz, unitName());
    if (!r) {
        return SessionUpdate::Nothing;
    }
    CursorReadout readout = *r;
    // A limit text needs the limits on, a judgement and a value found at the cursor.
    if (m_limitsShown && m_limitCheck && readout.found) {
        if (const LimitCheckRow *row = limitRowAt(readout.valueIndex)) {
            readout.limit = m_limitCheck->resultWithLevel(*row);
        }
    }
    setReadout(readout);
    return SessionUpdate::Readout;
}

const LimitCheckRow *GraphSession::limitRowAt(qsizetype valueIndex) const
{
    // A row for exactly this value is taken first.
    for (const LimitCheckRow &row : m_limitCheck->rows) {
        if (row.valueIndex == valueIndex) {
            return &row;
        }
    }
    // Any other value of a scanned channel or of the FM band: the channel's
    // result (its peak, its worst station).
    if (!m_state || valueIndex < 0 || valueIndex >= m_state->valueCount()) {
        return nullptr;
    }
    const LimitCheckRow *channel = m_limitCheck->channelResult(m_state->values[valueIndex].channelRow);
    const bool whole = channel && (channel->role == MeasRole::ScanPeak || channel->role == MeasRole::FmStation);
    return whole ? channel : nullptr;
}

SessionUpdate GraphSession::rgMasseinheit1Change(int index)
{
    // Only the unit changes here; the stored points keep the old unit until the next start.
    return chooseUnit(index) ? SessionUpdate::Units : SessionUpdate::Nothing;
}

SwitchLook GraphSession::huellButton() const
{
    // Each caption names what the next click does.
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

SwitchLook GraphSession::limitButton() const
{
    return m_limitsShown ? SwitchLook{QStringLiteral("Grenzwerte Aus"), CaptionColour::Red}
                         : SwitchLook{QStringLiteral("Grenzwerte Ein"), CaptionColour::Green};
}

HeaderTexts GraphSession::header() const
{
    // Without a file the header texts are empty defaults.
    return m_state ? SpectrumGeometry::Header(m_state->header) : HeaderTexts();
}
