#include "download/TPageReloadGM.h"

#include "common/AppPaths.h"
#include "common/Prompter.h"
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

QPushButton *button(const char *name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// A legend shape: a small rectangle in one of the list's colours.
QFrame *shape(const char *name, QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::Box);
    f->setFixedSize(28, 16);
    f->setAutoFillBackground(true);
    return f;
}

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
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_content = new QWidget(scroll);
    auto *columns = new QHBoxLayout(m_content);
    scroll->setWidget(m_content);
    body()->addWidget(scroll);

    auto *left = new QWidget(m_content);
    auto *right = new QWidget(m_content);
    buildListSide(left);
    buildDetailSide(right);
    columns->addWidget(left, 2);
    columns->addWidget(right, 3);
}

void TPageReloadGM::buildListSide(QWidget *parent)
{
    auto *v = new QVBoxLayout(parent);
    v->setContentsMargins(0, 0, 0, 0);
    auto *driveLabel = new QLabel(QStringLiteral("MMC-Card Laufwerk auswählen:"), parent);
    samwDriveCombo = new DriveCombo(parent);
    samwDriveCombo->setObjectName(QStringLiteral("samwDriveCombo"));
    driveLabel->setBuddy(samwDriveCombo);
    v->addWidget(driveLabel);
    v->addWidget(samwDriveCombo);
    // Only a user's choice lists the card; refreshing the entries never does.
    connect(samwDriveCombo, &QComboBox::activated, this, [this] { samwDriveComboChange(); });

    samwStartDateiBox = new CheckListBox(parent);
    samwStartDateiBox->setObjectName(QStringLiteral("samwStartDateiBox"));
    samwStartDateiBox->setMinimumWidth(220);
    samwStartDateiBox->setColourRule([this](int item) -> std::optional<CheckListBox::ItemColours> {
        if (item < 0 || item >= m_listing.entries.size()) {
            return std::nullopt;
        }
        return CheckListBox::ItemColours{m_listing.entries[item].measured ? kMeasuredColour : kNotMeasuredColour,
                                         QColor(Qt::black)};
    });
    connect(samwStartDateiBox, &QAbstractItemView::clicked, this, [this] { samwStartDateiBoxClick(); });
    v->addWidget(samwStartDateiBox, 1);

    cbSAMWallMP = new QCheckBox(QStringLiteral("Alle wählen"), parent);
    cbSAMWallMP->setObjectName(QStringLiteral("cbSAMWallMP"));
    connect(cbSAMWallMP, &QCheckBox::clicked, this, [this] { cbSAMWallMPClick(); });
    v->addWidget(cbSAMWallMP);

    const struct
    {
        const char *name;
        const char *text;
        QFrame **shape;
    } legend[] = {
        {"samwShapeGM", "Messpunkt wurde gemessen", &samwShapeGM},
        {"samwShapeNotGM", "Messpunkt wurde noch nicht gemessen", &samwShapeNotGM},
    };
    for (const auto &l : legend) {
        auto *row = new QHBoxLayout;
        *l.shape = shape(l.name, parent);
        row->addWidget(*l.shape);
        row->addWidget(new QLabel(QString::fromUtf8(l.text), parent), 1);
        v->addLayout(row);
    }
}

void TPageReloadGM::buildDetailSide(QWidget *parent)
{
    auto *v = new QVBoxLayout(parent);
    v->setContentsMargins(0, 0, 0, 0);

    auto *fields = new QGroupBox(QStringLiteral("Messpunkt"), parent);
    auto *grid = new QGridLayout(fields);
    // Label of samwEdit1 .. samwEdit10, and the widest text each holds.
    const struct
    {
        const char *label;
        int chars;
    } rows[] = {
        {"Messpunktname", 20}, {"Datum:", 10}, {"Bearbeiter:  Vorname", 30}, {"Nachame", 30},
        {"Strasse", 30},       {"Nr.", 5},    {"Wohng. Nr.:", 5},          {"PLZ:", 5},
        {"Ort", 30},           {"Bemerkungen", 40},
    };
    auto *edit0 = new QLineEdit(fields);
    edit0->setObjectName(QStringLiteral("samwEdit0"));
    edit0->setReadOnly(true);
    edit0->hide(); // holds the position of the entry shown
    samwEdit << edit0;
    for (int i = 0; i < 10; ++i) {
        auto *label = new QLabel(QString::fromUtf8(rows[i].label), fields);
        auto *edit = new QLineEdit(fields);
        edit->setObjectName(QStringLiteral("samwEdit%1").arg(i + 1));
        edit->setReadOnly(true);
        edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * (qMin(rows[i].chars, 30) + 2));
        label->setBuddy(edit);
        grid->addWidget(label, i, 0);
        grid->addWidget(edit, i, 1);
        samwEdit << edit;
    }
    grid->setColumnStretch(1, 1);
    v->addWidget(fields);

    auto *previews = new QHBoxLayout;
    samwBtnGraphVorschau = button("samwBtnGraphVorschau", QStringLiteral("Graphische Vorschau"), parent);
    samwBtnTabVorschau = button("samwBtnTabVorschau", QStringLiteral("Tabellarische Vorschau"), parent);
    previews->addWidget(samwBtnGraphVorschau);
    previews->addWidget(samwBtnTabVorschau);
    v->addLayout(previews);
    connect(samwBtnGraphVorschau, &QPushButton::clicked, this, [this] { samwBtnGraphVorschauClick(); });
    connect(samwBtnTabVorschau, &QPushButton::clicked, this, [this] { samwBtnTabVorschauClick(); });

    auto *names = new QGroupBox(QStringLiteral("Dateinamen vergeben nach"), parent);
    names->setObjectName(QStringLiteral("samwCBdateiName"));
    auto *namesGrid = new QGridLayout(names);
    const char *items[StoreFileName::ItemCount] = {"Messpunktnamen", "Messdatum",    "Bearbeiter (Nachname)",
                                                   "Strasse",        "Hausnummer",   "Etagennummer",
                                                   "Postleitzahl",   "Ortschaft"};
    // Two columns, filled top to bottom.
    const int perColumn = (StoreFileName::ItemCount + 1) / 2;
    for (int i = 0; i < StoreFileName::ItemCount; ++i) {
        auto *c = new QCheckBox(QString::fromUtf8(items[i]), names);
        c->setObjectName(QStringLiteral("samwCBdateiNameItem%1").arg(i));
        namesGrid->addWidget(c, i % perColumn, i / perColumn);
        samwCBdateiName << c;
    }
    v->addWidget(names);

    auto *store = new QHBoxLayout;
    samwBtnSpeichern = button("samwBtnSpeichern", QStringLiteral("Auf der Festplatte speichern"), parent);
    samwBtnLoeschen = button("samwBtnLoeschen", QStringLiteral("Auf MMC-Card Löschen"), parent);
    store->addWidget(samwBtnSpeichern);
    store->addWidget(samwBtnLoeschen);
    v->addLayout(store);
    connect(samwBtnSpeichern, &QPushButton::clicked, this, [this] { samwBtnSpeichernClick(); });
    connect(samwBtnLoeschen, &QPushButton::clicked, this, [this] { samwBtnLoeschenClick(); });
    samwLabelProgress = new QLabel(parent);
    samwLabelProgress->setObjectName(QStringLiteral("samwLabelProgress"));
    v->addWidget(samwLabelProgress);

    auto *date = new QGroupBox(QStringLiteral("Datum aendern"), parent);
    auto *dateRow = new QHBoxLayout(date);
    samwChgDate = new QDateEdit(QDate::currentDate(), date);
    samwChgDate->setObjectName(QStringLiteral("samwChgDate"));
    samwChgDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    samwChgDate->setCalendarPopup(true);
    samwChgDateBtn = button("samwChgDateBtn", QStringLiteral("OK"), date);
    dateRow->addWidget(samwChgDate);
    dateRow->addWidget(samwChgDateBtn);
    dateRow->addStretch(1);
    connect(samwChgDateBtn, &QPushButton::clicked, this, [this] { samwChgDateBtnClick(); });
    v->addWidget(date);
    v->addStretch(1);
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
    const auto fields = CardDownload::shownFields(m_listing, index);
    if (!fields) {
        Prompter::instance().showMessage(fields.failure().text);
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
    const Outcome<QString> path = CardDownload::previewPath(m_listing, samwEdit[0]->text(), kind);
    if (!path) {
        Prompter::instance().showMessage(path.failure().text);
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
    m_content->setEnabled(!busy);
}

void TPageReloadGM::showProgress(int done, int total)
{
    samwLabelProgress->setText(QStringLiteral("Bearbeitet: %1 von %2 Dateien").arg(done).arg(total));
    samwLabelProgress->repaint();
}

namespace {

// A store run on the page: the overwrite question and the messages of files
// not stored as they come, the progress in the label.
class PageStoreDecisions : public CardDownload::StoreDecisions
{
public:
    explicit PageStoreDecisions(std::function<void(int, int)> progress) : m_progress(std::move(progress)) {}
    bool replaceExisting(const QString &target) override { return StoreFileName::AskOverwrite(target); }
    void progress(int done, int total) override { m_progress(done, total); }
    void notStored(const Failure &why) override { Prompter::instance().showMessage(why.text); }

private:
    std::function<void(int, int)> m_progress;
};

} // namespace

void TPageReloadGM::samwBtnSpeichernClick()
{
    takeTicks();
    Prompter &prompter = Prompter::instance();
    CardDownload::StoreRequest request;
    for (int i = 0; i < StoreFileName::ItemCount; ++i) {
        request.items[i] = samwCBdateiName[i]->isChecked();
    }
    if (const Status checked = CardDownload::checkStore(m_listing, request.items); !checked) {
        prompter.showMessage(checked.failure().text);
        return;
    }
    request.folder = prompter.chooseTargetFolder(QStringLiteral("Zielordner für die Messdateien"),
                                                 AppPaths::folder(AppPaths::kMeasData));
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
        prompter.showMessage(result->stop ? result->stop->text : CardDownload::StoreEndMessage(*result));
    }
    setBusy(false);
    // What was written, not what was looked at.
    if (result) {
        samwLabelProgress->setText(CardDownload::StoredLabel(result->stored, result->ticked));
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
    if (result && !samwEdit[0]->text().isEmpty()) {
        showFields(samwEdit[0]->text().toInt());
    }
}
