#pragma once

#include "ui/PageBase.h"

class QLabel;
class QPushButton;
class StringGrid;
class TextGrid;

// The controls of "Einstellungen → Grenzwerte", made by setupUi: the file
// name, the active profile, the buttons and the editable table.
struct GrenzwertePageUi
{
    void setupUi(PageBase *page, TextGrid *grid);

    QLabel *lblDatei = nullptr;
    QLabel *lblAktiv = nullptr;
    QPushButton *btnOeffnen = nullptr;
    QPushButton *btnSpeichern = nullptr;
    QPushButton *btnSpeichernUnter = nullptr;
    QPushButton *btnAktiv = nullptr;
    QPushButton *btnZeileNeu = nullptr;
    QPushButton *btnZeileLoeschen = nullptr;
    StringGrid *sgGrenzwerte = nullptr;
};
