#pragma once

#include "points/SpreadsheetDialog.h"

class FieldMappingPanel;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TextGrid;

// "Messpunkte exportieren": writes points of the list into a new or an
// existing workbook, field by field into the columns and rows the user maps.
class TFormExpMP : public SpreadsheetDialog
{
    Q_OBJECT
public:
    TFormExpMP(TextGrid &list, QWidget *mainWindow);

    // Shows the dialog for the target file `path` (opened when it exists,
    // else a new workbook).
    void showForFile(const QString &path);

    void expMPbtnImportClick(); // "    EXPORT"

    FieldMappingPanel *mappingPanel() const { return m_mapping; }
    QComboBox *expMPTabelle;
    QLabel *expMPfilename;
    QCheckBox *expMPanzahlCP;
    QPlainTextEdit *expAuswahl;
    QPushButton *expMPbtnImport;
    QPushButton *expMPbtnClose;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TextGrid &m_list;
    FieldMappingPanel *m_mapping;
    QString m_target;
};
