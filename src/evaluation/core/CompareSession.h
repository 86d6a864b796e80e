#pragma once

#include "evaluation/core/EvalFiles.h"
#include "evaluation/core/GraphSession.h"
#include "evaluation/core/PlotNavigation.h"
#include "evaluation/core/PointComparison.h"
#include "common/SessionUpdate.h"

#include <QHash>

#include <functional>

// The comparison window "Grapischer Vergleich von Messpunkten" as state: the
// file list with its check marks, the three read slots, the four series and
// their legends, the difference and point switches, the unit with its three
// unit labels, the read-outs, axes, sliders and zoom. One method per user
// action, named after the handler it serves; each returns what changed and
// the messages to show. It asks nobody: the base question of the difference
// is answered by a function the caller passes, and files come through
// `EvalFiles`.
class CompareSession
{
public:
    // Answers "Soll Messpunkt … die Basis sein?": true makes A the base.
    using BaseQuestion = std::function<bool(const QString &question)>;

    explicit CompareSession(EvalFiles files);

    // "Öffnen" after the open dialog chose `paths` (several).
    SessionUpdate RxSpeedButton25Click(const QStringList &paths);
    // The same for files that come with their own names (two measurements
    // of one point from the archive, named with their dates): the list, the
    // legends and the read-outs' titles show those names.
    SessionUpdate addNamedFiles(const QStringList &paths, const QStringList &names);
    // Double click on the list; `highlighted` is the first highlighted row
    // (−1: none).
    SessionUpdate fmgListMPDblClick(int highlighted);
    // "Start Anzeige" for the files checked in the list (`checked[i]`: file i).
    SessionUpdate sgaStartGrapikClick(const QVector<bool> &checked);
    // "Differenz Ein" asks `aIsBase`; "Differenz Aus" starts anew with the
    // files `checked` now.
    SessionUpdate fmgBtnDiffClick(const BaseQuestion &aIsBase, const QVector<bool> &checked);
    SessionUpdate fmgBtnPointsClick();
    SessionUpdate rgMasseinheit1Change(int index);
    SessionUpdate fmgXYPlotMouseMove(bool inPlotArea, double mhz);

    PlotNavigation &navigation() { return m_navigation; }
    const PlotNavigation &navigation() const { return m_navigation; }

    // What the window shows.
    const QVector<ListedFile> &files() const { return m_files; } // fmgListMP names, fmgDirList paths
    // The check marks of the last "Start Anzeige".
    const QVector<bool> &checked() const { return m_checked; }
    // The information dialog's slot and the file's position in the list.
    const TMeasFile &infoSlot() const { return m_infoSlot; }
    int infoRow() const { return m_infoRow; }
    const TMeasFile &slotA() const { return m_slotA; }
    const TMeasFile &slotB() const { return m_slotB; }
    const CompareSeries &line1() const { return m_line1; }          // fmg_XYLine1
    const CompareSeries &line2() const { return m_line2; }          // fmg_XYLine2
    const CompareSeries &difference() const { return m_difference; } // fmg_XYLineDiff
    const CompareSeries &zeroLine() const { return m_zeroLine; }    // fmg_Nulllinie
    const QString &legend1() const { return m_legend1; }
    const QString &legend2() const { return m_legend2; }
    bool started() const { return m_started; }
    bool differenceShown() const { return m_differenceShown; }
    bool pointsShown() const { return m_pointsShown; }
    SwitchLook diffButton() const;   // fmgBtnDiff
    SwitchLook pointsButton() const; // fmgBtnPoints
    const QStringList &unitItems() const { return m_unitItems; } // rgMasseinheit1
    int unitIndex() const { return m_unitIndex; }
    QString unitName() const { return m_unitItems.value(m_unitIndex); }
    // fmgLabelEinheitL1, fmgLabelEinheitL2, fmgLabelEinheitDiff.
    const QString &unitLabel(int which) const { return m_unitLabels[which]; }
    // The unit name drawn in the plot: "dB" while the difference is shown.
    QString plotUnitText() const;
    // fmgNameMWertL1, fmgNameMWertL2, fmgNameMWertDiff: "Pegel: " + legend.
    QString levelCaption(int which) const;
    // fmgEditFreqWert, fmgEditPegelWertL1, fmgEditPegelWertL2, fmgEditPegelWertDiff.
    const QString &readout(int which) const { return m_readout[which]; }

private:
    void showUnitLabels();

    EvalFiles m_evalFiles;
    PlotNavigation m_navigation{PlotNavigation::Kind::Comparison};
    QVector<ListedFile> m_files;
    QHash<QString, QString> m_givenNames; // path -> name given with the file
    QVector<bool> m_checked;
    TMeasFile m_infoSlot;
    int m_infoRow = -1;
    TMeasFile m_slotA;
    TMeasFile m_slotB;
    CompareSeries m_line1, m_line2, m_difference, m_zeroLine;
    QString m_legend1, m_legend2;
    bool m_started = false;
    bool m_differenceShown = false;
    bool m_pointsShown = true;
    QStringList m_unitItems;
    int m_unitIndex = -1;
    QString m_unitLabels[3];
    QString m_readout[4];
};
