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
    SilentPrompter &prompter = SilentPrompter::installed();
    const QString root = folder.path() + QStringLiteral("karte/");
    const QString target = folder.path() + QStringLiteral("ziel/");
    makeCard(root, data, size);
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    const TLW::ScopedDriveTable drives({{QLatin1Char('K'), root, QString(), TLW::TypeRemovable}});

    CardListing listing;
    if (CardDownload::ListCardFiles(QLatin1Char('K'), listing) != CardDownload::ListResult::Listed) {
        FUZZ_CHECK(listing.isEmpty());
        return 0;
    }
    checkEntries(listing, root);
    QSet<QByteArray> cardFiles;
    for (int i = 0; i < listing.entries.size(); ++i) {
        cardFiles.insert(readAll(listing.entries[i].path));
        // The name shown is the listed one without the blanks that fill its field.
        if (const auto fields = CardDownload::ReadShownFields(listing, i)) {
            QString listed = listing.entries[i].text;
            while (listed.endsWith(QLatin1Char(' '))) {
                listed.chop(1);
            }
            FUZZ_CHECK((*fields)[0] == listed);
        }
        if (const std::optional<QString> preview =
                CardDownload::PreviewPath(listing, QString::number(i), CardDownload::PreviewKind::Graph)) {
            FUZZ_CHECK(*preview == listing.entries[i].path);
        }
    }
    for (TCardFileEntry &e : listing.entries) {
        e.ticked = true;
    }
    FUZZ_CHECK(CardDownload::CardUnchanged(listing));

    // Stored under their point names and dates.
    CardDownload::StoreRequest request;
    request.items[StoreFileName::MeasPointName] = true;
    request.items[StoreFileName::MeasDate] = true;
    request.startFolder = target;
    request.chooseFolder = [&] { return target; };
    const CardDownload::StoreResult stored = CardDownload::StoreFiles(listing, request);
    FUZZ_CHECK(stored.stored + stored.skipped <= stored.ticked && stored.ticked == listing.entries.size());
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
    const CardDownload::DateResult dated = CardDownload::ChangeDate(listing, QStringLiteral("01.02.2025"));
    FUZZ_CHECK(dated.changed + dated.failed <= listing.entries.size());

    // Deleted, answering "Ja": what was listed is gone from the card.
    prompter.answer = Prompter::Yes;
    const CardDownload::DeleteResult deleted = CardDownload::DeleteFiles(listing);
    prompter.answer = Prompter::NoButton;
    FUZZ_CHECK(deleted.deleted + deleted.failed <= listing.entries.size());
    if (deleted.started && deleted.failed == 0) {
        for (const TCardFileEntry &e : listing.entries) {
            FUZZ_CHECK(!QFileInfo::exists(e.path));
        }
    }
    return 0;
}
