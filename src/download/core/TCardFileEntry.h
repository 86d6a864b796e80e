#pragma once

#include "orders/core/TOrderFileRecord.h"

#include <QString>

// One line of the download page's card list: a measurement file named in the
// card's order file, with what its header said when the card was listed.
struct TCardFileEntry
{
    int slot = -1;           // position of its slot in the order file (from 0)
    TOrderFileRecord record; // that slot
    QString path;            // MFFM::CardFilePath of the slot on the listed card
    QString text;            // header bytes 2..21 as they stand (trailing blanks kept)
    bool measured = false;   // bit 7 of header byte 460
    bool ticked = false;     // the user's check mark
};
