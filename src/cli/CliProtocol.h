#pragma once

#include "cli/CliCommon.h"

#include <QStringList>

#include <optional>

// lvx-mmc-cli protokoll: a protocol design filled from measurement files and
// saved as a spreadsheet file, as the protocol page does it.
namespace CliProtocol {

struct Options
{
    QString design;              // --design
    std::optional<QString> plan; // --plan
    QString target;              // --aus, absolute, with the spreadsheet's extension
    QStringList files;
};

Cli::Parsed<Options> parse(const QStringList &args);
int run(const Options &options);
int run(const QStringList &args);

} // namespace CliProtocol
