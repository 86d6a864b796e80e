#pragma once

class FieldMappingPanel;
class QCheckBox;
class QComboBox;
class QString;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// What the point import and export dialogs share of their layout: the
// workbook's name in bold above "Tabelle wählen" with the sheet list, and the
// row of the run button and "   Schließen". The controls are made under the
// names the dialog gives.
namespace WorkbookDialogParts {

// Makes the controls both dialogs have, named after the dialog's `prefix`
// ("impMP"): <prefix>filename, <prefix>Tabelle, the field mapping and
// <prefix>anzahlCP "Alle Messpunkte".
void makeCommon(QWidget *dialog, const QString &prefix, QLabel *&fileName, QComboBox *&sheets,
                FieldMappingPanel *&mapping, QCheckBox *&allPoints);
// The file name across the top, the sheet list below it with its label.
QGridLayout *fileAndSheetRows(QWidget *dialog, QLabel *fileName, QComboBox *sheets);
// Makes the hint <prefix>Hinweis with `hintText` and the buttons
// <prefix>btnImport with `runText` and <prefix>btnClose "   Schließen",
// which Enter in the dialog does not press.
void makeFoot(QWidget *dialog, const QString &prefix, const QString &hintText, const QString &runText, QLabel *&hint,
              QPushButton *&run, QPushButton *&close);
// `run` on the left, `close` on the right.
QHBoxLayout *buttonRow(QPushButton *run, QPushButton *close);

} // namespace WorkbookDialogParts
