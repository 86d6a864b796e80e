#pragma once

#include "archive/core/ArchiveLocation.h"
#include "common/Outcome.h"

#include <QString>

class IniSettings;

// The archive's part of the settings file (section "Messarchiv"): the SQLite
// file or the PostgreSQL server, and whether what is downloaded or imported is
// added. The password is never kept here: it is asked when connecting or
// taken from the user's ~/.pgpass.
struct ArchiveSettings
{
    static constexpr const char *kSection = "Messarchiv";

    bool postgres = false;
    QString file; // SQLite; relative to the program folder when inside it, empty: the standard file
    QString host;
    int port = ArchiveLocation::kDefaultPort;
    QString database;
    QString user;
    bool addNew = true; // add what is downloaded or imported

    static ArchiveSettings read(const IniSettings &settings);
    void write(IniSettings &settings) const;

    // Refused with the German text when a server field is missing or the
    // port is no number from 1 to 65535 (`portText` as typed).
    static Outcome<int> parsePort(const QString &portText);
    Status check() const;

    // Where the archive lives; no password.
    ArchiveLocation location(const QString &programFolder) const;
    // The SQLite file as the settings keep it: relative to the program folder
    // when it lies inside, else the full path.
    static QString fileValue(const QString &path, const QString &programFolder);
};
