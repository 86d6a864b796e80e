// A measurement file as it may come from any card or disk: count, read the
// header plain and checked, read the whole file; what was read must match
// the file's own bytes and never go beyond them.
#include "FuzzSupport.h"

#include "orders/core/Unit_MakeFileForMMC.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static FuzzFolder folder;
    const QString path = folder.write(QStringLiteral("skmw0001.mwd"), data, size);
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const qint64 present = MFFM::CountMeasValues(path);
    if (present != (size < 512 ? 0 : qint64(size - 512) / 8)) {
        std::abort();
    }
    const Outcome<TMeasHeader> header = MFFM::readMeasHeader(path);
    if (header.ok() != (size >= 512) || (header && header->bytes() != bytes.left(512))) {
        std::abort();
    }
    const Outcome<TMeasHeader> checked = MFFM::readCheckedMeasHeader(path);
    if (checked && checked->version() != 1) {
        std::abort();
    }
    if (header) {
        // Every field accessor stays inside the header.
        for (int f = 0; f <= int(TMeasHeader::Text::Date); ++f) {
            (void)header->text(static_cast<TMeasHeader::Text>(f));
        }
    }
    TMeasFile file;
    const MFFM::ReadResult result = MFFM::ReadWholeMeasFile(path, file);
    if (result == MFFM::ReadResult::Ok) {
        const qint64 expected = qMin<qint64>(present, file.header.valueCount());
        if (file.values.size() != expected || present < 1) {
            std::abort();
        }
        for (qsizetype i = 0; i < file.values.size(); ++i) {
            if (file.values[i].toBytes() != bytes.mid(512 + 8 * i, 8)) {
                std::abort();
            }
        }
    }
    return 0;
}
