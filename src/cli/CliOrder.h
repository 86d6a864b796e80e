#pragma once

#include <QStringList>

// lvx-mmc-cli auftrag ...: a measurement order onto a card folder, built from
// files exactly as the order page builds it from its controls.
namespace CliOrder {
int run(const QStringList &args);
}
