#include "points/WorkbookDialogParts.h"

#include "points/FieldMappingPanel.h"
#include "ui/NamedWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace WorkbookDialogParts {

Common makeCommon(QWidget *dialog, const QString &prefix)
{
    Common c;
    c.fileName = new QLabel(dialog);
    c.fileName->setObjectName(prefix + QStringLiteral("filename"));
    QFont bold = c.fileName->font();
    bold.setBold(true);
    c.fileName->setFont(bold);
    c.sheets = new QComboBox(dialog);
    c.sheets->setObjectName(prefix + QStringLiteral("Tabelle"));
    c.sheets->setMinimumWidth(180);
    c.mapping = new FieldMappingPanel(prefix, dialog);
    c.allPoints = new QCheckBox(QStringLiteral("Alle Messpunkte"), dialog);
    c.allPoints->setObjectName(prefix + QStringLiteral("anzahlCP"));
    return c;
}

QGridLayout *fileAndSheetRows(QWidget *dialog, QLabel *fileName, QComboBox *sheets)
{
    auto *rows = new QGridLayout;
    rows->addWidget(fileName, 0, 0, 1, 2);
    rows->addWidget(new QLabel(QStringLiteral("Tabelle wählen"), dialog), 1, 0);
    rows->addWidget(sheets, 1, 1);
    return rows;
}

QPushButton *button(const char *name, const QString &text, QWidget *dialog)
{
    auto *b = named<QPushButton>(name, text, dialog);
    b->setAutoDefault(false);
    return b;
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
