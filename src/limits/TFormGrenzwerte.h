#pragma once

#include "limits/core/LimitCheckSession.h"
#include "protocols/core/XLSfile.h"

#include <QWidget>

#include <memory>

class MainWindowServices;
class QComboBox;
class QLabel;
class QPrinter;
class QToolButton;
class StringGrid;

namespace PrintLayout {
struct Grid;
}

// The controls of "Grenzwertprüfung", made and laid out by setupUi: the task
// bar (open, save, PDF, print), the profile choice, the overall result and
// the table `sgPruefung`, which shows the session's table.
struct GrenzwerteUi
{
    void setupUi(QWidget *form, LimitCheckSession &session);

    QToolButton *btnOeffnen = nullptr;
    QToolButton *btnSpeichern = nullptr;
    QToolButton *btnPdf = nullptr;
    QToolButton *btnDrucken = nullptr;
    QToolButton *btnBericht = nullptr;
    QComboBox *cbGrenzwerte = nullptr;
    QLabel *lblGesamt = nullptr;
    StringGrid *sgPruefung = nullptr;
};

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
