#pragma once

#include "cli/CliCommon.h"

#include <QStringList>

#include <optional>

// lvx-mmc-cli bericht DATEI.mwd... --pdf AUSGABE [--grenzwerte PROFIL]
// [--anlage TEXT] [--auftraggeber TEXT] [--bemerkung TEXT]: the acceptance
// report of the points as a PDF file, the same pages the window
// "Abnahmebericht" makes of the same files. Nothing is written when a file
// cannot be read. Exit codes as "pruefen" once the report is written: 0
// every point passed, 4 a point failed, 5 none failed but a point could not
// be judged at all; 1, 2 and 3 as every command.
namespace CliReport {

struct Options
{
    QString pdf;                    // --pdf, absolute, ending in .pdf
    std::optional<QString> profile; // --grenzwerte
    std::optional<QString> installation;
    std::optional<QString> client;
    std::optional<QString> remarks;
    QStringList files;
};

Cli::Parsed<Options> parse(const QStringList &args);
int run(const Options &options);
int run(const QStringList &args);

} // namespace CliReport
