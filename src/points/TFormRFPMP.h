#pragma once

#include "points/SpreadsheetDialog.h"

class CheckListBox;
class QComboBox;
class QMenu;
class QPushButton;
class QAction;
class QWidget;
class TextGrid;

// The controls of "RFP Messpunkte", made and laid out by setupUi: the sheet
// list, the point names with their pop-up menu, "Übernehemen".
struct RFPMPUi
{
    void setupUi(QWidget *dialog);

    QComboBox *rfpmpTabelle = nullptr;
    CheckListBox *rfpmpList = nullptr;
    QMenu *rfpmpPopMesspoint = nullptr;
    // The pop-up's items MarkierteMesspunkteauswaehlen and ...NICHTauswaehlen.
    QAction *tickItem = nullptr;
    QAction *untickItem = nullptr;
    QPushButton *RxSpeedButton2 = nullptr;
};

// "RFP Messpunkte": lists the point names of a sheet of a planning-tool
// workbook and appends the ticked ones to the point list.
class TFormRFPMP : public SpreadsheetDialog, public RFPMPUi
{
    Q_OBJECT
public:
    TFormRFPMP(TextGrid &list, QWidget *mainWindow);

    void showForFile(const QString &path);

    void rfpmpTabelleChange();            // a sheet chosen
    void MarkierteMesspunkteauswaehlen(); // pop-up: tick the highlighted lines
    void MarkierteMesspunkteNICHTauswaehlen();
    void RxSpeedButton2Click();           // "Übernehemen"

private:
    TextGrid &m_list;
    int m_listedSheet = -1; // the sheet whose names the list shows
};
