#pragma once

#include "points/SpreadsheetDialog.h"
#include "points/core/PointExchange.h"

class FieldMappingPanel;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;
class TFormAbfrage;
class TextGrid;

// The controls of "Messpunkte importieren", made and laid out by setupUi: the
// workbook and its sheet, the field mapping, how many points, the hint and
// the two buttons.
struct ImpMPUi
{
    void setupUi(QWidget *dialog);

    QLabel *impMPfilename = nullptr;
    QComboBox *impMPTabelle = nullptr;
    FieldMappingPanel *fieldMapping = nullptr;
    QCheckBox *impMPanzahlCP = nullptr;
    QSpinBox *impMPanzahlSpin = nullptr;
    QLabel *impMPHinweis = nullptr;
    QPushButton *impMPbtnImport = nullptr;
    QPushButton *impMPbtnClose = nullptr;
};

// "Messpunkte importieren": reads points from any workbook into the point
// list, field by field from the columns and rows the user maps.
class TFormImpMP : public SpreadsheetDialog, public ImpMPUi
{
    Q_OBJECT
public:
    TFormImpMP(TextGrid &list, TFormAbfrage &query, QWidget *mainWindow);

    // Shows the dialog for the workbook `path`.
    void showForFile(const QString &path);

    void impMPbtnImportClick(); // "    IMPORT"

    FieldMappingPanel *mappingPanel() const { return fieldMapping; }

private:
    TextGrid &m_list;
    TFormAbfrage &m_query;
};
