#include "orders/core/CardVolume.h"

#include <QFile>

#include <sys/stat.h>

namespace {

std::optional<struct stat> statFolder(const QString &path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return std::nullopt;
    }
    return st;
}

} // namespace

CardVolume::CardVolume(QString root, dev_t device, ino_t inode)
    : m_root(std::move(root)), m_device(device), m_inode(inode)
{
}

std::optional<CardVolume> CardVolume::bind(const QString &root)
{
    const std::optional<struct stat> st = statFolder(root);
    if (!st) {
        return std::nullopt;
    }
    return CardVolume(root, st->st_dev, st->st_ino);
}

bool CardVolume::stillThere() const
{
    // After an unmount the mount point is a folder of the file system below,
    // with another device number; a folder made anew in place of the root
    // has another inode.
    const std::optional<struct stat> st = statFolder(m_root);
    return st && st->st_dev == m_device && st->st_ino == m_inode;
}
