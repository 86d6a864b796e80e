#pragma once

#include <QString>

#include <optional>
#include <sys/types.h>

// The volume an order writes to, taken when the order starts: the drive's
// root folder (its mount point) with the device and inode it had then. A
// card pulled or unmounted while the order runs leaves the bare mount folder
// behind on the system disk; files written there would never reach the
// meter, so the order asks before every file whether the root folder still
// lies on the same volume.
class CardVolume
{
public:
    // The volume `root` lies on now; nothing when the folder cannot be read.
    static std::optional<CardVolume> bind(const QString &root);

    // True while the root folder is still the one bound: same device, same
    // folder. False once the volume is unmounted or the folder is gone.
    bool stillThere() const;

    const QString &root() const { return m_root; }

private:
    CardVolume(QString root, dev_t device, ino_t inode);

    QString m_root;
    dev_t m_device;
    ino_t m_inode;
};
