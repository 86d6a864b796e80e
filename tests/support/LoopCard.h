#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// A card on a real block device: an ext2 image on a loop device, mounted
// over a temporary folder. What the device holds is read from the image with
// debugfs, past the mounted file system and its page cache: a file that is
// there with its bytes has reached the device, as it would have reached a
// card pulled at that moment. Mounting needs root and a loop device; `mount`
// says why when it cannot, so the test can skip with that reason.
class LoopCard
{
public:
    LoopCard() = default;
    ~LoopCard();
    LoopCard(const LoopCard &) = delete;
    LoopCard &operator=(const LoopCard &) = delete;

    // Makes an image of `kib` KiB with an empty ext2 file system and mounts it.
    bool mount(int kib, QString *why);

    QString path() const { return m_dir.path() + QStringLiteral("/mnt"); }
    // The mount point with a trailing "/": the root folder of its drive.
    QString root() const { return path() + QLatin1Char('/'); }

    // The files of the root folder as the device holds them: name → size.
    QMap<QString, qint64> filesOnDevice() const;
    // A file's bytes as the device holds them; nothing when it holds no such file.
    std::optional<QByteArray> onDevice(const QString &name) const;
    // The file's bytes as the mounted file system shows them.
    QByteArray mounted(const QString &name) const;

private:
    QString image() const { return m_dir.path() + QStringLiteral("/card.img"); }

    QTemporaryDir m_dir;
    bool m_mounted = false;
};
