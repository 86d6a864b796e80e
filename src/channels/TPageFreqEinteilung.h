#pragma once

#include "channels/FreqEinteilungUi.h"
#include "ui/PageBase.h"

class MainWindowServices;
class QLabel;
class StringGrid;
class TFormEditK;
class TextGrid;

// "Kanal - Einteilung": the channel plan table PieSG, open and save, the
// pop-up for rows and the channel edit dialog on double click.
class TPageFreqEinteilung : public PageBase, private FreqEinteilungUi
{
    Q_OBJECT
public:
    explicit TPageFreqEinteilung(MainWindowServices &frame, QWidget *parent = nullptr);

    // Start of the program: the plan remembered in the settings.
    void frameCreated() override { loadDefaultPlan(); }
    void loadDefaultPlan();
    TFormEditK *editDialog() const { return m_editDialog; }

    TextGrid *plan() const { return m_plan; }
    StringGrid *grid() const { return PieSG; }
    QLabel *fileNameLabel() const { return feDateiName; }

    void RxSpeedButton7Click();   // "Öffnen"
    void feBtnSaveFreqClick();    // "Speichern"
    void PieSGSelectCell(int col, int row);
    void PieSGDblClick();
    void NeuerZeileEinfgen1Click();
    void MarkierteZeilenlschen1Click();

private:
    void connectUi();

    MainWindowServices &m_services;
    TextGrid *m_plan;
    TFormEditK *m_editDialog = nullptr;
    int m_selCol = 0;
    int m_selRow = 0;
};
