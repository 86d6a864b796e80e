/*
 * Builds the point export dialog's controls from the shared workbook dialog parts and arranges
 * them: the file and sheet rows on top, the field mapping beside a column with the checkbox and
 * the point selection, then the hint and the button row.
 */
#include "points/ExpMPUi.h"

#include "points/FieldMappingPanel.h"
#include "points/WorkbookDialogParts.h"
#include "ui/NamedWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

void ExpMPUi::setupUi(QWidget *dialog)
{
    using namespace WorkbookDialogParts;
    makeCommon(dialog, QStringLiteral("expMP"), expMPfilename, expMPTabelle, fieldMapping, expMPanzahlCP);
    // The hint lists the accepted forms of the selection, single numbers and ranges such as 4-8,
    // one per line.
    expAuswahl = hinted(named<QPlainTextEdit>("expAuswahl", dialog), QStringLiteral("Angabe:\n1\n2\n3\n4-8\n6"));
    expAuswahl->setFixedWidth(90);
    makeFoot(dialog, QStringLiteral("expMP"),
             QStringLiteral("Hinweis: Die Spalte und Zeile angeben, in der der\n"
                            "erste Messpunktname bzw. die Infos nach dem Export \n"
                            "stehen sollen !!"),
             QStringLiteral("    EXPORT"), expMPHinweis, expMPbtnImport, expMPbtnClose);

    auto *middle = new QHBoxLayout;
    middle->addWidget(fieldMapping);
    auto *selection = new QVBoxLayout;
    selection->addWidget(expMPanzahlCP);
    // Stretch factor 1 gives the selection the column's remaining height.
    selection->addWidget(expAuswahl, 1);
    middle->addLayout(selection);
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(fileAndSheetRows(dialog, expMPfilename, expMPTabelle));
    layout->addLayout(middle);
    layout->addWidget(expMPHinweis);
    layout->addLayout(buttonRow(expMPbtnImport, expMPbtnClose));
}
