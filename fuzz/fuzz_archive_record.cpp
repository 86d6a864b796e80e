// Any bytes as a measurement file made into what the archive keeps of it,
// with the installed plan in the plan folder: the record is the bytes the
// reader took (its hash theirs), an unmeasured file keeps no level, every
// level is the level of a value of the file, the stored list reads back as
// it was written, the history finds each channel's levels again, and the
// search index takes whatever the record holds.
#include "FuzzSupport.h"

#include "archive/core/ArchiveRecord.h"
#include "archive/core/ArchiveSearchIndex.h"

#include <QCryptographicHash>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static FuzzProgramFolder folder;
    static const PlanShelf plans(folder.path() + QStringLiteral("Kanaleinteilung/"));
    const QString path = folder.write(QStringLiteral("Messdaten/skmw0001.mwd"), data, size);
    const Outcome<ArchiveRecord> record = ArchiveRecords::fromFile(path, plans);
    const Outcome<Measurement> read = MeasReader::read(path);
    FUZZ_CHECK(record.ok() == read.ok());
    if (!record) {
        FUZZ_CHECK(!record.failure().text.isEmpty());
        return 0;
    }
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    FUZZ_CHECK(record->content == bytes.left(record->content.size()));
    FUZZ_CHECK(record->content.size() == TMeasHeader::Size + read->values.size() * TMeasValue::Size);
    FUZZ_CHECK(record->sha256
               == QString::fromLatin1(QCryptographicHash::hash(record->content, QCryptographicHash::Sha256).toHex()));
    FUZZ_CHECK(record->measured == read->measured());
    if (!record->measured) {
        FUZZ_CHECK(record->levels.isEmpty());
    }
    QSet<std::int32_t> levelsOfValues;
    for (qsizetype i = 0; i < read->values.size(); ++i) {
        levelsOfValues.insert(read->levelTenths(i));
    }
    QStringList keys;
    for (const ArchiveLevel &l : record->levels) {
        FUZZ_CHECK(levelsOfValues.contains(l.levelTenths));
        keys << l.key();
    }
    const QByteArray stored = ArchiveRecords::encodeLevels(record->levels);
    FUZZ_CHECK(ArchiveRecords::decodeLevels(stored) == record->levels);
    const QVector<QVector<std::int32_t>> found = ArchiveRecords::levelsFor(stored, keys);
    for (qsizetype k = 0; k < keys.size(); ++k) {
        FUZZ_CHECK(!record->levels[k].isLevel() || found[k].contains(record->levels[k].levelTenths));
    }
    (void)ArchiveSearchIndex::columnsOf(record->name, record->street, record->town, record->firstName,
                                        record->lastName, record->levels);
    return 0;
}
