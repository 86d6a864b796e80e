#pragma once

#include "limits/GrenzwertePageUi.h"
#include "ui/PageBase.h"

class MainWindowServices;
class TextGrid;

// The page of limit profiles: a profile opened into a table (Norm, Min, Max,
// Bemerkung), edited, saved whole or not at all (a table that is no valid
// profile is refused with the reason), and made the profile the checks use.
class TPageGrenzwerte : public PageBase
{
    Q_OBJECT
public:
    explicit TPageGrenzwerte(MainWindowServices &frame, QWidget *parent = nullptr);

    void frameCreated() override;

    // Handlers.
    void btnOeffnenClick();
    void btnSpeichernClick();
    void btnSpeichernUnterClick();
    void btnAktivClick();
    void btnZeileNeuClick();
    void btnZeileLoeschenClick();

    // Loads a profile into the table; a profile that cannot be read leaves
    // the table as it was (its message). True when loaded.
    bool LoadProfile(const QString &path);
    const TextGrid &grid() const { return *m_grid; }
    QString profilePath() const { return m_path; }

private:
    // Saves the table as `path`; true when written.
    bool saveAs(const QString &path);
    void showLabels();

    MainWindowServices &m_frame;
    TextGrid *m_grid;
    QString m_path;
    GrenzwertePageUi ui;
};
