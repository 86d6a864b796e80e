/*
 * Keeps what the user has chosen on the selection page. showLoad resets the lists and boxes of the
 * page just loaded, each control handler changes the check marks or boxes in m_in, and input()
 * hands m_in to "Start Anzeige". The scan edits keep both the typed text and its parsed value;
 * leaving an edit moves that limit one raster step past the other when the two have crossed. With
 * the UKW rule, a checked "UKW" channel also checks the whole-channel box.
 */
#include "evaluation/core/SelectionChoice.h"

#include "common/GermanFormat.h"

#include <algorithm>

void SelectionChoice::showLoad(const TEvalState &state)
{
    // Only the fields of the loaded page are reset; the other pages keep what they held.
    m_in.page = state.page;
    m_hasPlan = state.hasPlan;
    switch (state.page) {
    case TEvalPage::Channels:
        m_planLabel = state.planLabel;
        m_channelNames.clear();
        m_channelDigital.clear();
        for (const TEvalChannel &c : state.channels) {
            m_channelNames.append(c.name);
            m_channelDigital.append(c.isDigital());
        }
        // One unchecked mark per channel name, so channelChecked and m_channelNames stay the same
        // size, which the UKW lookup in sgaCLkanalNamenClickCheck depends on.
        m_in.channelChecked = QVector<bool>(m_channelNames.size(), false);
        m_allChannels = false;
        m_in.pictureOrCentre = false;
        m_in.sound1 = false;
        m_in.sound2 = false;
        break;
    case TEvalPage::Frequencies:
        m_allFrequencies = false;
        m_frequencyItems = state.frequencyItems;
        m_in.frequencyChecked = QVector<bool>(m_frequencyItems.size(), false);
        break;
    case TEvalPage::Scan:
        m_scan = state.scan;
        // The edits start at the two limits, written by scanText in German format with two
        // decimals; the Typed handlers also store the parsed values in m_in.
        scanStartTyped(scanText(m_scan.min));
        scanEndTyped(scanText(m_scan.max));
        break;
    case TEvalPage::Start:
        break;
    }
}

void SelectionChoice::afterOpen()
{
    // The carrier boxes are cleared only when the whole-channel box was checked, because
    // carriersEnabled kept them disabled while it was.
    if (m_in.wholeChannels) {
        sgaCBgesKanalChange(false);
        m_in.pictureOrCentre = false;
        m_in.sound1 = false;
        m_in.sound2 = false;
    }
}

bool SelectionChoice::carrier(Carrier which) const
{
    switch (which) {
    case Carrier::PictureOrCentre:
        return m_in.pictureOrCentre;
    case Carrier::Sound1:
        return m_in.sound1;
    case Carrier::Sound2:
        return m_in.sound2;
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

void SelectionChoice::sgaCBalleNamenChange(bool checked)
{
    m_allChannels = checked;
    // The "all" box overrides every single mark; fill keeps the list's size.
    m_in.channelChecked.fill(checked);
}

void SelectionChoice::sgaBFcbAllFreqClick(bool checked)
{
    m_allFrequencies = checked;
    m_in.frequencyChecked.fill(checked);
}

void SelectionChoice::sgaCBgesKanalChange(bool checked)
{
    m_in.wholeChannels = checked;
}

void SelectionChoice::carrierBoxClick(Carrier which, bool checked)
{
    switch (which) {
    case Carrier::PictureOrCentre:
        m_in.pictureOrCentre = checked;
        break;
    case Carrier::Sound1:
        m_in.sound1 = checked;
        break;
    case Carrier::Sound2:
        m_in.sound2 = checked;
        break;
    }
}

void SelectionChoice::sgaCLkanalNamenClickCheck(int item, bool checked)
{
    // Out-of-range items, including those from a list not yet loaded, are ignored.
    if (item < 0 || item >= m_in.channelChecked.size()) {
        return;
    }
    m_in.channelChecked[item] = checked;
    if (!m_ukwRule) {
        return;
    }
    // An FM band is shown as a whole.
    const qsizetype ukw = m_channelNames.indexOf(QStringLiteral("UKW"));
    // This is checked after any click, not only one on "UKW" itself. Unchecking "UKW" never
    // unchecks the whole-channel box.
    if (ukw >= 0 && m_in.channelChecked.value(ukw)) {
        sgaCBgesKanalChange(true);
    }
}

void SelectionChoice::sgaBFclFreqClickCheck(int item, bool checked)
{
    if (item >= 0 && item < m_in.frequencyChecked.size()) {
        m_in.frequencyChecked[item] = checked;
    }
}

void SelectionChoice::MenuItem1Click(const QVector<int> &highlighted)
{
    // Items outside the list are skipped by sgaBFclFreqClickCheck.
    for (int item : highlighted) {
        sgaBFclFreqClickCheck(item, true);
    }
}

void SelectionChoice::MenuItem3Click(const QVector<int> &highlighted)
{
    for (int item : highlighted) {
        sgaBFclFreqClickCheck(item, false);
    }
}

std::optional<double> SelectionChoice::valueOf(const QString &text)
{
    double v = 0;
    // Empty or half-typed text gives no value, so m_in holds nothing for that limit.
    if (!GermanFormat::toDouble(text, &v)) {
        return std::nullopt;
    }
    return v;
}

// The lower clamp bound is min(min, max), so std::clamp still gets lo <= hi when the limits are
// inverted. For example, limits 47..862 turn 900 into "862,00".
QString SelectionChoice::scanText(double value) const
{
    // As the spin edits show a value the program sets: within their limits.
    return GermanFormat::fixed(std::clamp(value, std::min(m_scan.min, m_scan.max), m_scan.max), 2);
}

void SelectionChoice::scanStartTyped(const QString &text)
{
    m_scanStartText = text;
    m_in.scanStart = valueOf(text);
}

void SelectionChoice::scanEndTyped(const QString &text)
{
    m_scanEndText = text;
    m_in.scanEnd = valueOf(text);
}

void SelectionChoice::sgaSFminFreqExit()
{
    // A missing value counts as 0. With end 100, start 120 and a raster of 8, start becomes
    // "92,00". An empty start text is left as it is.
    const double start = m_in.scanStart.value_or(0);
    const double end = m_in.scanEnd.value_or(0);
    if (!m_scanStartText.isEmpty() && end <= start) {
        scanStartTyped(scanText(end - m_scan.raster));
    }
}

void SelectionChoice::sgaSFmaxFreqExit()
{
    // This mirrors sgaSFminFreqExit. With start 120, end 100 and a raster of 8, end becomes
    // "128,00", clamped to the scan maximum.
    const double start = m_in.scanStart.value_or(0);
    const double end = m_in.scanEnd.value_or(0);
    if (!m_scanEndText.isEmpty() && end <= start) {
        scanEndTyped(scanText(start + m_scan.raster));
    }
}
