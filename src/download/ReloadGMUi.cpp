/*
 * Builds the download page's controls inside a scroll area. setupUi creates `content`, the widget
 * the page disables while it works, splits it into a list side and a detail side, and each build
 * step fills the ReloadGMUi pointers the page's code reads. Positions in the vectors carry
 * meaning. samwEdit[0] is a hidden read-only edit, 1..10 follow the table of labels, and
 * samwCBdateiName follows the item names in order. The page indexes these vectors by those
 * positions.
 */
#include "download/ReloadGMUi.h"

#include "download/core/StoreFileName.h"
#include "ui/CheckListBox.h"
#include "ui/DriveCombo.h"
#include "ui/LayoutRows.h"
#include "ui/NamedWidgets.h"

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

namespace {

// A legend shape: a small rectangle in one of the list's colours.
QFrame *legendShape(const char *name, QWidget *parent)
{
    // The frame is a fixed 28×16 box. Auto-fill makes the Window colour, which the page sets
    // later, actually paint.
    auto *f = named<QFrame>(name, parent);
    f->setFrameShape(QFrame::Box);
    f->setFixedSize(28, 16);
    f->setAutoFillBackground(true);
    return f;
}

} // namespace

void ReloadGMUi::setupUi(QWidget *page, QVBoxLayout *body)
{
    auto *scroll = new QScrollArea(page);
    // A resizable widget stretches to the viewport and scrolls only when the viewport is smaller
    // than the content's minimum size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    content = new QWidget(scroll);
    auto *columns = new QHBoxLayout(content);
    scroll->setWidget(content);
    body->addWidget(scroll);

    auto *left = new QWidget(content);
    auto *right = new QWidget(content);
    buildListSide(left);
    buildDetailSide(right);
    // Extra width is shared 2:3, so the list side gets two fifths and the detail side three
    // fifths.
    columns->addWidget(left, 2);
    columns->addWidget(right, 3);
}

void ReloadGMUi::buildListSide(QWidget *parent)
{
    auto *v = new QVBoxLayout(parent);
    v->setContentsMargins(0, 0, 0, 0);
    auto *driveLabel = new QLabel(QStringLiteral("MMC-Card Laufwerk auswählen:"), parent);
    samwDriveCombo = named<DriveCombo>("samwDriveCombo", parent);
    driveLabel->setBuddy(samwDriveCombo);
    v->addWidget(driveLabel);
    v->addWidget(samwDriveCombo);

    samwStartDateiBox = named<CheckListBox>("samwStartDateiBox", parent);
    samwStartDateiBox->setMinimumWidth(220);
    // Stretch 1 gives the file list all the leftover height of the left column.
    v->addWidget(samwStartDateiBox, 1);

    cbSAMWallMP = named<QCheckBox>("cbSAMWallMP", QStringLiteral("Alle wählen"), parent);
    v->addWidget(cbSAMWallMP);

    // Each entry stores the address of its member. The loop writes each created shape through that
    // address into samwShapeGM or samwShapeNotGM, where frameCreated later colours them.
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
        *l.shape = legendShape(l.name, parent);
        row->addWidget(*l.shape);
        row->addWidget(new QLabel(QString::fromUtf8(l.text), parent), 1);
        v->addLayout(row);
    }
}

void ReloadGMUi::buildDetailSide(QWidget *parent)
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
    // It is added before the loop so that samwEdit[i] is the edit of label i for i = 1..10.
    auto *edit0 = named<QLineEdit>("samwEdit0", fields);
    edit0->setReadOnly(true);
    edit0->hide(); // holds the position of the entry shown
    samwEdit << edit0;
    for (int i = 0; i < 10; ++i) {
        auto *label = new QLabel(QString::fromUtf8(rows[i].label), fields);
        auto *edit = new QLineEdit(fields);
        edit->setObjectName(QStringLiteral("samwEdit%1").arg(i + 1));
        edit->setReadOnly(true);
        // The width in average characters is min(chars, 30) + 2. For example, "Bemerkungen" (40)
        // gets 32 and "Nr." (5) gets 7.
        edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * (qMin(rows[i].chars, 30) + 2));
        label->setBuddy(edit);
        grid->addWidget(label, i, 0);
        grid->addWidget(edit, i, 1);
        samwEdit << edit;
    }
    // Only the edit column takes extra width; the labels keep their natural width.
    grid->setColumnStretch(1, 1);
    v->addWidget(fields);

    samwBtnGraphVorschau = named<QPushButton>("samwBtnGraphVorschau", QStringLiteral("Graphische Vorschau"), parent);
    samwBtnTabVorschau = named<QPushButton>("samwBtnTabVorschau", QStringLiteral("Tabellarische Vorschau"), parent);
    v->addLayout(rowOf({samwBtnGraphVorschau, samwBtnTabVorschau}));

    auto *names = named<QGroupBox>("samwCBdateiName", QStringLiteral("Dateinamen vergeben nach"), parent);
    auto *namesGrid = new QGridLayout(names);
    // The position of a name here is the index of its checkbox in samwCBdateiName, and the page
    // copies that index into request.items.
    const char *items[StoreFileName::ItemCount] = {"Messpunktnamen", "Messdatum",    "Bearbeiter (Nachname)",
                                                   "Strasse",        "Hausnummer",   "Etagennummer",
                                                   "Postleitzahl",   "Ortschaft"};
    // Two columns, filled top to bottom.
    const int perColumn = (StoreFileName::ItemCount + 1) / 2;
    // With eight items, perColumn = (8 + 1) / 2 = 4. An odd count such as 7 also gives 4, which
    // makes the left column the longer one.
    for (int i = 0; i < StoreFileName::ItemCount; ++i) {
        auto *c = new QCheckBox(QString::fromUtf8(items[i]), names);
        c->setObjectName(QStringLiteral("samwCBdateiNameItem%1").arg(i));
        // Item i goes to row i % perColumn and column i / perColumn. With perColumn 4, item 5
        // lands in row 1, column 1.
        namesGrid->addWidget(c, i % perColumn, i / perColumn);
        samwCBdateiName << c;
    }
    v->addWidget(names);

    samwBtnSpeichern = named<QPushButton>("samwBtnSpeichern", QStringLiteral("Auf der Festplatte speichern"), parent);
    samwBtnLoeschen = named<QPushButton>("samwBtnLoeschen", QStringLiteral("Auf MMC-Card Löschen"), parent);
    v->addLayout(rowOf({samwBtnSpeichern, samwBtnLoeschen}));
    samwLabelProgress = named<QLabel>("samwLabelProgress", parent);
    v->addWidget(samwLabelProgress);

    auto *date = new QGroupBox(QStringLiteral("Datum aendern"), parent);
    auto *dateRow = new QHBoxLayout(date);
    // The edit starts on today's date. Its displayed text, in the dd.MM.yyyy format, is what the
    // page passes to CardDownload::changeDate.
    samwChgDate = named<QDateEdit>("samwChgDate", QDate::currentDate(), date);
    samwChgDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    samwChgDate->setCalendarPopup(true);
    samwChgDateBtn = named<QPushButton>("samwChgDateBtn", QStringLiteral("OK"), date);
    dateRow->addWidget(samwChgDate);
    dateRow->addWidget(samwChgDateBtn);
    dateRow->addStretch(1);
    v->addWidget(date);
    // The trailing stretch keeps the groups at the top when the column is taller than they are.
    v->addStretch(1);
}

