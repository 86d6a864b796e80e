#pragma once

#include <QStringList>

// lvx-mmc-cli archiv aufnehmen|suche|verlauf: the measurement archive.
namespace CliArchive {
int run(const QStringList &args);
}
