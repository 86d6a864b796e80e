#pragma once

#include "common/Outcome.h"
#include "limits/core/LimitCheckSession.h"
#include "report/core/AcceptanceReport.h"
#include "report/core/ReportFields.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

// The window "Abnahmebericht" as state: the points (measurement files judged
// against the chosen limit profile, as the check window judges them), the
// fields the technician writes, and the report they make. A field keeps
// following the first point's proposal until it is edited. Asks nobody;
// the actions on the points answer, as the check does, with what to show
// again and the messages to show.
class ReportSession
{
public:
    enum class Field { Client, Installation, Address, Technician, PlaceDate, Remarks };
    static constexpr int kFields = 6;

    // `programFolder` holds the folders "Grenzwerte" and "Kanaleinteilung";
    // `activeProfile` is the profile the settings name; `today` dates the
    // proposed place and date.
    ReportSession(QString programFolder, QString activeProfile, QDate today);

    // The check of the points: profiles, files, their verdicts.
    const LimitCheckSession &check() const { return m_check; }

    // Adds the files in their order; the messages of those that cannot be read.
    SessionUpdate openFiles(const QStringList &paths);
    SessionUpdate removeFile(qsizetype index);
    // Chooses profile `index` of check().profilePaths() (by path: chooseProfile(path)).
    SessionUpdate chooseProfile(int index);
    SessionUpdate chooseProfile(const QString &path);

    bool hasPoints() const { return !m_check.files().isEmpty(); }
    // "Bitte zuerst die Messwertdateien der Messpunkte öffnen."
    static QString NoPointsText();
    const ReportFields &fields() const { return m_fields; }
    QString field(Field f) const;
    // The technician typed `value`: the field no longer follows the first point.
    void setField(Field f, const QString &value);
    bool edited(Field f) const { return m_edited[std::size_t(f)]; }

    // What the report is made of, and the report.
    ReportInput input() const;
    ReportDocument document() const;
    InstallationVerdict verdict() const;
    // "Anlage nicht bestanden: Grenzwerte nicht eingehalten: Punkt 3."; empty without points.
    QString verdictLine() const;
    // The name proposed for saving: "Abnahmebericht" and the installation,
    // without characters a file name cannot hold.
    QString proposedName() const;

private:
    void followFirstPoint();

    LimitCheckSession m_check;
    QDate m_today;
    ReportFields m_fields;
    std::array<bool, kFields> m_edited{};
};
