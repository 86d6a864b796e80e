// The mount table as the drive list reads it, twice: before and after mounts
// came and went (the input's two tables are split by a line "----"), with
// one book of letters for the run. Two drives with one letter, a letter that
// moves to another mount point while both are there, "/" without "C", a
// root that is no absolute folder path or a type outside the known codes
// are findings.
#include "FuzzSupport.h"

#include "orders/core/Unit_Laufwerke.h"

#include <QSet>

namespace {

TLW::MountProbe probe()
{
    TLW::MountProbe p;
    p.isRemovableDevice = [](const QString &device) {
        return device.startsWith(QLatin1String("/dev/mmcblk")) || device.startsWith(QLatin1String("/dev/sd"));
    };
    p.isFolder = [](const QString &path) { return !path.contains(QLatin1String("gone")); };
    p.labelOf = [](const QString &device) { return device.section(QLatin1Char('/'), -1); };
    return p;
}

void checkDrives(const QVector<TLW::Drive> &drives)
{
    QSet<QChar> letters;
    QSet<QString> roots;
    bool removableDone = false;
    for (const TLW::Drive &d : drives) {
        FUZZ_CHECK(!letters.contains(d.letter) && d.letter >= QLatin1Char('C') && d.letter <= QLatin1Char('Z'));
        letters.insert(d.letter);
        FUZZ_CHECK(!roots.contains(d.root) && d.root.startsWith(QLatin1Char('/')) && d.root.endsWith(QLatin1Char('/')));
        roots.insert(d.root);
        FUZZ_CHECK((d.letter == QLatin1Char('C')) == (d.root == QLatin1String("/")));
        FUZZ_CHECK(d.type >= TLW::TypeUnknown && d.type <= TLW::TypeRamDisk);
        FUZZ_CHECK(!TLW::DriveTypeNameOf(d.type).isEmpty());
        // Card drives first.
        if (d.type != TLW::TypeRemovable) {
            removableDone = true;
        }
        FUZZ_CHECK(!(removableDone && d.type == TLW::TypeRemovable));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf(QLatin1String("\n----\n"));
    const QString before = split < 0 ? input : input.left(split + 1);
    const QString after = split < 0 ? input : input.mid(split + 6);

    TLW::LetterBook book;
    const QVector<TLW::Drive> first = TLW::DrivesFromMounts(before, probe(), &book);
    checkDrives(first);
    const QVector<TLW::Drive> second = TLW::DrivesFromMounts(after, probe(), &book);
    checkDrives(second);
    // A mount point listed both times keeps its letter.
    for (const TLW::Drive &a : first) {
        for (const TLW::Drive &b : second) {
            if (a.root == b.root) {
                FUZZ_CHECK(a.letter == b.letter);
            }
        }
    }
    // Without a book the letters are given afresh, in the same order.
    const QVector<TLW::Drive> fresh = TLW::DrivesFromMounts(before, probe());
    FUZZ_CHECK(fresh == first);
    return 0;
}
