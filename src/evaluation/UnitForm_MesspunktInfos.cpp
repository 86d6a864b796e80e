/*
 * Builds the single measurement-point info dialog at start through the main window's setup
 * registry and keeps a file-level pointer to it, so other windows reach it through instance()
 * without holding a reference. The constructor sets that pointer and the destructor clears it.
 */
#include "evaluation/UnitForm_MesspunktInfos.h"

#include "orders/core/TMeasHeader.h"
#include "ui/MainWindowRegistry.h"
#include "ui/HeaderInfoEdits.h"
#include "ui/NamedWidgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TTFormMPinfo *g_instance = nullptr;

// Made at start for the whole run, owned by the main window.
[[maybe_unused]] const bool registered =
    MainWindowRegistry::addSetup([](MainWindowServices &frame) { new TTFormMPinfo(frame.window()); });

} // namespace

TTFormMPinfo::TTFormMPinfo(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("TFormMPinfo"));
    setWindowTitle(QStringLiteral("Messpunkt - Informationen"));
    setModal(false);

    setupUi(this);
    connect(fmgBtnOK, &QPushButton::clicked, this, &QDialog::hide);

    g_instance = this;
}

TTFormMPinfo::~TTFormMPinfo()
{
    // The check keeps the destruction of some other instance from clearing a pointer that still
    // refers to a live dialog.
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

TTFormMPinfo *TTFormMPinfo::instance()
{
    return g_instance;
}

void TTFormMPinfo::FillFromHeader(const TMeasHeader &header, int position)
{
    // The position goes into the first edit before HeaderInfoEdits fills the edits from the
    // header.
    fmgEdit[0]->setText(QString::number(position));
    HeaderInfoEdits::show(fmgEdit, header);
}
