#pragma once

#include "cli/CliCommon.h"
#include "download/core/StoreFileName.h"

#include <QStringList>

// lvx-mmc-cli karte liste|speichern|datum|loeschen: the download page's
// operations on a card folder, with the same safety rules.
namespace CliCard {

// karte liste ORDNER
struct ListOptions
{
    QString card;
};

// karte speichern ORDNER --nach ZIEL
struct StoreOptions
{
    QString card;
    QString target; // absolute
    StoreFileName::Items items{};
    bool overwrite = false;
    bool all = true;   // else only `files`
    QStringList files; // card file names, each may hold several split by commas
};

// karte datum ORDNER TT.MM.JJJJ
struct DateOptions
{
    QString card;
    QString date;
    bool all = false;
    QStringList files;
};

// karte loeschen ORDNER --dateien ...
struct DeleteOptions
{
    QString card;
    QStringList files;
};

Cli::Parsed<ListOptions> parseList(const QStringList &args);
Cli::Parsed<StoreOptions> parseStore(const QStringList &args);
Cli::Parsed<DateOptions> parseDate(const QStringList &args);
Cli::Parsed<DeleteOptions> parseDelete(const QStringList &args);
int list(const ListOptions &options);
int store(const StoreOptions &options);
int date(const DateOptions &options);
int remove(const DeleteOptions &options);

int run(const QStringList &args);

} // namespace CliCard
