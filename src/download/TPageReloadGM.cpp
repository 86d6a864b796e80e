/*
 * Drives the download page. The constructor builds the controls, gives the list a colour rule read
 * from m_listing and connects the handlers. listCard fills m_listing through CardListDialogs and
 * redraws the list. A click on an entry writes its index into the hidden samwEdit[0] and its
 * fields into samwEdit[1..10]; the previews and the date change read that index back. Storing,
 * deleting and re-dating each copy the check marks into m_listing first, lock the page while
 * CardDownload works synchronously, and then show the outcome.
 */
#include "download/TPageReloadGM.h"

#include "common/AppPaths.h"
#include "common/Prompter.h"
#include "download/CardListDialogs.h"
#include "download/StoreQuestions.h"
#include "orders/core/Unit_Laufwerke.h"
#include "ui/CheckListBox.h"
#include "ui/DriveCombo.h"
#include "ui/MainWindowServices.h"
#include "ui/MainWindowRegistry.h"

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

// The same colours fill the legend shapes in frameCreated, so the legend matches the list.
const QColor TPageReloadGM::kMeasuredColour(165, 254, 185);
const QColor TPageReloadGM::kNotMeasuredColour(254, 215, 133);

namespace {

// The page registers itself during static initialisation under the same name as kPageName, with a
// factory that builds it from the frame's services.
[[maybe_unused]] const bool registered = MainWindowRegistry::addPage(
    QStringLiteral("tbReloadGM"), [](MainWindowServices &frame) { return new TPageReloadGM(frame); });

const char *const kPageName = "tbReloadGM";

// Only the Window role is set. legendShape turned on auto-fill, so this colour becomes the frame's
// background.
void fill(QFrame *f, const QColor &colour)
{
    QPalette p = f->palette();
    p.setColor(QPalette::Window, colour);
    f->setPalette(p);
}

} // namespace

TPageReloadGM::TPageReloadGM(MainWindowServices &frame, QWidget *parent)
    : PageBase(QLatin1String(kPageName), QStringLiteral("Messwerte von MMC  Karte herunterladen"), parent),
      m_frame(frame)
{
    setupUi(this, body());
    // The rule reads m_listing whenever an item is drawn, so it follows the latest listing. An
    // item index with no entry gets no colours (nullopt).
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
    // The handler looks up the selection itself rather than using the clicked index.
    connect(samwStartDateiBox, &QAbstractItemView::clicked, this, [this] { samwStartDateiBoxClick(); });
    connect(cbSAMWallMP, &QCheckBox::clicked, this, [this] { cbSAMWallMPClick(); });
    connect(samwBtnGraphVorschau, &QPushButton::clicked, this, [this] { samwBtnGraphVorschauClick(); });
    connect(samwBtnTabVorschau, &QPushButton::clicked, this, [this] { samwBtnTabVorschauClick(); });
    connect(samwBtnSpeichern, &QPushButton::clicked, this, [this] { samwBtnSpeichernClick(); });
    connect(samwBtnLoeschen, &QPushButton::clicked, this, [this] { samwBtnLoeschenClick(); });
    connect(samwChgDateBtn, &QPushButton::clicked, this, [this] { samwChgDateBtnClick(); });
}

// The page starts on the drive the order page wrote to, else on the one
// card that holds an order, and lists it: the technician comes here for
// that card. A drive the user chose stays chosen until the next order.
void TPageReloadGM::pageShown()
{
    // The drives are refreshed before anything else so that the later choose() sees the drives
    // present now.
    samwDriveCombo->refresh();
    const QString orderRoot = m_frame.orderCardRoot();
    // Example: on the first showing m_startChosen is false, so a drive is chosen. On later
    // showings with an unchanged ordersStarted() the page returns here and keeps the user's drive.
    // Any change in that count chooses again.
    const bool newOrder = m_frame.ordersStarted() != m_ordersSeen;
    if (!newOrder && m_startChosen) {
        return;
    }
    m_startChosen = true;
    m_ordersSeen = m_frame.ordersStarted();
    // StartRoot gives the order page's drive if it is present, else the only removable drive
    // holding an order file, else an empty root. With an empty root, or when choose() fails,
    // nothing is listed.
    const QString root = CardDownload::StartRoot(TLW::Drives(), orderRoot);
    if (!root.isEmpty() && samwDriveCombo->choose(root)) {
        listCard(TLW::LetterOf(samwDriveCombo->currentText()));
    }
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
    // Index -1 means the combo has no current entry, for example when it is empty.
    if (samwDriveCombo->currentIndex() < 0) {
        return;
    }
    listCard(TLW::LetterOf(samwDriveCombo->currentText()));
}

void TPageReloadGM::listCard(QChar letter)
{
    // The result is not needed here. On failure ListCardFiles has already emptied m_listing for
    // this letter, so the list below empties too.
    CardListDialogs::ListCardFiles(letter, m_listing);
    // This also clears samwEdit[0], so after a relisting no entry counts as shown until the next
    // click.
    clearEdits();
    showListing();
}

void TPageReloadGM::showListing()
{
    QStringList texts;
    for (const TCardFileEntry &e : std::as_const(m_listing.entries)) {
        texts << e.text;
    }
    samwStartDateiBox->setItems(texts);
    // The box is unchecked for the new list with its signals blocked, so no handler connected to
    // them runs.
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
    // The header is read from the card again rather than from the listing. On failure every edit
    // is cleared, the index included, so a preview then refuses.
    const auto fields = CardDownload::shownFields(m_listing, index);
    if (!fields) {
        Prompter::instance().showMessage(fields.failure().text);
        clearEdits();
        return;
    }
    // The entry index is kept as text in the hidden edit; preview and samwChgDateBtnClick parse it
    // back.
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
    // marks.value(i) returns false for indices past the end of the marks, so an entry without a
    // mark counts as unticked. CardDownload reads only entry.ticked, which is why each action
    // calls this first.
    const QVector<bool> marks = samwStartDateiBox->checkMarks();
    for (int i = 0; i < m_listing.entries.size(); ++i) {
        m_listing.entries[i].ticked = marks.value(i);
    }
}

void TPageReloadGM::preview(CardDownload::PreviewKind kind)
{
    // An empty or cleared index fails to parse, and previewPath then returns the message for the
    // kind asked for.
    const Outcome<QString> path = CardDownload::previewPath(m_listing, samwEdit[0]->text(), kind);
    if (!path) {
        Prompter::instance().showMessage(path.failure().text);
        return;
    }
    m_frame.openPreview(kind == CardDownload::PreviewKind::Graph ? MainWindowServices::WindowKind::Graph : MainWindowServices::WindowKind::Table,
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
    // Disabling `content` locks everything below the title, the buttons and the list included.
    content->setEnabled(!busy);
}

void TPageReloadGM::showProgress(int done, int total)
{
    samwLabelProgress->setText(QStringLiteral("Bearbeitet: %1 von %2 Dateien").arg(done).arg(total));
    // The run happens inside the click handler without returning to the event loop, so the label
    // is painted at once; a deferred update would appear only after the run.
    samwLabelProgress->repaint();
}

namespace {

// A store run on the page: the overwrite question and the messages of files
// not stored as they come, the progress in the label.
class PageStoreDecisions : public CardDownload::StoreDecisions
{
public:
    explicit PageStoreDecisions(std::function<void(int, int)> progress) : m_progress(std::move(progress)) {}
    bool replaceExisting(const QString &target) override { return StoreQuestions::AskOverwrite(target); }
    void progress(int done, int total) override { m_progress(done, total); }
    void notStored(const Failure &why) override { Prompter::instance().showMessage(why.text); }

private:
    std::function<void(int, int)> m_progress;
};

} // namespace

void TPageReloadGM::samwBtnSpeichernClick()
{
    // Index i of request.items is checkbox i of "Dateinamen vergeben nach".
    takeTicks();
    Prompter &prompter = Prompter::instance();
    CardDownload::StoreRequest request;
    for (int i = 0; i < StoreFileName::ItemCount; ++i) {
        request.items[i] = samwCBdateiName[i]->isChecked();
    }
    // The check comes before the folder dialog, so a run that would be refused asks for no folder.
    // storeFiles checks again itself.
    if (const Status checked = CardDownload::checkStore(m_listing, request.items); !checked) {
        prompter.showMessage(checked.failure().text);
        return;
    }
    request.folder = prompter.chooseTargetFolder(QStringLiteral("Zielordner für die Messdateien"),
                                                 AppPaths::folder(AppPaths::kMeasData));
    // An empty folder ends the handler without storing anything.
    if (request.folder.isEmpty()) {
        return;
    }
    PageStoreDecisions decisions([this](int done, int total) { showProgress(done, total); });
    // The page stays locked until the run has said how it ended.
    setBusy(true);
    const Outcome<CardDownload::StoreResult> result = CardDownload::storeFiles(m_listing, request, decisions);
    if (!result) {
        prompter.showMessage(result.failure().text);
    } else {
        // A stop message replaces the summary; otherwise StoreEndMessage gives either success or
        // the list of files not stored.
        prompter.showMessage(result->stop ? result->stop->text : CardDownload::StoreEndMessage(*result));
    }
    setBusy(false);
    // What was written, not what was looked at.
    if (result) {
        // Only a successful run replaces the progress text with the stored-of-ticked count.
        samwLabelProgress->setText(CardDownload::StoredLabel(result->stored, result->ticked));
        // The stored files go into the archive; it never undoes the storing.
        emit m_frame.measFilesWritten(result->storedPaths);
    }
}

void TPageReloadGM::samwBtnLoeschenClick()
{
    takeTicks();
    Prompter &prompter = Prompter::instance();
    // Nothing to delete is said before a question that would count nothing.
    if (const Status checked = CardDownload::checkTicked(m_listing); !checked) {
        prompter.showMessage(checked.failure().text);
        return;
    }
    // Enter must not delete: "Nein" is the default.
    if (prompter.ask(CardDownload::DeleteQuestion(m_listing.tickedCount(), int(m_listing.entries.size())),
                     QStringLiteral("ACHTUNG"), Prompter::Yes | Prompter::No, Prompter::Icon::Question, Prompter::No)
        != Prompter::Yes) {
        return;
    }
    // deleteFiles checks again that the card is unchanged and stops at the first failure that
    // leaves the card unreachable.
    setBusy(true);
    const Outcome<CardDownload::DeleteResult> result = CardDownload::deleteFiles(m_listing);
    if (!result) {
        prompter.showMessage(result.failure().text);
    } else if (result->stop) {
        prompter.showMessage(result->stop->text);
    } else {
        if (result->orderFileNotWritten) {
            prompter.warning(result->orderFileNotWritten->text);
        }
        if (result->notDeleted) {
            prompter.showMessage(result->notDeleted->text);
        }
    }
    setBusy(false);
    // Only a rewritten order file relists the card. When nothing was deleted or the rewrite
    // failed, m_listing stays as it was read.
    if (result && result->rewritten) {
        listCard(m_listing.letter);
    }
}

void TPageReloadGM::samwChgDateBtnClick()
{
    takeTicks();
    Prompter &prompter = Prompter::instance();
    // The list neither draws nor reacts while the dates are written.
    samwChgDateBtn->setEnabled(false);
    setBusy(true);
    // The text is the date edit's display text; DateBytes trims or pads it to the header's date
    // width.
    const Outcome<CardDownload::DateResult> result = CardDownload::changeDate(m_listing, samwChgDate->text());
    if (!result) {
        prompter.showMessage(result.failure().text);
    } else if (result->stop) {
        prompter.showMessage(result->stop->text);
    } else if (result->notChanged) {
        prompter.showMessage(result->notChanged->text);
    }
    setBusy(false);
    samwChgDateBtn->setEnabled(true);
    // The entry shown, if any, is read again so its fields show the new date.
    if (result && !samwEdit[0]->text().isEmpty()) {
        showFields(samwEdit[0]->text().toInt());
    }
}
