#pragma once

#include "points/SpreadsheetDialog.h"
#include "points/core/PointExchange.h"

class FieldMappingPanel;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TFormAbfrage;
class TextGrid;

// "Messpunkte importieren": reads points from any workbook into the point
// list, field by field from the columns and rows the user maps.
class TFormImpMP : public SpreadsheetDialog
{
    Q_OBJECT
public:
    TFormImpMP(TextGrid &list, TFormAbfrage &query, QWidget *mainWindow);

    // Shows the dialog for the workbook `path`.
    void showForFile(const QString &path);

    void impMPbtnImportClick(); // "    IMPORT"

    FieldMappingPanel *mappingPanel() const { return m_mapping; }
    QComboBox *impMPTabelle;
    QLabel *impMPfilename;
    QCheckBox *impMPanzahlCP;
    QSpinBox *impMPanzahlSpin;
    QPushButton *impMPbtnImport;
    QPushButton *impMPbtnClose;

private:
    TextGrid &m_list;
    TFormAbfrage &m_query;
    FieldMappingPanel *m_mapping;
};
