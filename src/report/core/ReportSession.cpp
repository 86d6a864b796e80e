/*
 * Wraps a LimitCheckSession with the report's fields and turns both into a report input and
 * document. Opening or removing files and choosing a profile each pass to the check and then call
 * followFirstPoint. That way fields not yet edited show the proposal of the current first point,
 * or empty texts when there is none. Fields are read and written through member pointers that
 * member picks, and setField marks a field edited only when its value really changes.
 */
#include "report/core/ReportSession.h"

#include "common/FileNameRules.h"

#include <QFileInfo>

namespace {

// Maps each Field to its ReportFields member; Remarks, and any value outside the listed ones,
// reaches remarks.
QString ReportFields::*member(ReportSession::Field f)
{
    switch (f) {
    case ReportSession::Field::Client:
        return &ReportFields::client;
    case ReportSession::Field::Installation:
        return &ReportFields::installation;
    case ReportSession::Field::Address:
        return &ReportFields::address;
    case ReportSession::Field::Technician:
        return &ReportFields::technician;
    case ReportSession::Field::PlaceDate:
        return &ReportFields::placeDate;
    case ReportSession::Field::Remarks:
        break;
    }
    return &ReportFields::remarks;
}

} // namespace

ReportSession::ReportSession(QString programFolder, QString activeProfile, QDate today)
    : m_check(std::move(programFolder), std::move(activeProfile)), m_today(today)
{
    // Fills the fields from the check's state as soon as the session exists.
    followFirstPoint();
}

SessionUpdate ReportSession::openFiles(const QStringList &paths)
{
    const SessionUpdate update = m_check.openFiles(paths);
    followFirstPoint();
    return update;
}

SessionUpdate ReportSession::removeFile(qsizetype index)
{
    const SessionUpdate update = m_check.removeFile(index);
    followFirstPoint();
    return update;
}

SessionUpdate ReportSession::chooseProfile(int index)
{
    const SessionUpdate update = m_check.chooseProfile(index);
    followFirstPoint();
    return update;
}

SessionUpdate ReportSession::chooseProfile(const QString &path)
{
    // Compares absolute paths, so a relative path matches its listed profile; an unknown path
    // changes nothing and answers with a Profiles update carrying an error message.
    const QString wanted = QFileInfo(path).absoluteFilePath();
    const QStringList &paths = m_check.profilePaths();
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (QFileInfo(paths[i]).absoluteFilePath() == wanted) {
            return chooseProfile(int(i));
        }
    }
    return SessionUpdate(SessionUpdate::Profiles)
           << QStringLiteral("Fehler: Die Grenzwert - Datei ") + path + QStringLiteral(" wurde nicht gefunden!!");
}

QString ReportSession::NoPointsText()
{
    return QStringLiteral("Bitte zuerst die Messwertdateien der Messpunkte öffnen.");
}

QString ReportSession::field(Field f) const
{
    return m_fields.*member(f);
}

void ReportSession::setField(Field f, const QString &value)
{
    if (m_fields.*member(f) == value) {
        return;
    }
    m_fields.*member(f) = value;
    // Writing the text already shown does not mark the field, so it keeps following the first
    // point.
    m_edited[std::size_t(f)] = true;
}

void ReportSession::followFirstPoint()
{
    const ReportFields proposal = m_check.measurements().isEmpty()
                                      ? ReportFields()
                                      : ReportFields::Proposed(m_check.measurements().first().header, m_today);
    // Remarks included: Proposed leaves them empty, so unedited remarks are cleared whenever the
    // first point changes.
    for (int i = 0; i < kFields; ++i) {
        if (!m_edited[std::size_t(i)]) {
            m_fields.*member(Field(i)) = proposal.*member(Field(i));
        }
    }
}

ReportInput ReportSession::input() const
{
    ReportInput in;
    const QVector<LimitCheckFile> &files = m_check.files();
    const QVector<Measurement> &measured = m_check.measurements();
    // Files and measurements are paired by index, up to the shorter list.
    for (qsizetype i = 0; i < files.size() && i < measured.size(); ++i) {
        in.points.append({measured[i], files[i]});
    }
    if (m_check.profile()) {
        in.profile = *m_check.profile();
    }
    in.profileName = m_check.profileName();
    in.fields = m_fields;
    return in;
}

ReportDocument ReportSession::document() const
{
    return AcceptanceReport::Build(input());
}

InstallationVerdict ReportSession::verdict() const
{
    return AcceptanceReport::Verdict(m_check.files());
}

QString ReportSession::verdictLine() const
{
    if (!hasPoints()) {
        return QString();
    }
    const QString reason = AcceptanceReport::VerdictReason(m_check.files());
    return AcceptanceReport::VerdictText(verdict()) + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
}

QString ReportSession::proposedName() const
{
    QString name = AcceptanceReport::Title();
    // simplified trims and collapses blanks; each character FileNameRules rejects becomes '_', and
    // an empty installation leaves the title alone.
    const QString installation = m_fields.installation.simplified();
    if (!installation.isEmpty()) {
        QString safe;
        for (const QChar c : installation) {
            safe += FileNameRules::isUnsafeChar(c) ? QLatin1Char('_') : c;
        }
        name += QLatin1Char(' ') + safe;
    }
    return name;
}
