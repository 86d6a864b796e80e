#include "ui/FolderChoiceDialog.h"

#include "ui/GermanFileColumns.h"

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

// Columns of QFileSystemModel shown: name and date; size and type say
// nothing about folders.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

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
    , m_lookIn(new QComboBox(this))
    , m_view(new QTreeView(this))
    , m_name(new QLineEdit(this))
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

    auto *lookInLabel = new QLabel(QStringLiteral("Suchen &in:"), this);
    lookInLabel->setBuddy(m_lookIn);
    m_lookIn->setObjectName(QStringLiteral("lookIn"));
    m_lookIn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *up = new QToolButton(this);
    up->setObjectName(QStringLiteral("upButton"));
    up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    up->setToolTip(QStringLiteral("Übergeordneter Ordner"));
    up->setAccessibleName(up->toolTip());

    m_view->setObjectName(QStringLiteral("folderView"));
    m_view->setModel(m_columns);
    m_view->setRootIsDecorated(false);
    m_view->setItemsExpandable(false);
    m_view->setUniformRowHeights(true);
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(0, Qt::AscendingOrder);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setColumnHidden(kSizeColumn, true);
    m_view->setColumnHidden(kTypeColumn, true);
    m_view->header()->setStretchLastSection(false);
    m_view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_view->header()->setSectionResizeMode(kDateColumn, QHeaderView::ResizeToContents);

    auto *nameLabel = new QLabel(QStringLiteral("&Ordner:"), this);
    nameLabel->setBuddy(m_name);
    m_name->setObjectName(QStringLiteral("folderName"));

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *choose = buttons->addButton(QStringLiteral("&Auswählen"), QDialogButtonBox::AcceptRole);
    choose->setDefault(true);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);

    auto *grid = new QGridLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(m_lookIn);
    top->addWidget(up);
    grid->addWidget(lookInLabel, 0, 0);
    grid->addLayout(top, 0, 1);
    grid->addWidget(m_view, 1, 0, 1, 2);
    grid->addWidget(nameLabel, 2, 0);
    grid->addWidget(m_name, 2, 1);
    grid->addWidget(buttons, 3, 0, 1, 2);

    connect(buttons, &QDialogButtonBox::accepted, this, &FolderChoiceDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(up, &QToolButton::clicked, this, [this] {
        const QString parent = QFileInfo(m_current).absolutePath();
        if (parent != m_current) {
            enterFolder(parent);
        }
    });
    connect(m_lookIn, &QComboBox::activated, this, [this](int index) {
        enterFolder(m_lookIn->itemData(index).toString());
    });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        enterFolder(m_model->filePath(m_columns->mapToSource(index)));
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { selectionChanged(current); });

    QString missing;
    enterFolder(existingAncestor(startDir.isEmpty() ? QDir::homePath() : startDir, &missing));
    // A proposed folder that does not exist yet is offered by its name.
    m_name->setText(QDir::toNativeSeparators(missing));
    m_name->setFocus();
}

void FolderChoiceDialog::enterFolder(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isDir()) {
        return;
    }
    m_current = QDir::cleanPath(info.absoluteFilePath());
    m_model->setRootPath(m_current);
    m_view->setRootIndex(m_columns->mapFromSource(m_model->index(m_current)));
    m_view->clearSelection();
    m_view->setCurrentIndex(QModelIndex());
    m_name->clear();
    fillLookIn();
}

void FolderChoiceDialog::fillLookIn()
{
    // The folder looked in and every folder above it, nearest first.
    m_lookIn->clear();
    QString at = m_current;
    while (true) {
        m_lookIn->addItem(m_model->iconProvider()->icon(QFileInfo(at)), QDir::toNativeSeparators(at), at);
        const QString parent = QFileInfo(at).absolutePath();
        if (parent == at || at == QDir::rootPath()) {
            break;
        }
        at = parent;
    }
    m_lookIn->setCurrentIndex(0);
}

void FolderChoiceDialog::selectionChanged(const QModelIndex &current)
{
    if (current.isValid()) {
        m_name->setText(m_model->fileName(m_columns->mapToSource(current)));
    }
}

void FolderChoiceDialog::accept()
{
    const QString typed = QDir::fromNativeSeparators(m_name->text().trimmed());
    if (typed.isEmpty()) {
        m_chosen = m_current;
    } else if (QDir::isAbsolutePath(typed)) {
        m_chosen = QDir::cleanPath(typed);
    } else {
        m_chosen = QDir::cleanPath(m_current + QLatin1Char('/') + typed);
    }
    QDialog::accept();
}
