#pragma once

class FieldMappingPanel;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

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
