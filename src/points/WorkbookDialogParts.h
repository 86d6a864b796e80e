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

// The controls both dialogs have, named after the dialog's `prefix`
// ("impMP"): <prefix>filename, <prefix>Tabelle, the field mapping and
// <prefix>anzahlCP "Alle Messpunkte".
struct Common
{
    QLabel *fileName = nullptr;
    QComboBox *sheets = nullptr;
    FieldMappingPanel *mapping = nullptr;
    QCheckBox *allPoints = nullptr;
};
Common makeCommon(QWidget *dialog, const QString &prefix);
// The file name across the top, the sheet list below it with its label.
QGridLayout *fileAndSheetRows(QWidget *dialog, QLabel *fileName, QComboBox *sheets);
// A button that Enter in the dialog does not press.
QPushButton *button(const char *name, const QString &text, QWidget *dialog);
// `run` on the left, `close` on the right.
QHBoxLayout *buttonRow(QPushButton *run, QPushButton *close);

} // namespace WorkbookDialogParts
