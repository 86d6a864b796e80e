/*
 * Makes the folder choice's controls on a given dialog and lays them out; connecting their signals
 * is left to the code that owns them. The tree view becomes a flat, sortable, read-only list with
 * at most one selected row, showing only the name and date columns of the model it is given. The
 * grid puts the look-in row, the list, the name field and the buttons in four rows.
 */
#include "ui/FolderChoiceUi.h"

#include "ui/NamedWidgets.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>

namespace {

// Columns of QFileSystemModel shown: name and date; size and type say
// nothing about folders.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

} // namespace

void FolderChoiceUi::setupUi(QWidget *dialog, QAbstractItemModel *folders)
{
    lookIn = named<QComboBox>("lookIn", dialog);
    lookIn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    folderView = named<QTreeView>("folderView", dialog);
    // The column numbers above hold only for a model with QFileSystemModel's columns, such as the
    // proxy the folder dialog passes in.
    folderView->setModel(folders);
    // No branch marks and no expanding: entering a folder replaces the list instead of opening it
    // below its row.
    folderView->setRootIsDecorated(false);
    folderView->setItemsExpandable(false);
    folderView->setUniformRowHeights(true);
    folderView->setSortingEnabled(true);
    folderView->sortByColumn(0, Qt::AscendingOrder);
    folderView->setSelectionMode(QAbstractItemView::SingleSelection);
    folderView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    folderView->setColumnHidden(kSizeColumn, true);
    folderView->setColumnHidden(kTypeColumn, true);
    // With the last section not stretched, the name column takes all spare width and the date
    // column keeps to its text.
    folderView->header()->setStretchLastSection(false);
    folderView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    folderView->header()->setSectionResizeMode(kDateColumn, QHeaderView::ResizeToContents);
    folderName = named<QLineEdit>("folderName", dialog);

    // The & marks the mnemonic; setBuddy sends that shortcut's focus to the combo box.
    auto *lookInLabel = new QLabel(QStringLiteral("Suchen &in:"), dialog);
    lookInLabel->setBuddy(lookIn);
    upButton = hinted(named<QToolButton>("upButton", dialog), QStringLiteral("Übergeordneter Ordner"));
    upButton->setIcon(dialog->style()->standardIcon(QStyle::SP_FileDialogToParent));
    // The button shows only an icon, so its accessible name is taken from its tooltip.
    upButton->setAccessibleName(upButton->toolTip());
    auto *nameLabel = new QLabel(QStringLiteral("&Ordner:"), dialog);
    nameLabel->setBuddy(folderName);

    buttons = new QDialogButtonBox(dialog);
    QPushButton *choose = buttons->addButton(QStringLiteral("&Auswählen"), QDialogButtonBox::AcceptRole);
    // Default button, so Enter in the name field chooses.
    choose->setDefault(true);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);

    auto *grid = new QGridLayout(dialog);
    auto *top = new QHBoxLayout;
    top->addWidget(lookIn);
    top->addWidget(upButton);
    grid->addWidget(lookInLabel, 0, 0);
    grid->addLayout(top, 0, 1);
    grid->addWidget(folderView, 1, 0, 1, 2);
    grid->addWidget(nameLabel, 2, 0);
    grid->addWidget(folderName, 2, 1);
    grid->addWidget(buttons, 3, 0, 1, 2);
}
