#pragma once

#include "cli/CliCommon.h"

#include <QStringList>

// lvx-mmc-cli info DATEI.mwd...: the header fields of measurement files.
namespace CliInfo {

struct Options
{
    bool json = false;
    QStringList files;
};

Cli::Parsed<Options> parse(const QStringList &args);
int run(const Options &options);
int run(const QStringList &args);

} // namespace CliInfo
