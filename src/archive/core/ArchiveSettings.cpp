/*
 * Reads and writes the archive's settings section under German key names, checks the server
 * fields, and turns the settings into an ArchiveLocation. read falls back to SQLite, the default
 * port and adding switched on when keys are missing or unreadable. write stores the kind by name
 * and booleans as "1"/"0". fileValue makes a path relative to the program folder when it can, and
 * location resolves it against that folder again.
 */
#include "archive/core/ArchiveSettings.h"

#include "common/IniSettings.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kKind = QStringLiteral("Art");
const QString kFile = QStringLiteral("Datei");
const QString kHost = QStringLiteral("Server");
const QString kPort = QStringLiteral("Port");
const QString kDatabase = QStringLiteral("Datenbank");
const QString kUser = QStringLiteral("Benutzer");
const QString kAddNew = QStringLiteral("Aufnehmen");
const QString kPostgres = QStringLiteral("PostgreSQL");
const QString kSqlite = QStringLiteral("SQLite");
} // namespace

ArchiveSettings ArchiveSettings::read(const IniSettings &ini)
{
    const QString section = QLatin1String(kSection);
    ArchiveSettings s;
    // The kind is compared without regard to case. Anything other than PostgreSQL, a missing key
    // included, means SQLite.
    s.postgres = ini.readString(section, kKind, kSqlite).compare(kPostgres, Qt::CaseInsensitive) == 0;
    s.file = ini.readString(section, kFile, QString()).trimmed();
    s.host = ini.readString(section, kHost, QString()).trimmed();
    // A port that does not parse, or lies out of range, leaves the default in place.
    if (const Outcome<int> port = parsePort(ini.readString(section, kPort, QString()))) {
        s.port = *port;
    }
    s.database = ini.readString(section, kDatabase, QString()).trimmed();
    s.user = ini.readString(section, kUser, QString()).trimmed();
    // Only "0" switches adding off; any other text, empty included, keeps it on.
    s.addNew = ini.readString(section, kAddNew, QStringLiteral("1")).trimmed() != QLatin1String("0");
    return s;
}

void ArchiveSettings::write(IniSettings &ini) const
{
    const QString section = QLatin1String(kSection);
    ini.writeString(section, kKind, postgres ? kPostgres : kSqlite);
    ini.writeString(section, kFile, file);
    ini.writeString(section, kHost, host);
    ini.writeString(section, kPort, QString::number(port));
    ini.writeString(section, kDatabase, database);
    ini.writeString(section, kUser, user);
    ini.writeString(section, kAddNew, addNew ? QStringLiteral("1") : QStringLiteral("0"));
}

Outcome<int> ArchiveSettings::parsePort(const QString &portText)
{
    bool ok = false;
    const int port = portText.trimmed().toInt(&ok);
    if (!ok || port < 1 || port > 65535) {
        return Failure::make(Failure::Kind::Refused, QString(),
                             QStringLiteral("Der Port \"") + portText.trimmed()
                                 + QStringLiteral("\" ist keine Zahl von 1 bis 65535."));
    }
    return port;
}

Status ArchiveSettings::check() const
{
    if (!postgres) {
        return success();
    }
    const struct
    {
        const QString &value;
        const char *label;
    } needed[] = {{host, "den Server"}, {database, "die Datenbank"}, {user, "den Benutzer"}};
    for (const auto &n : needed) {
        if (n.value.trimmed().isEmpty()) {
            return Failure::make(Failure::Kind::Refused, QString(),
                                 QStringLiteral("Bitte geben Sie ") + QString::fromUtf8(n.label)
                                     + QStringLiteral(" des Messarchivs an."));
        }
    }
    if (port < 1 || port > 65535) {
        // Reuses parsePort so that the refusal carries the same text as typed input would.
        return parsePort(QString::number(port)).failure();
    }
    return success();
}

ArchiveLocation ArchiveSettings::location(const QString &programFolder) const
{
    if (postgres) {
        return ArchiveLocation::postgres(host, port, database, user);
    }
    if (file.isEmpty()) {
        // With no file set, the standard file in the program folder is used.
        return ArchiveLocation::sqlite(QDir(programFolder).filePath(QLatin1String(ArchiveLocation::kDefaultFile)));
    }
    // A relative file is resolved against the program folder, while an absolute one is kept as it
    // is. cleanPath removes "." and ".." segments.
    return ArchiveLocation::sqlite(QDir::cleanPath(QDir(programFolder).filePath(file)));
}

QString ArchiveSettings::fileValue(const QString &path, const QString &programFolder)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    const QString relative = QDir(programFolder).relativeFilePath(full);
    // A path inside the folder gives a relative path without a leading "..". For example, folder
    // /prog and /prog/data/a.db give "data/a.db". A path outside it starts with "..", or stays
    // absolute when on another drive, so the full path is kept.
    if (!relative.startsWith(QLatin1String("..")) && !QDir::isAbsolutePath(relative)) {
        return relative;
    }
    return full;
}
