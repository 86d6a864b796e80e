#pragma once

#include "ui/FolderChoiceUi.h"

#include <QDialog>

class GermanFileColumns;
class QFileSystemModel;
class QModelIndex;

// The folder choice of the program: the folders of one folder in a list, the
// folder being looked in (with the folders above it to go back to) and a
// field "Ordner:" for the name.
//
// "Auswählen" chooses the folder selected in the list (its name is put into
// the field), the folder named in the field (a name inside the folder looked
// in, or a full path), or, with the field empty, the folder looked in. A
// double click enters a folder. A name that does not exist yet is chosen as
// it is: creating it is the caller's question.
class FolderChoiceDialog : public QDialog, private FolderChoiceUi
{
public:
    FolderChoiceDialog(QWidget *parent, const QString &caption, const QString &startDir);

    // The folder being looked in (absolute, clean).
    QString currentFolder() const { return m_current; }
    void enterFolder(const QString &path);
    // After "Auswählen": the folder chosen (absolute, clean).
    QString chosenFolder() const { return m_chosen; }

    void accept() override;

private:
    void connectUi();
    void fillLookIn();
    void selectionChanged(const QModelIndex &current);

    QFileSystemModel *m_model;
    GermanFileColumns *m_columns;
    QString m_current;
    QString m_chosen;
};
