#pragma once

#include "rfpimport/core/RFPValueImport.h"
#include "rfpimport/core/Unit_ImportRFP.h"
#include "rfpimport/ImportRFPWerteUi.h"
#include "ui/PageBase.h"

class MainWindowServices;
class TStringAlignGrid;
class TextGrid;

// "RFP - berechnete Werte Importieren": reads the levels the planning tool
// computed from its workbook and writes them as measurement files.
class TPageImportRFPWerte : public PageBase, private ImportRFPWerteUi
{
    Q_OBJECT
public:
    explicit TPageImportRFPWerte(MainWindowServices &frame, QWidget *parent = nullptr);

    void frameCreated() override;

    // Handlers.
    void RxSpeedButton6Click();      // "RFP - Excel - Datei öffnen"
    void imprfpListTabChange();      // another table chosen
    void imprfpOpenMesspunktClick(); // "Öffnen" of the point list
    void imprfpOpenKanalClick();     // "Öffnen" of the plan
    void VrShadowButton1Click();     // "Import"

    // What "Import" works on.
    RFPImportSnapshot takeSnapshot() const;
    TStringAlignGrid *importGrid() const { return m_grid; }

private:
    void fillLists();
    // The sheets of the workbook opened last into the table list.
    void showTables();
    // A table read into `read` replaces the page's grid, and the point and
    // frequency lists are filled again from it.
    void takeReading(const TStringAlignGrid &read);
    // Runs `work` with the page disabled and the wait cursor.
    void runLocked(const std::function<void()> &work);
    // Runs a reading of the workbook: the page disabled, the windows painted
    // and deaf to input while the office works.
    void runReading(const std::function<void()> &work);
    void connectUi();

    MainWindowServices &m_frame;
    TStringAlignGrid *m_grid;
    TIRFP::TableList m_tables;
    TextGrid *m_sortGrid; // imprfpSortGrid: the point list
    TextGrid *m_gridKE;   // imprfpGridKE: the plan
    bool m_pointListLoaded = false;
    bool m_planLoaded = false;
};
