/*
 * Builds the point management page in four steps that must run in this order: the point list grid,
 * the field edits with their hidden buffer copies, the buttons, then the layout. buildButtons
 * copies the bold font of msvLabelBearbeiter made in buildFields, and layOut places widgets made
 * by all earlier steps. Labels, edits and grid columns are indexed by the same TMV field numbers.
 */
#include "points/MessVerwaltungUi.h"

#include "points/PointFieldEdit.h"
#include "points/core/Unit_Messpunktverwaltung.h"
#include "ui/LayoutRows.h"
#include "ui/NamedWidgets.h"
#include "ui/StringGrid.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Pixel widths of the grid columns; only Index and Name fall inside the fixed grid width, and the
// rest keep kOtherWidth beyond it.
constexpr int kIndexWidth = 64;
constexpr int kNameWidth = 109;
constexpr int kOtherWidth = 64;

} // namespace

void MessVerwaltungUi::setupUi(QWidget *page, QVBoxLayout *body, TextGrid *list)
{
    buildList(page, list);
    buildFields(page);
    buildButtons(page);
    layOut(body);
}

void MessVerwaltungUi::buildList(QWidget *page, TextGrid *list)
{
    // Narrow, only "Index" and the name to be seen, vertical scrolling.
    smvSortGrid = named<StringGrid>("smvSortGrid", list, page);
    // Every column starts at kOtherWidth, then Index and Name get their own widths.
    QList<int> widths(TMV::FieldCount, kOtherWidth);
    widths[TMV::Index] = kIndexWidth;
    widths[TMV::Name] = kNameWidth;
    smvSortGrid->setColumnWidths(widths);
    // The name column keeps its width; the font shrinks until its header fits.
    QFont gridFont = smvSortGrid->font();
    const QString nameHeader = QStringLiteral("Messpunkt - Name");
    // The size drops in 0.5 pt steps while the header plus 10 pixels of margin is wider than 109
    // pixels; the loop stops once the size is 7 pt or less, even if the header still does not fit.
    while (gridFont.pointSizeF() > 7
           && QFontMetrics(gridFont).horizontalAdvance(nameHeader) + 10 > kNameWidth) {
        gridFont.setPointSizeF(gridFont.pointSizeF() - 0.5);
    }
    smvSortGrid->setFont(gridFont);
    smvSortGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    smvSortGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    smvSortGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Both visible columns, both frame edges and the always-shown vertical scroll bar, so exactly
    // Index and Name are visible.
    smvSortGrid->setFixedWidth(kIndexWidth + kNameWidth + 2 * smvSortGrid->frameWidth()
                               + page->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, smvSortGrid));
    // Moving into the hidden columns with the keyboard must not scroll sideways.
    QScrollBar *hbar = smvSortGrid->horizontalScrollBar();
    // Setting 0 emits valueChanged(0) once more, which the check ends, so the reset cannot loop.
    QObject::connect(hbar, &QScrollBar::valueChanged, hbar, [hbar](int v) {
        if (v != 0) {
            hbar->setValue(0);
        }
    });
}

void MessVerwaltungUi::buildFields(QWidget *page)
{
    // One label per TMV field index; Index has none because its edit stays hidden.
    static const char *const labels[TMV::FieldCount] = {
        nullptr, "Messpunktname", "Strasse", "Nr.", "Wohnungsnr:", "PLZ:", "Ort", "Bemerkungen",
        "Vorname:", "Nachname:",
    };
    // Filled with nulls first so msvLabel can be indexed by field; the Index entry stays null.
    msvLabel.fill(nullptr, TMV::FieldCount);
    msvGroupFields = named<QGroupBox>("msvGroupFields", page);
    // Each edit is as wide as its maximum length plus 3 characters; e.g. a field of length 5 with
    // an 'n' of 7 pixels gets 56 pixels.
    const int charWidth = page->fontMetrics().horizontalAdvance(QLatin1Char('n'));
    for (int i = 0; i < TMV::FieldCount; ++i) {
        auto *edit = new PointFieldEdit(i, msvGroupFields);
        edit->setObjectName(QStringLiteral("msvEdit") + QString::number(i));
        edit->setFixedWidth(charWidth * (TMV::FieldMaxLength(i) + 3));
        // The buffer copy is a hidden child of its edit, deleted with it, and built for the same
        // field, so it has the same limits.
        auto *copy = new PointFieldEdit(i, edit);
        copy->setObjectName(QStringLiteral("msvCopyEdit") + QString::number(i));
        copy->hide();
        msvEdit.append(edit);
        msvCopyEdit.append(copy);
        if (labels[i]) {
            auto *label = new QLabel(QString::fromUtf8(labels[i]), msvGroupFields);
            label->setObjectName(QStringLiteral("msvLabel") + QString::number(i));
            label->setBuddy(edit);
            msvLabel[i] = label;
        }
    }
    // The Index edit exists in msvEdit but is never shown or placed in the form.
    msvEdit[TMV::Index]->hide();

    auto *form = new QGridLayout(msvGroupFields);
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(6);
    // Puts a field's label in column col and its edit to its right, left-aligned over span
    // columns; a pair of fields on one row uses columns 0 to 1 and 2 to 3.
    auto place = [&](int field, int row, int col, int span = 1) {
        form->addWidget(msvLabel[field], row, col);
        form->addWidget(msvEdit[field], row, col + 1, 1, span, Qt::AlignLeft);
    };
    place(TMV::Name, 0, 0, 3);
    place(TMV::Street, 1, 0);
    place(TMV::HouseNo, 1, 2);
    place(TMV::FlatNo, 2, 0);
    place(TMV::PostCode, 3, 0);
    place(TMV::Town, 3, 2);
    place(TMV::Remarks, 4, 0, 3);
    msvLabelBearbeiter = named<QLabel>("msvLabelBearbeiter", QStringLiteral("Bearbeiter:"), msvGroupFields);
    QFont bold = msvLabelBearbeiter->font();
    bold.setBold(true);
    msvLabelBearbeiter->setFont(bold);
    form->addWidget(msvLabelBearbeiter, 5, 0, 1, 4);
    place(TMV::FirstName, 6, 0);
    place(TMV::LastName, 7, 0);
    // Hidden until needed; it wraps and spans all five columns.
    msvCutHint = named<QLabel>("msvCutHint", msvGroupFields);
    msvCutHint->setWordWrap(true);
    QPalette hintColours = msvCutHint->palette();
    hintColours.setColor(QPalette::WindowText, QColor(150, 70, 0));
    msvCutHint->setPalette(hintColours);
    msvCutHint->hide();
    form->addWidget(msvCutHint, 8, 0, 1, 5);
    // Column 4 takes all spare width, so labels and edits stay packed to the left.
    form->setColumnStretch(4, 1);
}

void MessVerwaltungUi::buildButtons(QWidget *page)
{
    // Caption and tooltip are read as UTF-8 because the literals hold umlauts.
    auto button = [page](const char *name, const char *caption, const char *hint) {
        return hinted(named<QPushButton>(name, QString::fromUtf8(caption), page), QString::fromUtf8(hint));
    };
    smvBtnNewList = button("smvBtnNewList", "Anlegen", "Neue, leere Messpunktliste anlegen");
    smvBtnOpenList = button("smvBtnOpenList", "Öffnen", "Messpunktliste öffnen");
    smvBtnSaveList = button("smvBtnSaveList", "Speichern", "Messpunktliste speichern");
    smvLabelName = named<QLabel>("smvLabelName", page);
    smvLabelName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Needs the bold font set in buildFields.
    smvLabelName->setFont(msvLabelBearbeiter->font());

    msvBtnAddEntry = button("msvBtnAddEntry", "Eintrag hinzufügen",
                            "Den Messpunkt als neuen Eintrag an die Liste anhängen");
    msvBtnTakeOver = button("msvBtnTakeOver", "Eintrag übernehmen",
                            "Die geänderten Daten in den gewählten Eintrag übernehmen");
    msvBtnDelete = button("msvBtnDelete", "Eintrag löschen", "Den gewählten Eintrag aus der Liste löschen");
    msvBtnInAbl = button("msvBtnInAbl", "Daten in Zwischenablage",
                         "Die angezeigten Messpunktdaten zwischenspeichern");
    msvBtnAusAblage = button("msvBtnAusAblage", "Daten aus Zwischenablage",
                             "Die zwischengespeicherten Messpunktdaten anzeigen");
    msvBtnBack = button("msvBtnBack", "BACK", "Vorheriger Eintrag");
    msvBtnNext = button("msvBtnNext", "NEXT", "Nächster Eintrag");

    // Workbooks: import, export, planning-tool names.
    RxSpeedButton28 = button("RxSpeedButton28", "Messpunkte aus beliebigen Excel File laden",
                             "Messpunkte aus einer Excel - Tabelle importieren");
    RxSpeedButton29 = button("RxSpeedButton29", "Messpunkte in ein Excel - File exportieren",
                             "Messpunkte in eine Excel - Tabelle exportieren");
    RxSpeedButton5 = button("RxSpeedButton5", "Messpunkte aus RFP- Excel File laden",
                            "Messpunktnamen aus einer RFP - Excel - Datei übernehmen");
}

void MessVerwaltungUi::layOut(QVBoxLayout *body)
{
    auto *fileBar = new QHBoxLayout;
    fileBar->addWidget(smvBtnNewList);
    fileBar->addWidget(smvBtnOpenList);
    fileBar->addWidget(smvBtnSaveList);
    fileBar->addSpacing(12);
    fileBar->addWidget(smvLabelName, 1);

    auto *workbookBar = new QVBoxLayout;
    // Stacked and left-aligned, each keeping its natural width.
    for (QPushButton *b : {RxSpeedButton28, RxSpeedButton29, RxSpeedButton5}) {
        workbookBar->addWidget(b, 0, Qt::AlignLeft);
    }

    auto *right = new QVBoxLayout;
    right->addLayout(fileBar);
    right->addWidget(msvGroupFields);
    right->addLayout(rowOf({msvBtnAddEntry, msvBtnTakeOver, msvBtnDelete}, true));
    right->addLayout(rowOf({msvBtnInAbl, msvBtnAusAblage}, true));
    right->addLayout(rowOf({msvBtnBack, msvBtnNext}, true));
    right->addSpacing(12);
    right->addLayout(workbookBar);
    // The stretch keeps the controls at the top of a taller page.
    right->addStretch(1);

    auto *columns = new QHBoxLayout;
    columns->addWidget(smvSortGrid);
    columns->addSpacing(8);
    // The right column takes all the width the fixed-width grid leaves.
    columns->addLayout(right, 1);
    body->addLayout(columns, 1);
}
