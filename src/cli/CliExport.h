#pragma once

#include <QStringList>

// lvx-mmc-cli export DATEI.mwd...: every value as a row of CSV or JSON, with
// the level in a chosen unit and the channel the file's plan gives it.
namespace CliExport {
int run(const QStringList &args);
}
