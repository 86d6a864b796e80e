#pragma once

#include <QStringList>

// lvx-mmc-cli bericht DATEI.mwd... --pdf AUSGABE [--grenzwerte PROFIL]
// [--anlage TEXT] [--auftraggeber TEXT] [--bemerkung TEXT]: the acceptance
// report of the points as a PDF file, the same pages the window
// "Abnahmebericht" makes of the same files. Nothing is written when a file
// cannot be read. Exit codes as "pruefen" once the report is written: 0
// every point passed, 4 a point failed, 5 none failed but a point could not
// be judged at all; 1, 2 and 3 as every command.
namespace CliReport {

int run(const QStringList &args);

} // namespace CliReport
