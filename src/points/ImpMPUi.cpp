/*
 * Lays out the point import dialog from the shared workbook dialog parts: makeCommon and makeFoot
 * fill the controls handed to them under the prefix "impMP", and this file adds only the count
 * spin box before stacking the rows top to bottom: file and sheet, field mapping, count, hint,
 * buttons.
 */
#include "points/ImpMPUi.h"

#include "points/FieldMappingPanel.h"
#include "points/WorkbookDialogParts.h"
#include "ui/LayoutRows.h"
#include "ui/NamedWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

void ImpMPUi::setupUi(QWidget *dialog)
{
    using namespace WorkbookDialogParts;
    makeCommon(dialog, QStringLiteral("impMP"), impMPfilename, impMPTabelle, fieldMapping, impMPanzahlCP);
    impMPanzahlSpin = hinted(named<QSpinBox>("impMPanzahlSpin", dialog),
                             QStringLiteral("Anzahl der Messpunkte, die importiert werden sollen"));
    // The count runs from 1 to 100000 and starts at 1, so the spin box never offers zero points.
    impMPanzahlSpin->setRange(1, 100000);
    impMPanzahlSpin->setValue(1);
    makeFoot(dialog, QStringLiteral("impMP"),
             QStringLiteral("Hinweis: Die Spalte und Zeile angeben, in der der\n"
                            "erste Messpunktname bzw. Infos stehen, welche\n"
                            "importiert werden sollen!!"),
             QStringLiteral("    IMPORT"), impMPHinweis, impMPbtnImport, impMPbtnClose);

    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(fileAndSheetRows(dialog, impMPfilename, impMPTabelle));
    layout->addWidget(fieldMapping);
    layout->addLayout(rowOf({impMPanzahlCP, impMPanzahlSpin}, true));
    layout->addWidget(impMPHinweis);
    layout->addLayout(buttonRow(impMPbtnImport, impMPbtnClose));
}
