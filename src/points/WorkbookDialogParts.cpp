/*
 * Builds the controls and layouts that the point import and export dialogs share, handing each new
 * widget back through a reference parameter so the dialog's own members point at it. The widgets
 * are made with the dialog as parent. The layouts are returned unparented for the caller to place.
 */
#include "points/WorkbookDialogParts.h"

#include "points/FieldMappingPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace WorkbookDialogParts {

void makeCommon(QWidget *dialog, const QString &prefix, QLabel *&fileName, QComboBox *&sheets,
                FieldMappingPanel *&mapping, QCheckBox *&allPoints)
{
    fileName = new QLabel(dialog);
    // Object names are built from the prefix, e.g. "impMP" gives impMPfilename and impMPTabelle.
    fileName->setObjectName(prefix + QStringLiteral("filename"));
    QFont bold = fileName->font();
    bold.setBold(true);
    fileName->setFont(bold);
    sheets = new QComboBox(dialog);
    sheets->setObjectName(prefix + QStringLiteral("Tabelle"));
    sheets->setMinimumWidth(180);
    mapping = new FieldMappingPanel(prefix, dialog);
    allPoints = new QCheckBox(QStringLiteral("Alle Messpunkte"), dialog);
    allPoints->setObjectName(prefix + QStringLiteral("anzahlCP"));
}

QGridLayout *fileAndSheetRows(QWidget *dialog, QLabel *fileName, QComboBox *sheets)
{
    auto *rows = new QGridLayout;
    // The file name spans both columns of row 0.
    rows->addWidget(fileName, 0, 0, 1, 2);
    rows->addWidget(new QLabel(QStringLiteral("Tabelle wählen"), dialog), 1, 0);
    rows->addWidget(sheets, 1, 1);
    return rows;
}

void makeFoot(QWidget *dialog, const QString &prefix, const QString &hintText, const QString &runText, QLabel *&hint,
              QPushButton *&run, QPushButton *&close)
{
    hint = new QLabel(hintText, dialog);
    hint->setObjectName(prefix + QStringLiteral("Hinweis"));
    run = new QPushButton(runText, dialog);
    run->setObjectName(prefix + QStringLiteral("btnImport"));
    close = new QPushButton(QStringLiteral("   Schließen"), dialog);
    close->setObjectName(prefix + QStringLiteral("btnClose"));
    for (QPushButton *b : {run, close}) {
        b->setAutoDefault(false);
    }
}

QHBoxLayout *buttonRow(QPushButton *run, QPushButton *close)
{
    auto *row = new QHBoxLayout;
    row->addWidget(run);
    row->addStretch(1);
    row->addWidget(close);
    return row;
}

} // namespace WorkbookDialogParts
