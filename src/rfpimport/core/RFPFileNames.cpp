/*
 * Supplies the import's file-naming hook, built on the program's store-file naming with the RFP_
 * prefix.
 */
#include "rfpimport/core/RFPFileNames.h"

#include "download/core/StoreFileName.h"

RFPImportHooks RFPFileNames::hooks()
{
    RFPImportHooks h;
    h.fileName = [](const QString &folder, const TMeasHeader &header, const std::array<bool, 8> &items) {
        StoreFileName::Items chosen{};
        // Copies only as many ticks as both arrays hold; any further items stay unticked.
        for (size_t i = 0; i < chosen.size() && i < items.size(); ++i) {
            chosen[i] = items[i];
        }
        return StoreFileName::MakeStoreFileName(folder, header, chosen, QString::fromLatin1(kPrefix));
    };
    return h;
}
