#pragma once

#include "limits/GrenzwerteUi.h"
#include "limits/core/LimitCheckSession.h"
#include "protocols/core/XLSfile.h"

#include <QWidget>

#include <memory>

class MainWindowServices;
class QPrinter;
class StringGrid;

namespace PrintLayout {
struct Grid;
}

// "Grenzwertprüfung": measurement files judged against a limit profile, a
// table per point with its failing rows red and its judged-OK rows green
// and a summary line; saved as a spreadsheet file or a PDF file, or
// printed. The window forwards each action to its LimitCheckSession.
class TFormGrenzwerte : public QWidget
{
    Q_OBJECT
public:
    explicit TFormGrenzwerte(MainWindowServices &frame, QWidget *parent = nullptr);
    ~TFormGrenzwerte() override;

    // Handlers.
    void btnOeffnenClick();
    void btnSpeichernClick();
    void btnPdfClick();
    void btnDruckenClick();
    // "Bericht erstellen ...": the acceptance report of the files judged
    // here, against the profile chosen here, in a window of its own.
    void btnBerichtClick();
    void cbGrenzwerteChange(int index);

    const LimitCheckSession &session() const { return m_session; }
    StringGrid *table() const { return ui.sgPruefung; }
    // The table as printed and written to PDF: its texts, sizes and colours.
    PrintLayout::Grid printGrid() const;

private:
    // Shows what the session says changed, and its messages in one box.
    void apply(const SessionUpdate &update);
    void showTable();
    void showProfiles();

    MainWindowServices &m_frame;
    LimitCheckSession m_session;
    std::unique_ptr<QPrinter> m_printer;
    GrenzwerteUi ui;
};
