#pragma once

#include "evaluation/DatenUi.h"
#include "evaluation/core/TableSession.h"
#include "protocols/core/XLSfile.h"

#include <QList>
#include <QWidget>

#include <memory>

class MainWindowServices;
class QPrinter;

// "Tabellarische Auswertung": the values of one measurement file as a table
// below a header block with the measurement point's data. The grid's texts
// are the table's only data; the user may correct a few header cells before
// the table is saved as a spreadsheet file or printed. The window forwards
// every action to its TableSession and shows what changed.
class TFormDaten : public QWidget
{
    Q_OBJECT
public:
    // FormCreate: a new window shows its start page; a preview (the frame's
    // preview flag) shows "Zurück" and loads the preview file at once.
    explicit TFormDaten(MainWindowServices &frame, QWidget *parent = nullptr);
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

    const TableSession &session() const { return m_session; }
    const std::optional<TEvalState> &state() const { return m_session.state(); }
    // The table as printing takes it: the grid's texts with the column widths
    // and row heights the user left.
    const TextGrid &table() const { return m_session.table(); }
    QList<int> columnWidths() const;
    QList<int> rowHeights() const;
    // The hidden plan table of the loaded file.
    const TextGrid &planTable() const { return m_session.planTable(); }

private:
    void connectControls();
    // Shows what `update` says changed, then its messages.
    void showUpdate(const SessionUpdate &update);

    MainWindowServices &m_frame;
    TableSession m_session;
    TXLSfile XLSfile1;
    // The printer of the print dialog `PrintDialog1`, made at the first
    // print; what the user chose there stays for the window's next print.
    std::unique_ptr<QPrinter> m_printer;
    DatenUi ui;
};
