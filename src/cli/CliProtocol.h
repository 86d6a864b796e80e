#pragma once

#include <QStringList>

// lvx-mmc-cli protokoll: a protocol design filled from measurement files and
// saved as a spreadsheet file, as the protocol page does it.
namespace CliProtocol {
int run(const QStringList &args);
}
