#pragma once

#include "evaluation/core/TableSession.h"
#include "protocols/core/XLSfile.h"

#include <QList>
#include <QWidget>

#include <memory>

class EvalSelectionPage;
class MainWindowServices;
class QLabel;
class QPrinter;
class QPushButton;
class QStackedWidget;
class QToolButton;
class RadioGroup;
class StringGrid;

// The controls of "Tabellarische Auswertung", made and laid out by setupUi:
// the task bar, the start or selection page (with the unit group) beside the
// table `SortGrid`, which shows `table`.
struct DatenUi
{
    void setupUi(QWidget *form, TableSession &session);

    QToolButton *Dateioeffnen1 = nullptr;
    QToolButton *Speichern1 = nullptr;
    QToolButton *Drucken1 = nullptr;
    QLabel *FD_DateiName = nullptr;
    QPushButton *btnZurueckReload = nullptr;
    QStackedWidget *pages = nullptr;
    QWidget *SeiteStart = nullptr;
    EvalSelectionPage *sgaSeiteLVX = nullptr;
    RadioGroup *rgMasseinheit1 = nullptr;
    StringGrid *SortGrid = nullptr;

private:
    StringGrid *buildGrid(QWidget *parent, TextGrid *table);
};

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
