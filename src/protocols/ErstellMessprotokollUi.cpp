/*
 * Builds and lays out the controls of the page that fills a protocol from measurement files. The
 * left column holds the design group, the files group, the header fields and the buttons; the
 * protocol grid sits to its right and takes the spare width. Two lists in the files group run in
 * parallel: the visible check list shows each file's name, and the hidden list holds the path at
 * the same index, which the page uses to find the file behind a clicked or ticked row. Several
 * controls are created hidden and serve only as holders of text or as a means of measuring text.
 */
#include "protocols/ErstellMessprotokollUi.h"

#include "ui/AlignGrid.h"
#include "ui/CheckListBox.h"
#include "ui/LayoutRows.h"
#include "ui/NamedWidgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

// The grid and plan objects are owned by the caller. The widgets here only display them.
void ErstellMessprotokollUi::setupUi(QWidget *page, QVBoxLayout *body, TStringAlignGrid *protocol, TextGrid *plan)
{
    empAliGrid = named<AlignGrid>("empAliGrid", protocol, page);
    empKanalGrid = named<StringGrid>("empKanalGrid", plan, page);
    // The plan is kept only as data for the filling, so its grid is never shown.
    empKanalGrid->hide();
    empName_KE = named<QLabel>("empName_KE", page);
    empName_KE->hide();
    // This hidden label is the one the page measures cell texts with when it fills the protocol.
    empTestLabel = named<QLabel>("empTestLabel", page);
    empTestLabel->hide();

    // The three builders run in this order, and that order is the top-to-bottom order of the left
    // column.
    auto *side = new QVBoxLayout;
    buildFileGroups(page, side);
    buildInfo(page, side);
    buildButtons(page, side);

    auto *main = new QHBoxLayout;
    main->addLayout(side);
    // Stretch factor 1 gives the protocol grid all the width the left column does not need.
    main->addWidget(empAliGrid, 1);
    body->addLayout(main, 1);
}

void ErstellMessprotokollUi::buildFileGroups(QWidget *page, QVBoxLayout *side)
{
    auto *designGroup = new QGroupBox(QStringLiteral("Protokoll - Design"), page);
    auto *designLayout = new QHBoxLayout(designGroup);
    empOpenDesign = named<QPushButton>("empOpenDesign", QStringLiteral("Öffnen"), designGroup);
    empDateiName = named<QLabel>("empDateiName", designGroup);
    designLayout->addWidget(empOpenDesign);
    designLayout->addWidget(empDateiName, 1);
    side->addWidget(designGroup);

    auto *filesGroup = new QGroupBox(QStringLiteral("Messwertdateien "), page);
    auto *filesLayout = new QVBoxLayout(filesGroup);
    empOpenFiles = named<QPushButton>("empOpenFiles", QStringLiteral("Öffnen"), filesGroup);
    empAllMP = named<QCheckBox>("empAllMP", QStringLiteral("Alle wählen"), filesGroup);
    auto *filesBar = new QHBoxLayout;
    filesBar->addWidget(empOpenFiles);
    filesBar->addStretch(1);
    filesBar->addWidget(empAllMP);
    filesLayout->addLayout(filesBar);
    empListMP = named<CheckListBox>("empListMP", filesGroup);
    // Extended selection lets several rows be marked, and the context-menu actions then tick or
    // untick every marked row at once.
    empListMP->setSelectionMode(QAbstractItemView::ExtendedSelection);
    empListMP->setContextMenuPolicy(Qt::CustomContextMenu);
    filesLayout->addWidget(empListMP, 1);
    // Holds one path per row of empListMP, at the same index. Adding or removing a row in one list
    // without the other breaks that pairing.
    empDirList = named<QListWidget>("empDirList", filesGroup);
    empDirList->hide();
    // The files group takes the spare height of the column, so the file list grows with the page.
    side->addWidget(filesGroup, 1);

    // The menu is only created here. The page opens it at the list's context-menu position.
    empPopUp = named<QMenu>("empPopUp", page);
    empTickMarked = namedItem(empPopUp, "empTickMarked", QStringLiteral("Markierte Kanäle Auswählen"));
    empUntickMarked = namedItem(empPopUp, "empUntickMarked", QStringLiteral("Markierte Kanäle NICHT Auswählen"));
}

void ErstellMessprotokollUi::buildInfo(QWidget *page, QVBoxLayout *side)
{
    auto *info = new QGroupBox(page);
    auto *infoLayout = new QGridLayout(info);
    // Fills `empEdit` with the header line edits of HeaderInfoEdits, laid out in this group's grid
    // layout.
    empEdit = HeaderInfoEdits::make(QStringLiteral("empEdit"), info, infoLayout, false);
    side->addWidget(info);
}

void ErstellMessprotokollUi::buildButtons(QWidget *page, QVBoxLayout *side)
{
    empTablePreview = named<QPushButton>("empTablePreview", QStringLiteral("Tabellarische Vorschau"), page);
    empGraphPreview = named<QPushButton>("empGraphPreview", QStringLiteral("Graphische Vorschau"), page);
    // The two preview buttons share one row; the buttons below each get a row of their own.
    side->addLayout(rowOf({empTablePreview, empGraphPreview}));

    sgaStartGrapik = named<QPushButton>("sgaStartGrapik", QStringLiteral("Start Anzeige"), page);
    Speichern1 = named<QPushButton>("Speichern1", QStringLiteral("Speichern als Excel - Datei"), page);
    Drucken1 = named<QPushButton>("Drucken1", QStringLiteral("Drucken"), page);
    SpeichernPDF1 = named<QPushButton>("SpeichernPDF1", QStringLiteral("Speichern als PDF - Datei"), page);
    // The order of this list is the vertical order of the buttons.
    for (QPushButton *b : {sgaStartGrapik, Speichern1, Drucken1, SpeichernPDF1}) {
        side->addWidget(b);
    }
}
