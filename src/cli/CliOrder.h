#pragma once

#include "cli/CliCommon.h"
#include "orders/core/OrderSnapshot.h"

#include <QStringList>

#include <optional>

// lvx-mmc-cli auftrag ...: a measurement order onto a card folder, built from
// files exactly as the order page builds it from its controls.
namespace CliOrder {

// The carriers named by --traeger.
struct Carriers
{
    bool pictureOrCentre = false;
    bool sound1 = false;
    bool sound2 = false;
    bool wholeChannels = false;
};

// The order as the call gives it; the files it names are read by `run`.
struct Options
{
    QString pointList;      // --punkte
    QStringList points;     // --punkt: only these; all when empty
    QString plan;           // --plan
    OrderSnapshot::FrequencyPage page = OrderSnapshot::FrequencyPage::Channels;
    std::optional<QString> channelList; // --kanalliste
    std::optional<Carriers> carriers; // --traeger
    QString frequencyList;  // --frequenzliste
    QStringList scan;       // --scan: start, end, raster
    bool match = true;      // not --ohne-abgleich
    QString unit;           // --einheit, or empty
    int scanCounts[3] = {0, 0, 0}; // --sat, --kabel, --gesamt
    bool matchExtraScans = false;  // --abgleich
    QString cardFolder;     // --karte
    bool replace = false;   // --ersetzen (else --anhaengen)
    QString date;           // --datum, or empty for today
};

Cli::Parsed<Options> parse(const QStringList &args);
int run(const Options &options);
int run(const QStringList &args);

} // namespace CliOrder
