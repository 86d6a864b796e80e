// A limit profile file as a user may bring it: it is read or refused with a
// message naming the file; what is read passes the save check and writes back
// to bytes that read to the same profile.
#include "FuzzSupport.h"

#include "limits/core/LimitProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static FuzzFolder folder;
    const QString path = folder.write(QStringLiteral("Profil.grw"), data, size);
    const Outcome<LimitProfile> read = LimitProfile::Read(path);
    if (!read) {
        if (!read.failure().text.contains(path)) {
            std::abort();
        }
        return 0;
    }
    for (const LimitRow &row : read->rows) {
        if (row.minTenths > row.maxTenths || row.minTenths < LimitProfile::kLowestTenths
            || row.maxTenths > LimitProfile::kHighestTenths) {
            std::abort();
        }
    }
    // Cells the file could not hold again (a character without a Windows-1252
    // byte in a UTF-8 file) are refused by the check; all else round-trips.
    if (!read->Check(path)) {
        return 0;
    }
    const Outcome<LimitProfile> again = LimitProfile::Parse(read->Format(), path);
    if (!again || again->rows != read->rows || again->title != read->title) {
        std::abort();
    }
    return 0;
}
