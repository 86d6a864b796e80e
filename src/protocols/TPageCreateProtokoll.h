#pragma once

#include "protocols/CreateProtokollUi.h"
#include "ui/PageBase.h"

class MainWindowServices;
class TProtocolDesign;
class TStringAlignGrid;
class TextGrid;

// "Design eines Messprotokolls erstellen": the design grid AliGrid with fixed
// texts and placeholders, its size, fonts and file, and the choices the
// placeholders are made from.
class TPageCreateProtokoll : public PageBase, private CreateProtokollUi
{
    Q_OBJECT
public:
    explicit TPageCreateProtokoll(MainWindowServices &frame, QWidget *parent = nullptr);

    // Start of the program: the first measurement point field and the first
    // frequency kind are chosen.
    void frameCreated() override;

    TStringAlignGrid *design() const { return m_grid; }
    TextGrid *plan() const { return m_plan; }
    int selectedCol() const { return m_selCol; }
    int selectedRow() const { return m_selRow; }

    // Handlers of the controls.
    void cpCountColChange();
    void cpRowCountChange();
    void clearAll();              // "Alles Löschen"
    void openDesign();            // "Öffnen" beside the design's file name
    void saveDesign();            // "Speichern"
    void chooseCellFont();        // "Text - Font"
    void insertRow();             // pop-up "Neue Zeile"
    void deleteMarkedRows();      // pop-up "Markierte Zeile löschen"
    void insertPointVariable();   // "In die ausgewählte Zelle setzen"
    void openPlan();              // "Öffnen" beside cpName_KE
    void insertChannelVariable(); // "Übernehmen"
    void insertResultVariable();  // "Ergebnis der Grenzwertprüfung übernehmen"
    void AliGridSelectCell(int col, int row);
    void AliGridDblClick();

    static QString AtRefusedMessage();
    static QString NoVariableMessage();

private:
    void connectUi();
    // The spin edits show the grid's counts (without changing the grid).
    void showCounts();
    void fillChannelList();
    bool editAllowed(const QString &previous, const QString &now);
    // A channel or result variable of the chosen channel, frequency and mode
    // into the selected cell.
    void insertChannelOrResult(QString (*text)(int mode, int channel, int freq));

    MainWindowServices &m_frame;
    TProtocolDesign &m_design;
    TStringAlignGrid *m_grid;
    TextGrid *m_plan;
    int m_selCol = 0;
    int m_selRow = 0;
};
