#pragma once

#include "points/SpreadsheetDialog.h"

class FieldMappingPanel;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TextGrid;

// The controls of "Messpunkte exportieren", made and laid out by setupUi: the
// workbook and its sheet, the field mapping beside the choice of points, the
// hint and the two buttons.
struct ExpMPUi
{
    void setupUi(QWidget *dialog);

    QLabel *expMPfilename = nullptr;
    QComboBox *expMPTabelle = nullptr;
    FieldMappingPanel *fieldMapping = nullptr;
    QCheckBox *expMPanzahlCP = nullptr;
    QPlainTextEdit *expAuswahl = nullptr;
    QLabel *expMPHinweis = nullptr;
    QPushButton *expMPbtnImport = nullptr;
    QPushButton *expMPbtnClose = nullptr;
};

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
