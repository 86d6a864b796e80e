/*
 * Wraps a tmpfs mounted over a QTemporaryDir, with m_mounted telling whether it is mounted now:
 * mount sets it, unmount clears it, remountReadOnly needs it, and the destructor detaches a volume
 * still mounted. When mount or a remount fails it returns false and puts a reason into *why, which
 * must not be null.
 */
#include "support/TmpfsCard.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

TmpfsCard::~TmpfsCard()
{
    if (m_mounted) {
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
}

bool TmpfsCard::mount(const char *size, QString *why)
{
    // Checked first so the reason names root instead of an errno text.
    if (::geteuid() != 0) {
        *why = QStringLiteral("mounting a tmpfs as a card needs root");
        return false;
    }
    if (!m_dir.isValid()) {
        *why = QStringLiteral("no temporary folder for the mount point");
        return false;
    }
    // For "256k" the options are "size=256k".
    const QByteArray options = QByteArray("size=") + size;
    if (::mount("lvxcard", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
        *why = QStringLiteral("mount -t tmpfs refused: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_mounted = true;
    return true;
}

bool TmpfsCard::remountReadOnly(QString *why)
{
    if (!m_mounted) {
        *why = QStringLiteral("nothing mounted to make read-only");
        return false;
    }
    if (::mount("lvxcard", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr)
        != 0) {
        *why = QStringLiteral("mount -o remount,ro refused: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

bool TmpfsCard::fillUpLeaving(qint64 leave) const
{
    QFile filler(root() + QStringLiteral("fueller.bin"));
    if (!filler.open(QIODevice::WriteOnly)) {
        return false;
    }
    const QByteArray block(4096, 'x');
    qint64 written = 0;
    for (;;) {
        const qint64 n = filler.write(block);
        // Flushing after each block makes a full volume show up at that block, so `written` counts
        // only blocks the volume took.
        if (n <= 0 || !filler.flush()) {
            break;
        }
        written += n;
    }
    filler.close();
    // With 262144 bytes written and leave 4096 the file is cut to 258048, freeing 4096 bytes; a
    // leave above written empties the file.
    return QFile::resize(filler.fileName(), std::max<qint64>(0, written - leave));
}

bool TmpfsCard::unmount()
{
    // Without MNT_DETACH this fails while the volume is busy; m_mounted then stays true, so the
    // destructor still detaches it.
    if (!m_mounted || ::umount2(QFile::encodeName(m_dir.path()).constData(), 0) != 0) {
        return false;
    }
    m_mounted = false;
    return true;
}
