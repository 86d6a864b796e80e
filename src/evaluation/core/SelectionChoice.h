#pragma once

#include "evaluation/core/EvalSelection.h"

#include <QString>
#include <QStringList>
#include <QVector>

// What the user has chosen on the selection page of the graph and the table
// window (`sgaSeiteLVX`): the visible page, the check marks of the two lists,
// the check boxes and the scan limits. The page's widgets forward every change
// here and show what this keeps; "Start Anzeige" takes `input()`.
class SelectionChoice
{
public:
    // The three carrier boxes of the channel page.
    enum class Carrier { PictureOrCentre, Sound1, Sound2 };

    // `ukwRule`: a checked "UKW" item checks the whole-channel box (the graph
    // window's rule; the table window has none).
    explicit SelectionChoice(bool ukwRule) : m_ukwRule(ukwRule) {}

    // Steps 8 and 9 of a completed load: the page, its lists (nothing
    // checked), the boxes it unchecks and the scan limits.
    void showLoad(const TEvalState &state);
    // "Öffnen" after a completed load: a checked whole-channel box is
    // unchecked together with the three carrier boxes.
    void afterOpen();

    // The choice as "Start Anzeige" takes it.
    const SelectionInput &input() const { return m_in; }
    TEvalPage page() const { return m_in.page; }

    // Channel page.
    bool hasPlan() const { return m_hasPlan; }
    const QString &planLabel() const { return m_planLabel; }         // slwName_KE
    const QStringList &channelNames() const { return m_channelNames; } // sgaCLkanalNamen
    // Item i is a digital channel (drawn light red, analog ones light blue).
    bool channelDigital(int item) const { return m_channelDigital.value(item); }
    bool allChannels() const { return m_allChannels; }               // sgaCBalleNamen
    bool carrier(Carrier which) const;
    bool wholeChannels() const { return m_in.wholeChannels; }        // sgaCBgesKanal
    bool carriersEnabled() const { return !m_in.wholeChannels; }
    // Frequency page.
    const QStringList &frequencyItems() const { return m_frequencyItems; } // sgaBFclFreq
    bool allFrequencies() const { return m_allFrequencies; }               // sgaBFcbAllFreq
    // Scan page: the labels and limits, and the texts of the two spin edits.
    const TScanLimits &scan() const { return m_scan; }
    const QString &scanStartText() const { return m_scanStartText; } // sgaSFminFreq
    const QString &scanEndText() const { return m_scanEndText; }     // sgaSFmaxFreq

    // Handlers of the page's controls, with what the user did.
    void sgaCBalleNamenChange(bool checked);
    void sgaBFcbAllFreqClick(bool checked);
    void sgaCBgesKanalChange(bool checked);
    void carrierBoxClick(Carrier which, bool checked);
    // A check mark of the channel list was clicked.
    void sgaCLkanalNamenClickCheck(int item, bool checked);
    // A check mark of the frequency list was clicked.
    void sgaBFclFreqClickCheck(int item, bool checked);
    // The frequency list's pop-up menu on the highlighted items.
    void MenuItem1Click(const QVector<int> &highlighted);
    void MenuItem3Click(const QVector<int> &highlighted);
    // The scan spin edits: their text while typed, then leaving them.
    void scanStartTyped(const QString &text);
    void scanEndTyped(const QString &text);
    void sgaSFminFreqExit();
    void sgaSFmaxFreqExit();

private:
    static std::optional<double> valueOf(const QString &text);
    QString scanText(double value) const;

    bool m_ukwRule;
    SelectionInput m_in;
    bool m_hasPlan = false;
    QString m_planLabel;
    QStringList m_channelNames;
    QVector<bool> m_channelDigital;
    bool m_allChannels = false;
    QStringList m_frequencyItems;
    bool m_allFrequencies = false;
    TScanLimits m_scan;
    QString m_scanStartText = QStringLiteral("0,00");
    QString m_scanEndText = QStringLiteral("0,00");
};
