#pragma once

#include "cli/CliCommon.h"

#include <QStringList>

#include <optional>

// lvx-mmc-cli export DATEI.mwd...: every value as a row of CSV or JSON, with
// the level in a chosen unit and the channel the file's plan gives it.
namespace CliExport {

struct Format
{
    bool json = false;
    char separator = ';';
    bool decimalPoint = false;
};

struct Options
{
    Format format;
    QString unit; // --einheit, or empty for each file's stored unit
    std::optional<QString> plan; // --plan
    QStringList files;
};

Cli::Parsed<Options> parse(const QStringList &args);
int run(const Options &options);
int run(const QStringList &args);

} // namespace CliExport
