#pragma once

#include "common/Outcome.h"
#include "common/SessionUpdate.h"
#include "common/TextGrid.h"
#include "limits/core/LimitCheck.h"
#include "limits/core/LimitProfile.h"
#include "limits/core/LimitReport.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <optional>

// The window "Grenzwertprüfung" as state: the profiles to choose from, the
// chosen one, the measurement files opened and their checks, and the table
// they make. It asks nobody; every action answers with what to show again
// and the messages to show (one box for them all).
class LimitCheckSession
{
public:
    // `programFolder` holds the folders "Grenzwerte" and "Kanaleinteilung";
    // `activeProfile` is the profile the settings name.
    LimitCheckSession(QString programFolder, QString activeProfile);

    // The profiles of the folder "Grenzwerte" (the active one as well when
    // it lies elsewhere), by name, and the chosen one.
    const QStringList &profilePaths() const { return m_profilePaths; }
    QStringList profileNames() const;
    int profileIndex() const { return m_profileIndex; }
    // Lists the folder again; the chosen profile stays chosen.
    SessionUpdate refreshProfiles();
    // Chooses profile `index` and judges the open files against it. A
    // profile that cannot be read keeps the one before (its message, and the
    // choice to be shown again).
    SessionUpdate chooseProfile(int index);
    bool hasProfile() const { return m_profile.has_value(); }
    // Why no profile is chosen: the active profile could not be read.
    const QString &profileProblem() const { return m_profileProblem; }
    QString profileName() const;
    const std::optional<LimitProfile> &profile() const { return m_profile; }

    // Judges `paths` and adds them in their order (a file already open is
    // judged anew in its place). The messages of files that cannot be read;
    // the others are added all the same.
    SessionUpdate openFiles(const QStringList &paths);
    // Takes file `index` out of the check.
    SessionUpdate removeFile(qsizetype index);
    SessionUpdate clear();

    const QVector<LimitCheckFile> &files() const { return m_files; }
    // What was measured at each point judged, as read for its check.
    const QVector<Measurement> &measurements() const { return m_measurements; }
    // The table, one row per report line, and the fill colour of a row.
    const TextGrid &table() const { return m_table; }
    TextGrid &table() { return m_table; }
    const QVector<LimitReportLine> &lines() const { return m_lines; }
    std::optional<std::uint32_t> rowColour(int row) const;
    // "3 Messpunkte: 2 bestanden, 1 nicht bestanden"; empty without files.
    QString overallText() const;
    // The name proposed for saving: "Grenzwertprüfung" + the first point's file name.
    QString proposedName() const;

private:
    // Reads a profile and makes it the chosen one.
    Status takeProfile(int index);
    void judgeAll(QStringList *messages = nullptr);
    void rebuildTable();

    QString m_programFolder;
    QStringList m_profilePaths;
    int m_profileIndex = -1;
    std::optional<LimitProfile> m_profile;
    QString m_profileProblem;
    QStringList m_paths;
    QVector<LimitCheckFile> m_files;
    QVector<Measurement> m_measurements;
    QVector<LimitReportLine> m_lines;
    TextGrid m_table{LimitReport::kColumns, 1};
};
