#pragma once

#include <QStringList>

// lvx-mmc-cli karte liste|speichern|datum|loeschen: the download page's
// operations on a card folder, with the same safety rules.
namespace CliCard {
int run(const QStringList &args);
}
