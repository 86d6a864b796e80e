/*
 * Lays out the point information dialog: HeaderInfoEdits::make fills a grid with the named edits,
 * and below them a stretch pushes the single OK button to the right.
 */
#include "evaluation/MPinfoUi.h"

#include "ui/HeaderInfoEdits.h"
#include "ui/NamedWidgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

void MPinfoUi::setupUi(QWidget *dialog)
{
    auto *rows = new QGridLayout;
    fmgEdit = HeaderInfoEdits::make(QStringLiteral("fmgEdit"), dialog, rows, true);
    fmgBtnOK = named<QPushButton>("fmgBtnOK", QStringLiteral("OK"), dialog);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(fmgBtnOK);

    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(rows);
    layout->addLayout(buttons);
}
