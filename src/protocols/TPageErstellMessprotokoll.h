#pragma once

#include "protocols/ErstellMessprotokollUi.h"
#include "ui/PageBase.h"
#include "ui/TPreviewPrinter.h"

#include <QVector>

class MainWindowServices;
class TProtocolDesign;
class TStringAlignGrid;
class TXLSfile;
class TextGrid;

// "Messprotokoll erstellen": a design and a list of measurement files make
// the filled protocol grid empAliGrid, which is saved as a spreadsheet file,
// printed or saved as a PDF file.
class TPageErstellMessprotokoll : public PageBase, private ErstellMessprotokollUi
{
    Q_OBJECT
public:
    explicit TPageErstellMessprotokoll(MainWindowServices &frame, QWidget *parent = nullptr);

    TStringAlignGrid *protocol() const { return m_grid; }
    TextGrid *plan() const { return m_plan; }
    // The listed files' paths, in list order.
    QStringList paths() const;

    // Handlers of the controls.
    void openDesign();         // "Öffnen" in "Protokoll - Design"
    void addFiles();           // "Öffnen" in "Messwertdateien "
    void empListMPClick();     // shows the first highlighted file's header
    void empAllMPClick();      // "Alle wählen"
    void tickMarked(bool tick); // pop-up "Markierte Kanäle (NICHT) Auswählen"
    void tablePreview();       // "Tabellarische Vorschau"
    void graphPreview();       // "Graphische Vorschau"
    void sgaStartGrapikClick(); // "Start Anzeige"
    void Speichern1Click();    // "Speichern als Excel - Datei"
    void Drucken1Click();      // "Drucken"
    void SpeichernPDF1Click(); // "Speichern als PDF - Datei"

    static QString NoFileClickedMessage();
    // The name "Speichern als PDF - Datei" proposes: the design's name, with
    // the measurement file's name when the protocol holds one file; without a
    // design the first file's name; else "Messprotokoll".
    static QString ProposedPdfName(const QString &designFile, const QStringList &filledFiles);

private:
    void connectUi();
    void showHeader(int index);
    void preview(int kind, const QString &caption);

    MainWindowServices &m_frame;
    TProtocolDesign &m_design;
    TStringAlignGrid *m_grid;
    TextGrid *m_plan;
    TXLSfile *XLSfile1;
    TPreviewPrinter PreviewPrinter1;
    QStringList m_filledFiles; // the files of the last "Start Anzeige"
};
