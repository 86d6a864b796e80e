/*
 * Keeps the state of the limit-check window: the listed profile files, the chosen profile read
 * into memory, the opened measurement paths, their checks and the report table built from them. A
 * successful profile choice and each change of the open files end in judgeAll or rebuildTable, so
 * m_files, m_measurements and m_lines are always derived from m_paths and m_profile. m_files and
 * m_measurements are appended together and share their indexes, which removeFile relies on. Each
 * action returns a SessionUpdate naming what the view must show again, plus messages, and shows
 * nothing itself.
 */
#include "limits/core/LimitCheckSession.h"

#include "measurement/core/PlanCache.h"

#include "common/AppPaths.h"

#include <QDir>
#include <QFileInfo>

LimitCheckSession::LimitCheckSession(QString programFolder, QString activeProfile)
    : m_programFolder(std::move(programFolder))
{
    // m_profileIndex is still -1 here, so this only lists the standard folder and keeps no earlier
    // choice.
    refreshProfiles();
    const QString active = QFileInfo(activeProfile).absoluteFilePath();
    qsizetype index = -1;
    // There is no break, so if two listed paths resolve to the same file, the last one wins.
    for (qsizetype i = 0; i < m_profilePaths.size(); ++i) {
        if (QFileInfo(m_profilePaths[i]).absoluteFilePath() == active) {
            index = i;
        }
    }
    // A profile that the settings name outside the standard folder is put first so it can still be
    // chosen; a path to no file leaves index at -1.
    if (index < 0 && QFileInfo(active).isFile()) {
        m_profilePaths.prepend(activeProfile);
        index = 0;
    }
    if (index >= 0) {
        // On failure m_profileIndex stays -1 and the read failure's text is kept for
        // profileProblem().
        const Status chosen = takeProfile(int(index));
        if (!chosen) {
            m_profileProblem = chosen.failure().text;
        }
    } else {
        m_profileProblem = QStringLiteral("Fehler: Die Grenzwert - Datei ") + activeProfile
                           + QStringLiteral(" wurde nicht gefunden!!");
    }
    // Needed on the failure paths; after a successful takeProfile, judgeAll has already built the
    // table once from the same state.
    rebuildTable();
}

QStringList LimitCheckSession::profileNames() const
{
    QStringList out;
    for (const QString &p : m_profilePaths) {
        out << LimitProfile::NameOf(p);
    }
    return out;
}

SessionUpdate LimitCheckSession::refreshProfiles()
{
    // The choice is remembered by path, not by index, because the new listing may order or number
    // the files differently.
    const QString chosen = m_profileIndex >= 0 ? m_profilePaths.value(m_profileIndex) : QString();
    const QString folder = LimitProfile::StandardFolder(m_programFolder);
    QStringList paths;
    const QStringList names = QDir(folder).entryList({QStringLiteral("*") + QLatin1String(LimitProfile::kExtension)},
                                                     QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names) {
        paths << folder + name;
    }
    // A chosen profile outside the folder, or one deleted since, is kept at the front so the
    // choice survives; after this step chosen is always in paths, so indexOf below finds it.
    if (!chosen.isEmpty() && !paths.contains(chosen)) {
        paths.prepend(chosen);
    }
    m_profilePaths = paths;
    m_profileIndex = chosen.isEmpty() ? -1 : int(paths.indexOf(chosen));
    // Only the profile list changed; the open checks stay as they were judged.
    return SessionUpdate::Profiles;
}

SessionUpdate LimitCheckSession::chooseProfile(int index)
{
    // On failure the old profile, index and checks are untouched, and Profiles makes the view show
    // the old choice again beside the failure message.
    const Status taken = takeProfile(index);
    if (!taken) {
        return SessionUpdate(SessionUpdate::Profiles) << taken.failure();
    }
    return SessionUpdate::Table;
}

Status LimitCheckSession::takeProfile(int index)
{
    // Covers -1 (nothing selected) and an index left over from an older listing.
    if (index < 0 || index >= m_profilePaths.size()) {
        return Failure::make(Failure::Kind::Refused, QString(),
                             QStringLiteral("Fehler: Es wurden keine Grenzwerte gewählt!!"));
    }
    Outcome<LimitProfile> read = LimitProfile::Read(m_profilePaths[index]);
    if (!read) {
        return read.failure();
    }
    // The profile is replaced only after a successful read, so a bad file never leaves the session
    // without limits it had before.
    m_profile = std::move(read).value();
    m_profileIndex = index;
    m_profileProblem.clear();
    // Every open file is judged again against the new limits; no messages are collected here,
    // though files that no longer read are still dropped from m_paths.
    judgeAll();
    return success();
}

QString LimitCheckSession::profileName() const
{
    return m_profileIndex >= 0 ? LimitProfile::NameOf(m_profilePaths.value(m_profileIndex)) : QString();
}

SessionUpdate LimitCheckSession::openFiles(const QStringList &paths)
{
    for (const QString &p : paths) {
        // Paths are compared as given text; a file already open keeps its place and is judged
        // again with all the others.
        if (!m_paths.contains(p)) {
            m_paths << p;
        }
    }
    SessionUpdate update(SessionUpdate::Table);
    // Every file is read and judged anew, not only the added ones.
    judgeAll(&update.messages);
    return update;
}

SessionUpdate LimitCheckSession::removeFile(qsizetype index)
{
    if (index < 0 || index >= m_files.size()) {
        return SessionUpdate::Nothing;
    }
    // m_files and m_measurements share indexes, so both lose entry index; nothing is read again.
    m_paths.removeAll(m_files[index].path);
    m_files.removeAt(index);
    m_measurements.removeAt(index);
    rebuildTable();
    return SessionUpdate::Table;
}

SessionUpdate LimitCheckSession::clear()
{
    m_paths.clear();
    m_files.clear();
    m_measurements.clear();
    rebuildTable();
    return SessionUpdate::Table;
}

void LimitCheckSession::judgeAll(QStringList *messages)
{
    m_files.clear();
    m_measurements.clear();
    // Without a profile nothing is judged, yet m_paths is kept for a later choice; the message
    // comes only when files are waiting.
    if (!m_profile) {
        if (messages && !m_paths.isEmpty()) {
            *messages << QStringLiteral("Fehler: Es wurden keine Grenzwerte geladen!! Bitte zuerst eine "
                                        "Grenzwert - Datei wählen.");
        }
        rebuildTable();
        return;
    }
    // The plan cache reads a plan again when it changed since the last check;
    // within one check each plan is looked at once.
    const QString plans = m_programFolder + QLatin1String(AppPaths::kChannelPlans) + QLatin1Char('/');
    const PlanCache::Run run;
    QStringList readable;
    for (const QString &path : std::as_const(m_paths)) {
        Outcome<Measurement> read = LimitCheck::ReadFile(path, plans);
        if (!read) {
            if (messages) {
                *messages << read.failure().text;
            }
            continue;
        }
        // Only readable paths are kept, in their order, so after the loop m_paths, m_files and
        // m_measurements line up index for index.
        readable << path;
        // Judged before the Measurement is moved out of read below.
        m_files.append(LimitCheck::Judge(*read, *m_profile));
        m_measurements.append(std::move(read).value());
    }
    // A file that cannot be read is not kept: it is said once.
    m_paths = readable;
    rebuildTable();
}

void LimitCheckSession::rebuildTable()
{
    // LimitReport::Lines is not called without files; the table is filled from an empty line list
    // instead.
    m_lines = m_files.isEmpty() ? QVector<LimitReportLine>() : LimitReport::Lines(m_files, profileName());
    LimitReport::Fill(m_lines, m_table);
}

std::optional<std::uint32_t> LimitCheckSession::rowColour(int row) const
{
    // A row outside the report lines, such as -1 for no selection, has no colour.
    return row >= 0 && row < m_lines.size() ? LimitReport::Colour(m_lines[row]) : std::nullopt;
}

QString LimitCheckSession::overallText() const
{
    return LimitReport::OverallText(m_files);
}

QString LimitCheckSession::proposedName() const
{
    if (m_files.isEmpty()) {
        return QStringLiteral("Grenzwertprüfung");
    }
    // completeBaseName drops only the last suffix, so a file named p1.a.b gives "Grenzwertprüfung
    // p1.a".
    return QStringLiteral("Grenzwertprüfung ") + QFileInfo(m_files.first().path).completeBaseName();
}
