#pragma once

class FieldMappingPanel;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;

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
