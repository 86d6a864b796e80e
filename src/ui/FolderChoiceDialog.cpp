#include "ui/FolderChoiceDialog.h"

#include "ui/GermanFileColumns.h"
#include "ui/NamedWidgets.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileIconProvider>
#include <QDir>
#include <QFileInfo>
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

// The nearest folder at or above `path` that exists; the part below it that
// does not exist yet goes into *missing ("RFP_DatenImport" when only that
// last folder is missing).
QString existingAncestor(const QString &path, QString *missing)
{
    QString at = QDir::cleanPath(QDir(path).absolutePath());
    QStringList below;
    while (!QFileInfo(at).isDir()) {
        const QFileInfo info(at);
        const QString parent = info.absolutePath();
        if (parent == at) {
            break;
        }
        below.prepend(info.fileName());
        at = parent;
    }
    *missing = below.join(QLatin1Char('/'));
    return at;
}

} // namespace

FolderChoiceDialog::FolderChoiceDialog(QWidget *parent, const QString &caption, const QString &startDir)
    : QDialog(parent)
    , m_model(new QFileSystemModel(this))
    , m_columns(new GermanFileColumns(this))
{
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Ordner wählen") : caption);
    setObjectName(QStringLiteral("FolderChoiceDialog"));
    resize(560, 380);

    // Folder icons as in the file dialogs (the model alone draws none). One
    // provider for the whole run: the model's loader thread may still ask it
    // while the dialog goes.
    static QFileIconProvider icons;
    m_model->setIconProvider(&icons);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setReadOnly(true);
    m_columns->setSourceModel(m_model);

    setupUi(this, m_columns);
    connectUi();

    QString missing;
    enterFolder(existingAncestor(startDir.isEmpty() ? QDir::homePath() : startDir, &missing));
    // A proposed folder that does not exist yet is offered by its name.
    folderName->setText(QDir::toNativeSeparators(missing));
    folderName->setFocus();
}

void FolderChoiceDialog::connectUi()
{
    connect(buttons, &QDialogButtonBox::accepted, this, &FolderChoiceDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(upButton, &QToolButton::clicked, this, [this] {
        const QString parent = QFileInfo(m_current).absolutePath();
        if (parent != m_current) {
            enterFolder(parent);
        }
    });
    connect(lookIn, &QComboBox::activated, this, [this](int index) {
        enterFolder(lookIn->itemData(index).toString());
    });
    connect(folderView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        enterFolder(m_model->filePath(m_columns->mapToSource(index)));
    });
    connect(folderView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { selectionChanged(current); });
}

void FolderChoiceDialog::enterFolder(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isDir()) {
        return;
    }
    m_current = QDir::cleanPath(info.absoluteFilePath());
    m_model->setRootPath(m_current);
    folderView->setRootIndex(m_columns->mapFromSource(m_model->index(m_current)));
    folderView->clearSelection();
    folderView->setCurrentIndex(QModelIndex());
    folderName->clear();
    fillLookIn();
}

void FolderChoiceDialog::fillLookIn()
{
    // The folder looked in and every folder above it, nearest first.
    lookIn->clear();
    QString at = m_current;
    while (true) {
        lookIn->addItem(m_model->iconProvider()->icon(QFileInfo(at)), QDir::toNativeSeparators(at), at);
        const QString parent = QFileInfo(at).absolutePath();
        if (parent == at || at == QDir::rootPath()) {
            break;
        }
        at = parent;
    }
    lookIn->setCurrentIndex(0);
}

void FolderChoiceDialog::selectionChanged(const QModelIndex &current)
{
    if (current.isValid()) {
        folderName->setText(m_model->fileName(m_columns->mapToSource(current)));
    }
}

void FolderChoiceDialog::accept()
{
    const QString typed = QDir::fromNativeSeparators(folderName->text().trimmed());
    if (typed.isEmpty()) {
        m_chosen = m_current;
    } else if (QDir::isAbsolutePath(typed)) {
        m_chosen = QDir::cleanPath(typed);
    } else {
        m_chosen = QDir::cleanPath(m_current + QLatin1Char('/') + typed);
    }
    QDialog::accept();
}
