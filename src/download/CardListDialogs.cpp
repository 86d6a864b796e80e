#include "download/CardListDialogs.h"

#include "common/Prompter.h"
#include "download/core/CardDownload.h"
#include "orders/core/Unit_Laufwerke.h"

CardDownload::ListResult CardListDialogs::ListCardFiles(QChar letter, CardListing &listing)
{
    Prompter &prompter = Prompter::instance();
    // A listing that fails leaves the list empty: a message about the drive
    // chosen beside the list of another card would be taken for that card's.
    const auto emptied = [&](const QString &root, const QString &orderFilePath) {
        listing = CardListing();
        listing.letter = letter.toUpper();
        listing.root = root;
        listing.orderFilePath = orderFilePath;
        return CardDownload::ListResult::Emptied;
    };
    const Outcome<CardDownload::CardPlace> place = CardDownload::findCard(letter);
    if (!place) {
        prompter.showMessage(place.failure().text);
        return emptied(TLW::RootFolder(letter.toUpper()), QString());
    }
    Outcome<CardListing> read = CardDownload::readCard(*place);
    if (!read) {
        // The order file's reader says why, then the card is out of reach.
        if (read.failure().kind != Failure::Kind::NoCard) {
            prompter.showMessage(read.failure().text);
        }
        prompter.showMessage(CardDownload::kNoCardAccess);
        return emptied(place->root, place->orderFilePath);
    }
    for (const Failure &f : std::as_const(read->leftOut)) {
        prompter.showMessage(f.text);
    }
    listing = std::move(read).value();
    return CardDownload::ListResult::Listed;
}
