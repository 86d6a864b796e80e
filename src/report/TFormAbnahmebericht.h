#pragma once

#include "report/AbnahmeberichtUi.h"
#include "report/core/ReportSession.h"

#include <QVector>
#include <QWidget>

#include <memory>
#include <utility>

class MainWindowServices;
class QPrinter;

// "Abnahmebericht": the acceptance report of an installation over measurement
// files chosen here, handed over by the check window or taken from the
// archive; the installation's fields and remarks are edited here, the report
// is previewed, saved as PDF or printed. The window forwards each action to
// its ReportSession and paints what the report's layout gives.
class TFormAbnahmebericht : public QWidget
{
    Q_OBJECT
public:
    explicit TFormAbnahmebericht(MainWindowServices &frame, QWidget *parent = nullptr);
    ~TFormAbnahmebericht() override;

    // Handlers.
    void btnOeffnenClick();
    void btnEntfernenClick();
    void btnVorschauClick();
    void btnPdfClick();
    void btnDruckenClick();
    void cbGrenzwerteChange(int index);

    // Files handed over by another window, judged against `profilePath`
    // (empty: the profile chosen here); what cannot be read is said.
    void takeFiles(const QStringList &paths, const QString &profilePath = QString());

    const ReportSession &session() const { return m_session; }

private:
    // Shows what the session says changed, and its messages in one box.
    void apply(const SessionUpdate &update);
    void showPoints();
    void showFields();
    void showProfiles();
    void fieldEdited(ReportSession::Field field, const QString &text);
    // The printer of the preview and of "Drucken", kept for the run of the window.
    QPrinter &printer();
    // Says so and returns false while there is no point to report on.
    bool hasPoints() const;

    MainWindowServices &m_frame;
    ReportSession m_session;
    std::unique_ptr<QPrinter> m_printer;
    AbnahmeberichtUi ui;
};
