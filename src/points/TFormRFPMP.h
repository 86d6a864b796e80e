#pragma once

#include "points/SpreadsheetDialog.h"

class CheckListBox;
class QComboBox;
class QMenu;
class QPushButton;
class TextGrid;

// "RFP Messpunkte": lists the point names of a sheet of a planning-tool
// workbook and appends the ticked ones to the point list.
class TFormRFPMP : public SpreadsheetDialog
{
    Q_OBJECT
public:
    TFormRFPMP(TextGrid &list, QWidget *mainWindow);

    void showForFile(const QString &path);

    void rfpmpTabelleChange();            // a sheet chosen
    void MarkierteMesspunkteauswaehlen(); // pop-up: tick the highlighted lines
    void MarkierteMesspunkteNICHTauswaehlen();
    void RxSpeedButton2Click();           // "Übernehemen"

    QComboBox *rfpmpTabelle;
    CheckListBox *rfpmpList;
    QMenu *rfpmpPopMesspoint;
    QPushButton *RxSpeedButton2;

private:
    TextGrid &m_list;
    int m_listedSheet = -1; // the sheet whose names the list shows
};
