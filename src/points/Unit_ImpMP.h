#pragma once

#include "points/ImpMPUi.h"
#include "points/SpreadsheetDialog.h"
#include "points/core/PointExchange.h"

class FieldMappingPanel;
class QWidget;
class TFormAbfrage;
class TextGrid;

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
