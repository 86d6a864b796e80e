#pragma once

#include "points/RFPMPUi.h"
#include "points/SpreadsheetDialog.h"

class QWidget;
class TextGrid;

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
