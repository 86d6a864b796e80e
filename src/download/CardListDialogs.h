#pragma once

#include "download/core/CardDownload.h"
#include <QChar>

// The listing of a card on the download page, each failure shown through the
// prompter.
class CardListDialogs
{
public:
    // Lists the card in drive `letter` into `listing` (choosing the drive on
    // the page): CardDownload::findCard and CardDownload::readCard, each message shown; an unreadable
    // order file is said with the reader's message and then CardDownload::kNoCardAccess. A
    // listing that fails empties the list, which then belongs to `letter`.
    static CardDownload::ListResult ListCardFiles(QChar letter, CardListing &listing);
};
