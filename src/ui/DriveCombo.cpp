/*
 * Keeps a box of drive entries in step with the system's mounts. A notifier on /proc/self/mounts
 * calls refresh() on each change, and refresh() rebuilds the entries from TLW's tables and picks
 * the row to show. remember() records the chosen drive's mount point whenever the index changes.
 * While m_filling is set, refresh()'s own clear and refill cannot overwrite that record, so a
 * drive that goes away is picked again once it is back.
 */
#include "ui/DriveCombo.h"

#include "orders/core/Unit_Laufwerke.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

DriveCombo::DriveCombo(QWidget *parent)
    : QComboBox(parent)
{
    setMinimumContentsLength(16);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { remember(); });
    watchMounts();
}

DriveCombo::~DriveCombo()
{
    delete m_mountsWatch;
    if (m_mountsFd >= 0) {
        ::close(m_mountsFd);
    }
}

void DriveCombo::watchMounts()
{
    // The kernel marks /proc/self/mounts as exceptional (POLLPRI) whenever a
    // volume is mounted or unmounted.
    m_mountsFd = ::open("/proc/self/mounts", O_RDONLY | O_CLOEXEC);
    // Without the file nothing is watched, and the box changes only when refresh() is called.
    if (m_mountsFd < 0) {
        return;
    }
    m_mountsWatch = new QSocketNotifier(m_mountsFd, QSocketNotifier::Exception);
    connect(m_mountsWatch, &QSocketNotifier::activated, this, [this] {
        // Read to the end, so that the next change is reported again.
        ::lseek(m_mountsFd, 0, SEEK_SET);
        char buf[4096];
        // Draining the file is what arms the notifier again; the text itself is not used, because
        // refresh() reads the drive tables anew.
        while (::read(m_mountsFd, buf, sizeof buf) > 0) {
        }
        refresh();
    });
}

void DriveCombo::remember()
{
    if (m_filling) {
        return;
    }
    // With no current row (-1) the record is cleared, so an empty chosenRoot means that nothing is
    // chosen.
    m_chosenRoot = currentIndex() >= 0 ? TLW::RootFolder(TLW::LetterOf(currentText())) : QString();
}

bool DriveCombo::choose(const QString &root)
{
    for (int i = 0; i < count(); ++i) {
        if (TLW::RootFolder(TLW::LetterOf(itemText(i))) == root) {
            setCurrentIndex(i);
            m_chosenRoot = root;
            return true;
        }
    }
    return false;
}

void DriveCombo::refresh()
{
    const QVector<TLW::Drive> drives = TLW::Drives();
    const QStringList entries = TLW::DriveEntries();
    // -1 leaves the box without a choice, as when the remembered drive is not mounted.
    int choose = -1;
    if (!m_filled) {
        // Prefer a card drive when there is one.
        choose = entries.isEmpty() ? -1 : 0;
        // Drives and entries are used as parallel lists: row i of one is taken to be the same
        // drive as row i of the other.
        for (int i = 0; i < drives.size() && i < entries.size(); ++i) {
            if (drives[i].type == TLW::TypeRemovable) {
                choose = i;
                break;
            }
        }
    } else if (!m_chosenRoot.isEmpty()) {
        for (int i = 0; i < drives.size() && i < entries.size(); ++i) {
            if (drives[i].root == m_chosenRoot) {
                choose = i;
                break;
            }
        }
    }
    QStringList shown;
    for (int i = 0; i < count(); ++i) {
        shown << itemText(i);
    }
    // Compared before clearing, so drivesChanged is emitted only when the texts or the chosen row
    // differ from what was shown.
    const bool changed = entries != shown || choose != currentIndex();
    m_filling = true;
    clear();
    addItems(entries);
    setCurrentIndex(choose);
    m_filling = false;
    // On the first fill no choice has been recorded yet, and remember() was blocked by m_filling
    // above, so the preferred drive is recorded here.
    if (!m_filled) {
        m_filled = true;
        remember();
    }
    if (changed) {
        emit drivesChanged();
    }
}
