/*
 * Holds the state of the measurement-point comparison window and turns each user action into a
 * SessionUpdate that names the changed parts and carries the messages to show. Files are read only
 * through the EvalFiles reader; PointComparison does the adding, comparing, difference and
 * read-out work, and this class stores what it returns. A start fills the two slots, both curves,
 * the legends, the unit group and the axes. The difference switch replaces both curves by a
 * difference and a zero line, and its second press starts anew from the current check marks. Names
 * given with files in m_givenNames override the list names and the legends.
 */
#include "evaluation/core/CompareSession.h"

CompareSession::CompareSession(EvalFiles files) : m_evalFiles(std::move(files))
{
    // All four read-outs start as the no-value text, so each field shows it until a mouse move
    // sets it.
    for (QString &r : m_readout) {
        r = SpectrumGeometry::NoValueText();
    }
}

SessionUpdate CompareSession::RxSpeedButton25Click(const QStringList &paths)
{
    // The paths already listed go to AddFiles along with the chosen ones. What it returns is
    // appended to the list, and each file it could not read becomes a message of the update.
    QStringList listed;
    for (const ListedFile &f : std::as_const(m_files)) {
        listed << f.path;
    }
    QVector<Failure> unread;
    const QVector<ListedFile> added = PointComparison::AddFiles(listed, paths, m_evalFiles.read, &unread);
    // The Files part is set only when something was added; read failures still come back as
    // messages when nothing was.
    SessionUpdate update = added.isEmpty() ? SessionUpdate::Nothing : SessionUpdate::Files;
    for (const Failure &failure : unread) {
        update << failure;
    }
    m_files += added;
    return update;
}

SessionUpdate CompareSession::addNamedFiles(const QStringList &paths, const QStringList &names)
{
    // Paths and names are paired by position up to the shorter list. An empty name is skipped, so
    // that file keeps the name the reader gave it. The names stay in the hash and also become the
    // legends at each start.
    for (qsizetype i = 0; i < paths.size() && i < names.size(); ++i) {
        if (!names[i].isEmpty()) {
            m_givenNames.insert(paths[i], names[i]);
        }
    }
    // Only the rows this call appends are renamed: with 3 files listed and 2 added, rows 3 and 4
    // are renamed.
    const qsizetype before = m_files.size();
    const SessionUpdate update = RxSpeedButton25Click(paths);
    for (qsizetype i = before; i < m_files.size(); ++i) {
        // The second argument of value() keeps the read name for a path that was given no name.
        m_files[i].name = m_givenNames.value(m_files[i].path, m_files[i].name);
    }
    return update;
}

SessionUpdate CompareSession::fmgListMPDblClick(int highlighted)
{
    // A row outside the list, including −1 for none highlighted, changes nothing.
    if (highlighted < 0 || highlighted >= m_files.size()) {
        return SessionUpdate::Nothing;
    }
    const QString &path = m_files[highlighted].path;
    // The file is read again at each double click; the slot and row change only when that read
    // succeeds.
    Outcome<TMeasFile> info = m_evalFiles.read(path);
    if (!info) {
        // No dialog with the data of another file.
        return SessionUpdate() << info.failure() << PointComparison::InfoReadMessage(path);
    }
    m_infoSlot = std::move(*info);
    m_infoRow = highlighted;
    return SessionUpdate::Info;
}

void CompareSession::showUnitLabels()
{
    // All three labels get the current unit name, which is empty while m_unitIndex names no item.
    for (QString &label : m_unitLabels) {
        label = unitName();
    }
}

SessionUpdate CompareSession::sgaStartGrapikClick(const QVector<bool> &checked)
{
    // The check marks are stored even when the comparison then fails.
    m_checked = checked;
    QStringList paths;
    for (const ListedFile &f : std::as_const(m_files)) {
        paths << f.path;
    }
    // The current unit items and index go in, and the ones returned replace them before the labels
    // are refreshed.
    Outcome<CompareStart> s = PointComparison::Compare(paths, m_checked, m_evalFiles.read, m_unitItems, m_unitIndex);
    if (!s) {
        return SessionUpdate() << s.failure();
    }
    m_slotA = std::move(s->slotA);
    m_slotB = std::move(s->slotB);
    m_unitItems = s->unitItems;
    m_unitIndex = s->unitIndex;
    showUnitLabels();
    // Each successful start shows the two curves with points on and no difference.
    m_differenceShown = false;
    m_pointsShown = true;
    m_line1 = std::move(s->curveA);
    m_line2 = std::move(s->curveB);
    m_difference.clear();
    m_zeroLine.clear();
    // A name given with the file wins over the legend the comparison made.
    m_legend1 = m_givenNames.value(s->pathA, s->legendA);
    m_legend2 = m_givenNames.value(s->pathB, s->legendB);
    m_started = true;
    m_navigation.apply(s->axes);
    return SessionUpdate::Units | SessionUpdate::Switches | SessionUpdate::Series | SessionUpdate::Axes;
}

SessionUpdate CompareSession::fmgBtnDiffClick(const BaseQuestion &aIsBase, const QVector<bool> &checked)
{
    // Second press: the difference is switched off and the curves come from a fresh start.
    if (m_differenceShown) {
        m_differenceShown = false;
        // The curves of a new start, with the check marks and the unit as
        // they are now.
        SessionUpdate update = sgaStartGrapikClick(checked);
        // Cleared here as well, so the difference is gone even when the new start returns only a
        // failure.
        m_difference.clear();
        update.parts |= SessionUpdate::Switches | SessionUpdate::Series;
        return update;
    }
    // Without curve A, which needs a successful start, there is nothing to subtract.
    if (m_line1.isEmpty()) {
        return SessionUpdate() << PointComparison::NoValuesMessage();
    }
    // The question text is built from both legends, and the caller's answer picks which curve is
    // the base.
    const bool baseIsA = aIsBase(PointComparison::BaseQuestion(m_legend1, m_legend2));
    m_differenceShown = true;
    CompareDifference d = PointComparison::Difference(m_line1, m_line2, baseIsA);
    SessionUpdate update(SessionUpdate::Switches | SessionUpdate::Series | SessionUpdate::Axes | SessionUpdate::Units);
    // Without any common frequency the difference state is still entered; the message only
    // accompanies it.
    if (!d.anyCommon) {
        update << PointComparison::NoCommonFrequencyMessage();
    }
    m_difference = std::move(d.difference);
    m_zeroLine = std::move(d.zeroLine);
    m_navigation.apply(d.axes);
    // Only the difference's unit label turns to dB; labels 0 and 1 keep the unit name.
    m_unitLabels[2] = QStringLiteral("dB");
    // The two curves are dropped while the difference is shown, so the read-out uses only the
    // difference, and getting them back needs a new start.
    m_line1.clear();
    m_line2.clear();
    return update;
}

SessionUpdate CompareSession::fmgBtnPointsClick()
{
    // The points switch toggles only after a first start.
    if (!m_started) {
        return SessionUpdate() << PointComparison::NoValuesMessage();
    }
    m_pointsShown = !m_pointsShown;
    return SessionUpdate::Switches;
}

SessionUpdate CompareSession::rgMasseinheit1Change(int index)
{
    // An index outside the unit items is ignored. While the difference is shown, the plot's unit
    // text stays dB.
    if (index < 0 || index >= m_unitItems.size()) {
        return SessionUpdate::Nothing;
    }
    m_unitIndex = index;
    showUnitLabels();
    return SessionUpdate::Units;
}

SessionUpdate CompareSession::fmgXYPlotMouseMove(bool inPlotArea, double mhz)
{
    if (!inPlotArea) {
        return SessionUpdate::Nothing;
    }
    // Readout decides each of the four fields; a field it leaves empty keeps its previous text.
    const CompareReadout r = PointComparison::Readout(mhz, m_started, m_line1, m_line2, m_difference);
    const std::optional<QString> *texts[] = {&r.frequency, &r.levelA, &r.levelB, &r.difference};
    for (int i = 0; i < 4; ++i) {
        if (*texts[i]) {
            m_readout[i] = **texts[i];
        }
    }
    // The zoom centre follows the frequency read-out text, including one kept from an earlier
    // move.
    m_navigation.setZoomCentre(m_readout[0]);
    return SessionUpdate::Readout;
}

SwitchLook CompareSession::diffButton() const
{
    // Each caption names what the next click does: red to switch off, green to switch on.
    return m_differenceShown ? SwitchLook{QStringLiteral("Differenz Aus"), CaptionColour::Red}
                             : SwitchLook{QStringLiteral("Differenz Ein"), CaptionColour::Green};
}

SwitchLook CompareSession::pointsButton() const
{
    // Before the first start the caption is fixed, whatever m_pointsShown holds.
    if (!m_started) {
        // The caption as designed, until the first "Start Anzeige".
        return SwitchLook{QStringLiteral("Frequnzpunkte Aus"), CaptionColour::Red};
    }
    return m_pointsShown ? SwitchLook{QStringLiteral("Frequenzpunkte Aus"), CaptionColour::Red}
                         : SwitchLook{QStringLiteral("Frequenzpunkte Ein"), CaptionColour::Green};
}

QString CompareSession::plotUnitText() const
{
    return m_differenceShown ? QStringLiteral("dB") : unitName();
}

QString CompareSession::levelCaption(int which) const
{
    // `which` must be 0 (legend A), 1 (legend B) or 2 (the difference legend); other values fall
    // outside this array.
    const QString legends[] = {m_legend1, m_legend2, PointComparison::DifferenceLegend()};
    return PointComparison::LevelCaption(legends[which]);
}
