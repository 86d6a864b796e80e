#pragma once

#include "common/TextGrid.h"
#include "evaluation/core/EvalSelection.h"
#include "protocols/core/XLSfile.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <optional>

class EvalSelectionPage;
class Frame;
class QLabel;
class QPrinter;
class QPushButton;
class QStackedWidget;
class QToolButton;
class RadioGroup;
class StringGrid;

// "Tabellarische Auswertung": the values of one measurement file as a table
// below a header block with the measurement point's data. The grid's texts
// are the table's only data; the user may correct a few header cells before
// the table is saved as a spreadsheet file or printed.
class TFormDaten : public QWidget
{
    Q_OBJECT
public:
    // FormCreate: a new window shows its start page; a preview (the frame's
    // preview flag) shows "Zurück" and loads the preview file at once.
    explicit TFormDaten(Frame &frame, QWidget *parent = nullptr);
    ~TFormDaten() override;

    // Loads `path`; a load that stops changes nothing. True when completed.
    bool LoadMeasFile(const QString &path);

    // Handlers.
    void Dateioeffnen1Click();
    void sgaStartGrapikClick();
    void Speichern1Click();
    void Drucken1Click();
    void SortGridSelectCell(int col, int row);
    void btnZurueckReloadClick();

    const std::optional<TEvalState> &state() const { return m_state; }
    // The table as printing takes it: the grid's texts with the column widths
    // and row heights the user left.
    const TextGrid &table() const { return m_grid; }
    QList<int> columnWidths() const;
    QList<int> rowHeights() const;
    // The hidden plan table of the loaded file.
    const TextGrid &planTable() const { return FD_GridKE; }

private:
    Frame &m_frame;
    std::optional<TEvalState> m_state;
    TextGrid m_grid{5, 0};
    TextGrid FD_GridKE{12, 1};
    TXLSfile XLSfile1;
    // The printer of the print dialog `PrintDialog1`, made at the first
    // print; what the user chose there stays for the window's next print.
    std::unique_ptr<QPrinter> m_printer;

    QToolButton *Dateioeffnen1;
    QToolButton *Speichern1;
    QToolButton *Drucken1;
    QLabel *FD_DateiName;
    QPushButton *btnZurueckReload;
    QStackedWidget *m_pages;
    QWidget *SeiteStart;
    EvalSelectionPage *m_selectionPage;
    RadioGroup *rgMasseinheit1;
    StringGrid *SortGrid;
};
