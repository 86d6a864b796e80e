#pragma once

#include <QStringList>

// lvx-mmc-cli info DATEI.mwd...: the header fields of measurement files.
namespace CliInfo {
int run(const QStringList &args);
}
