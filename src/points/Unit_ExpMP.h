#pragma once

#include "points/ExpMPUi.h"
#include "points/SpreadsheetDialog.h"

class FieldMappingPanel;
class QWidget;
class TextGrid;

// "Messpunkte exportieren": writes points of the list into a new or an
// existing workbook, field by field into the columns and rows the user maps.
class TFormExpMP : public SpreadsheetDialog, public ExpMPUi
{
    Q_OBJECT
public:
    TFormExpMP(TextGrid &list, QWidget *mainWindow);

    // Shows the dialog for the target file `path` (opened when it exists,
    // else a new workbook).
    void showForFile(const QString &path);

    void expMPbtnImportClick(); // "    EXPORT"

    FieldMappingPanel *mappingPanel() const { return fieldMapping; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TextGrid &m_list;
    QString m_target;
};
