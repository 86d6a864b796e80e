#include "download/TPageReloadGM.h"

#include "common/AppPaths.h"
#include "orders/core/Unit_Laufwerke.h"
#include "ui/CheckListBox.h"
#include "ui/DriveCombo.h"
#include "ui/Frame.h"
#include "ui/FrameRegistry.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

const QColor TPageReloadGM::kMeasuredColour(165, 254, 185);
const QColor TPageReloadGM::kNotMeasuredColour(254, 215, 133);

namespace {

[[maybe_unused]] const bool registered = FrameRegistry::addPage(
    QStringLiteral("tbReloadGM"), [](Frame &frame) { return new TPageReloadGM(frame); });

const char *const kPageName = "tbReloadGM";

void fill(QFrame *f, const QColor &colour)
{
    QPalette p = f->palette();
    p.setColor(QPalette::Window, colour);
    f->setPalette(p);
}

} // namespace

TPageReloadGM::TPageReloadGM(Frame &frame, QWidget *parent)
    : PageBase(QLatin1String(kPageName), QStringLiteral("Messwerte von MMC  Karte herunterladen"), parent),
      m_frame(frame)
{
    setupUi(this, body());
    samwStartDateiBox->setColourRule([this](int item) -> std::optional<CheckListBox::ItemColours> {
        if (item < 0 || item >= m_listing.entries.size()) {
            return std::nullopt;
        }
        return CheckListBox::ItemColours{m_listing.entries[item].measured ? kMeasuredColour : kNotMeasuredColour,
                                         QColor(Qt::black)};
    });
    connectUi();
}

void TPageReloadGM::connectUi()
{
    // Only a user's choice lists the card; refreshing the entries never does.
    connect(samwDriveCombo, &QComboBox::activated, this, [this] { samwDriveComboChange(); });
    connect(samwStartDateiBox, &QAbstractItemView::clicked, this, [this] { samwStartDateiBoxClick(); });
    connect(cbSAMWallMP, &QCheckBox::clicked, this, [this] { cbSAMWallMPClick(); });
    connect(samwBtnGraphVorschau, &QPushButton::clicked, this, [this] { samwBtnGraphVorschauClick(); });
    connect(samwBtnTabVorschau, &QPushButton::clicked, this, [this] { samwBtnTabVorschauClick(); });
    connect(samwBtnSpeichern, &QPushButton::clicked, this, [this] { samwBtnSpeichernClick(); });
    connect(samwBtnLoeschen, &QPushButton::clicked, this, [this] { samwBtnLoeschenClick(); });
    connect(samwChgDateBtn, &QPushButton::clicked, this, [this] { samwChgDateBtnClick(); });
}

void TPageReloadGM::pageShown()
{
    samwDriveCombo->refresh();
}

void TPageReloadGM::frameCreated()
{
    fill(samwShapeGM, kMeasuredColour);
    fill(samwShapeNotGM, kNotMeasuredColour);
}

void TPageReloadGM::openedFromMenu()
{
    samwChgDate->setDate(QDate::currentDate());
}

void TPageReloadGM::samwDriveComboChange()
{
    if (samwDriveCombo->currentIndex() < 0) {
        return;
    }
    listCard(TLW::LetterOf(samwDriveCombo->currentText()));
}

void TPageReloadGM::listCard(QChar letter)
{
    switch (CardDownload::ListCardFiles(letter, m_listing)) {
    case CardDownload::ListResult::Listed:
    case CardDownload::ListResult::Emptied:
        clearEdits();
        showListing();
        break;
    case CardDownload::ListResult::KeptPrevious:
        // The list still shows the card it was read from, and so does the box.
        if (!m_listing.isEmpty()) {
            for (int i = 0; i < samwDriveCombo->count(); ++i) {
                if (TLW::RootFolder(TLW::LetterOf(samwDriveCombo->itemText(i))) == m_listing.root) {
                    samwDriveCombo->setCurrentIndex(i);
                    break;
                }
            }
        }
        break;
    }
}

void TPageReloadGM::showListing()
{
    QStringList texts;
    for (const TCardFileEntry &e : std::as_const(m_listing.entries)) {
        texts << e.text;
    }
    samwStartDateiBox->setItems(texts);
    const QSignalBlocker block(cbSAMWallMP);
    cbSAMWallMP->setChecked(false);
}

void TPageReloadGM::clearEdits()
{
    for (QLineEdit *e : std::as_const(samwEdit)) {
        e->clear();
    }
}

void TPageReloadGM::showFields(int index)
{
    const auto fields = CardDownload::ReadShownFields(m_listing, index);
    if (!fields) {
        clearEdits();
        return;
    }
    samwEdit[0]->setText(QString::number(index));
    for (int i = 0; i < 10; ++i) {
        samwEdit[i + 1]->setText((*fields)[i]);
    }
}

void TPageReloadGM::samwStartDateiBoxClick()
{
    // The first selected entry in list order.
    for (int i = 0; i < samwStartDateiBox->count(); ++i) {
        if (samwStartDateiBox->item(i)->isSelected()) {
            showFields(i);
            return;
        }
    }
}

void TPageReloadGM::cbSAMWallMPClick()
{
    samwStartDateiBox->setAllChecked(cbSAMWallMP->isChecked());
}

void TPageReloadGM::takeTicks()
{
    const QVector<bool> marks = samwStartDateiBox->checkMarks();
    for (int i = 0; i < m_listing.entries.size(); ++i) {
        m_listing.entries[i].ticked = marks.value(i);
    }
}

void TPageReloadGM::preview(CardDownload::PreviewKind kind)
{
    const std::optional<QString> path = CardDownload::PreviewPath(m_listing, samwEdit[0]->text(), kind);
    if (!path) {
        return;
    }
    m_frame.openPreview(kind == CardDownload::PreviewKind::Graph ? Frame::WindowKind::Graph : Frame::WindowKind::Table,
                        *path, QLatin1String(kPageName));
}

void TPageReloadGM::samwBtnGraphVorschauClick()
{
    preview(CardDownload::PreviewKind::Graph);
}

void TPageReloadGM::samwBtnTabVorschauClick()
{
    preview(CardDownload::PreviewKind::Table);
}

void TPageReloadGM::setBusy(bool busy)
{
    content->setEnabled(!busy);
}

void TPageReloadGM::showProgress(int done, int total)
{
    samwLabelProgress->setText(QStringLiteral("Bearbeitet: %1 von %2 Dateien").arg(done).arg(total));
    samwLabelProgress->repaint();
}

void TPageReloadGM::samwBtnSpeichernClick()
{
    takeTicks();
    CardDownload::StoreRequest request;
    for (int i = 0; i < StoreFileName::ItemCount; ++i) {
        request.items[i] = samwCBdateiName[i]->isChecked();
    }
    request.startFolder = AppPaths::folder(AppPaths::kMeasData);
    request.progress = [this](int done, int total) { showProgress(done, total); };
    setBusy(true);
    const CardDownload::StoreResult result = CardDownload::StoreFiles(m_listing, request);
    setBusy(false);
    // What was written, not what was looked at.
    if (result.started) {
        samwLabelProgress->setText(CardDownload::StoredLabel(result.stored, result.ticked));
    }
}

void TPageReloadGM::samwBtnLoeschenClick()
{
    takeTicks();
    setBusy(true);
    const CardDownload::DeleteResult result = CardDownload::DeleteFiles(m_listing);
    setBusy(false);
    if (result.rewritten) {
        listCard(m_listing.letter);
    }
}

void TPageReloadGM::samwChgDateBtnClick()
{
    takeTicks();
    // The list neither draws nor reacts while the dates are written.
    samwChgDateBtn->setEnabled(false);
    setBusy(true);
    const CardDownload::DateResult result = CardDownload::ChangeDate(m_listing, samwChgDate->text());
    setBusy(false);
    samwChgDateBtn->setEnabled(true);
    if (result.started && !samwEdit[0]->text().isEmpty()) {
        showFields(samwEdit[0]->text().toInt());
    }
}
