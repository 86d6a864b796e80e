#pragma once

#include <QString>
#include <QTemporaryDir>

// A real card for the tests: a size-limited tmpfs mounted over a temporary
// folder. Mounting needs root; `mount` says why when it cannot, so the test
// can skip with that reason. Unmounted (lazily) at the end when still mounted.
class TmpfsCard
{
public:
    TmpfsCard() = default;
    ~TmpfsCard();
    TmpfsCard(const TmpfsCard &) = delete;
    TmpfsCard &operator=(const TmpfsCard &) = delete;

    // Mounts a tmpfs of `size` (mount's notation: "256k", "225280"); false
    // with the reason in `why` when it cannot.
    bool mount(const char *size, QString *why);
    // Makes the mounted volume read-only, as a locked card or a read-only
    // share is; false with the reason in `why` when it cannot.
    bool remountReadOnly(QString *why);
    // Fills the volume up with the file "fueller.bin" but for `leave` bytes,
    // as a disk is full; false when the file cannot be written.
    bool fillUpLeaving(qint64 leave) const;
    // Unmounts as a user pulling the card would: the bare folder stays.
    bool unmount();

    QString path() const { return m_dir.path(); }
    // The mount point with a trailing "/": the root folder of its drive.
    QString root() const { return m_dir.path() + QLatin1Char('/'); }
    bool mounted() const { return m_mounted; }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
