#pragma once

#include "archive/core/MeasArchive.h"
#include "cli/CliCommon.h"
#include "measurement/core/LevelUnits.h"

#include <QStringList>

#include <optional>

// lvx-mmc-cli archiv aufnehmen|suche|verlauf: the measurement archive.
namespace CliArchive {

// What every archive command takes.
struct Common
{
    std::optional<QString> db; // --db, else the archive of the settings
    bool json = false;
};

// archiv aufnehmen ORDNER...
struct AddOptions : Common
{
    QStringList folders;
};

// archiv suche [OPTIONEN]
struct SearchOptions : Common
{
    ArchiveQuery query;
};

// archiv verlauf PUNKT KANAL...
struct HistoryOptions : Common
{
    QString point;
    QStringList channels;
    QString street;
    QString town;
    std::optional<LevelKind> kind; // --einheit, else the newest measurement's
};

Cli::Parsed<AddOptions> parseAdd(const QStringList &args);
Cli::Parsed<SearchOptions> parseSearch(const QStringList &args);
Cli::Parsed<HistoryOptions> parseHistory(const QStringList &args);
int add(const AddOptions &options);
int search(const SearchOptions &options);
int history(const HistoryOptions &options);

int run(const QStringList &args);

} // namespace CliArchive
