#pragma once

#include <QVector>

class CheckListBox;
class DriveCombo;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The controls of the page "Messwerte von MMC  Karte herunterladen", made and
// laid out by setupUi, in a scrolling area: on the left the drive, the card's
// files and the legend of their colours; on the right the fields of the file
// clicked, the previews, the naming of stored files, storing and deleting,
// the progress and the new date.
struct ReloadGMUi
{
    // Builds the controls into `page` (below its title, in `body`).
    void setupUi(QWidget *page, QVBoxLayout *body);

    // All of the page below its title, locked while a run works on the card.
    QWidget *content = nullptr;
    DriveCombo *samwDriveCombo = nullptr;
    CheckListBox *samwStartDateiBox = nullptr;
    QCheckBox *cbSAMWallMP = nullptr;
    QFrame *samwShapeGM = nullptr;
    QFrame *samwShapeNotGM = nullptr;
    QVector<QLineEdit *> samwEdit; // samwEdit0 .. samwEdit10
    QPushButton *samwBtnGraphVorschau = nullptr;
    QPushButton *samwBtnTabVorschau = nullptr;
    QVector<QCheckBox *> samwCBdateiName; // the eight items of "Dateinamen vergeben nach"
    QPushButton *samwBtnSpeichern = nullptr;
    QPushButton *samwBtnLoeschen = nullptr;
    QLabel *samwLabelProgress = nullptr;
    QDateEdit *samwChgDate = nullptr;
    QPushButton *samwChgDateBtn = nullptr;

private:
    void buildListSide(QWidget *parent);
    void buildDetailSide(QWidget *parent);
};
