#pragma once

#include <QComboBox>

class QSocketNotifier;

// The drive choice box of the card pages: one entry per drive ("E: [label]"),
// filled anew when the system's mount table changes, so that a card put in
// while the page is shown appears by itself. The chosen drive stays chosen
// while it is mounted; when it goes, the box shows no choice rather than
// another drive, and it is chosen again when it comes back.
class DriveCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit DriveCombo(QWidget *parent = nullptr);
    ~DriveCombo() override;

    // Fills the entries from the drive table. The first fill prefers a card
    // drive (removable) when there is one.
    void refresh();
    // The mount point of the chosen drive; empty when none is chosen.
    QString chosenRoot() const { return m_chosenRoot; }
    // Chooses the drive mounted at `root`; false when the box has none.
    bool choose(const QString &root);

signals:
    // The entries were filled anew.
    void drivesChanged();

private:
    void remember();
    void watchMounts();

    QString m_chosenRoot;
    bool m_filled = false;
    bool m_filling = false;
    int m_mountsFd = -1;
    QSocketNotifier *m_mountsWatch = nullptr;
};
