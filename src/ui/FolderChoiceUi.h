#pragma once

#include <QDialog>

class QAbstractItemModel;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QToolButton;
class QTreeView;

// The controls of the folder choice, made and laid out by setupUi: "Suchen
// in:" with the button to the folder above, the list of folders, "Ordner:"
// and the buttons.
struct FolderChoiceUi
{
    // The list shows `folders`, the folders of one folder by name and date.
    void setupUi(QWidget *dialog, QAbstractItemModel *folders);

    QComboBox *lookIn = nullptr;
    QTreeView *folderView = nullptr;
    QLineEdit *folderName = nullptr;
    QToolButton *upButton = nullptr;
    QDialogButtonBox *buttons = nullptr;
};
