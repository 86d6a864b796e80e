// The card's order file as it may come from any card: read it, turn every
// slot into a card path, write it back. A path outside the card's root is a
// finding.
#include "FuzzSupport.h"

#include "orders/core/Unit_MakeFileForMMC.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static FuzzFolder folder;
    const QString path = folder.write(QStringLiteral("startmmc.txt"), data, size);
    const Outcome<TOrderFile> order = MFFM::readOrderFile(path);
    if (!order) {
        return 0;
    }
    if (order->records.size() != qMin<qsizetype>(qsizetype(size - 16) / 16, MFFM::kMaxReadSlots)) {
        std::abort();
    }
    const QString root = folder.path() + QStringLiteral("card/");
    for (const TOrderFileRecord &slot : order->records) {
        const QString cardPath = MFFM::CardFilePath(root, slot);
        if (cardPath.isEmpty()) {
            continue;
        }
        const QString name = cardPath.mid(root.size());
        if (!cardPath.startsWith(root) || name.isEmpty() || name.contains(QLatin1Char('/'))
            || name.contains(QLatin1String("..")) || name.contains(QChar(0))) {
            std::abort();
        }
    }
    static const MFFM::ScopedFreeSpaceSource roomEnough([](const QString &) { return qint64(1) << 40; });
    if (!MFFM::writeOrderFile(folder.path() + QStringLiteral("copy.txt"), *order)) {
        std::abort();
    }
    const Outcome<TOrderFile> again = MFFM::readOrderFile(folder.path() + QStringLiteral("copy.txt"));
    if (!again || again->header != order->header || again->records != order->records) {
        std::abort();
    }
    return 0;
}
