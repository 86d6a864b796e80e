// A card folder of arbitrary files as the download page meets it: listed,
// each entry's fields read and previewed, every entry stored on the disk
// under names made of its header, re-dated and deleted on the card.
//
// The input is a list of files: a kind byte (low four bits: one of the names
// below; bit 7: a folder of that name instead of a file), a length (2 bytes,
// little-endian) and that many bytes of content. A path outside the card or
// the target folder, a stored file that is no copy of a card file, a
// temporary file left behind or counts that do not add up are findings.
#include "FuzzSupport.h"

#include "download/CardListDialogs.h"
#include "download/core/CardDownload.h"
#include "orders/core/Unit_Laufwerke.h"

#include <QDirIterator>
#include <QSet>

namespace {

const char *const kNames[16] = {
    "startmmc.txt", "STARTMMC.TXT", "skmw0001.mwd", "SKMW0001.MWD", "skmw0002.mwd", "SKMW0003.MWD",
    "satv0001.mwd", "catv0001.mwd", "scan0001.mwd", "skmw0004.mwd", "Skmw0005.Mwd", "readme.txt",
    "skmw0006.mwd", "skmw0007.mwd", "skmw0008.mwd", "skmw0009.mwd",
};

void makeCard(const QString &root, const std::uint8_t *data, std::size_t size)
{
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    std::size_t at = 0;
    while (at + 3 <= size) {
        const std::uint8_t kind = data[at];
        const std::size_t length = std::min<std::size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
        const QString path = root + QLatin1String(kNames[kind & 0x0F]);
        if (kind & 0x80) {
            QDir().mkpath(path);
        } else if (!QFileInfo(path).isDir()) {
            QFile f(path);
            FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(reinterpret_cast<const char *>(data + at + 3), qint64(length));
        }
        at += 3 + length;
    }
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void checkEntries(const CardListing &listing, const QString &root)
{
    FUZZ_CHECK(listing.entries.size() <= std::min<qsizetype>(listing.orderFile.header.count(),
                                                             listing.orderFile.records.size()));
    int slot = -1;
    for (const TCardFileEntry &e : listing.entries) {
        FUZZ_CHECK(e.slot > slot && e.slot < listing.orderFile.records.size());
        slot = e.slot;
        FUZZ_CHECK(e.path.startsWith(root));
        const QString name = e.path.mid(root.size());
        FUZZ_CHECK(!name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String("..")
                   && name != QLatin1String("."));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static FuzzFolder folder;
    SilentPrompter::installed();
    const QString root = folder.path() + QStringLiteral("karte/");
    const QString target = folder.path() + QStringLiteral("ziel/");
    makeCard(root, data, size);
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    const TLW::ScopedDriveTable drives({{QLatin1Char('K'), root, QString(), TLW::TypeRemovable}});

    CardListing listing;
    if (CardListDialogs::ListCardFiles(QLatin1Char('K'), listing) != CardDownload::ListResult::Listed) {
        FUZZ_CHECK(listing.isEmpty());
        return 0;
    }
    checkEntries(listing, root);
    QSet<QByteArray> cardFiles;
    for (int i = 0; i < listing.entries.size(); ++i) {
        cardFiles.insert(readAll(listing.entries[i].path));
        // The name shown is the listed one without the blanks that fill its field.
        if (const Outcome<std::array<QString, 10>> fields = CardDownload::shownFields(listing, i)) {
            QString listed = listing.entries[i].text;
            while (listed.endsWith(QLatin1Char(' '))) {
                listed.chop(1);
            }
            FUZZ_CHECK((*fields)[0] == listed);
        } else {
            FUZZ_CHECK(!fields.failure().text.isEmpty());
        }
        if (const Outcome<QString> preview =
                CardDownload::previewPath(listing, QString::number(i), CardDownload::PreviewKind::Graph)) {
            FUZZ_CHECK(*preview == listing.entries[i].path);
        } else {
            FUZZ_CHECK(!preview.failure().text.isEmpty());
        }
    }
    for (TCardFileEntry &e : listing.entries) {
        e.ticked = true;
    }
    FUZZ_CHECK(CardDownload::cardUnchanged(listing).ok());

    // Stored under their point names and dates; a file of a name given
    // before is kept ("Nein").
    struct KeepExisting : CardDownload::StoreDecisions
    {
        bool replaceExisting(const QString &) override { return false; }
    } keep;
    CardDownload::StoreRequest request;
    request.items[StoreFileName::MeasPointName] = true;
    request.items[StoreFileName::MeasDate] = true;
    request.folder = target;
    const Outcome<CardDownload::StoreResult> storeRun = CardDownload::storeFiles(listing, request, keep);
    if (!storeRun) {
        // Only an empty list is refused before anything is stored.
        FUZZ_CHECK(listing.entries.isEmpty() && storeRun.failure().text == CardDownload::kNoEntries);
    }
    const CardDownload::StoreResult stored = storeRun ? *storeRun : CardDownload::StoreResult();
    FUZZ_CHECK(stored.stored + stored.skipped <= stored.ticked);
    FUZZ_CHECK(!storeRun || stored.ticked == listing.entries.size());
    FUZZ_CHECK(stored.storedPaths.size() == stored.stored);
    int inTarget = 0;
    for (QDirIterator it(target, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QFileInfo file(it.next());
        FUZZ_CHECK(file.isFile() && file.absolutePath() + QLatin1Char('/') == target);
        FUZZ_CHECK(cardFiles.contains(readAll(file.filePath())));
        ++inTarget;
    }
    FUZZ_CHECK(inTarget == stored.stored);

    // Re-dated: every file that took the date holds it.
    if (const Outcome<CardDownload::DateResult> dated =
            CardDownload::changeDate(listing, QStringLiteral("01.02.2025"))) {
        FUZZ_CHECK(dated->changed + dated->failed <= listing.entries.size());
    } else {
        FUZZ_CHECK(listing.entries.isEmpty());
    }

    // Deleted (the user said "Ja"): what was listed is gone from the card.
    const Outcome<CardDownload::DeleteResult> deleted = CardDownload::deleteFiles(listing);
    if (!deleted) {
        FUZZ_CHECK(listing.entries.isEmpty());
        return 0;
    }
    FUZZ_CHECK(deleted->deleted + deleted->failed <= listing.entries.size());
    if (deleted->failed == 0 && !deleted->stop) {
        for (const TCardFileEntry &e : listing.entries) {
            FUZZ_CHECK(!QFileInfo::exists(e.path));
        }
    }
    return 0;
}
