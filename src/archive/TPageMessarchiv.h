#pragma once

#include "archive/core/ArchiveBrowser.h"
#include "ui/PageBase.h"

#include <QStringList>

#include <memory>

class ArchiveFolderRun;
class ArchiveService;
class MainWindowServices;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

// The controls of the page "Messarchiv", made and laid out by setupUi.
struct MessarchivUi
{
    void setupUi(PageBase *page);

    QLineEdit *maSuchePunkt = nullptr;
    QLineEdit *maSucheStrasse = nullptr;
    QLineEdit *maSucheOrt = nullptr;
    QLineEdit *maSucheBearbeiter = nullptr;
    QLineEdit *maSucheVon = nullptr;
    QLineEdit *maSucheBis = nullptr;
    QLineEdit *maSucheKanal = nullptr;
    QLabel *maLabelStatus = nullptr;
    QLabel *maLabelFehler = nullptr;
    QLabel *maLabelAusstehend = nullptr;
    QTableWidget *maListe = nullptr;
    QPushButton *maBtnGraph = nullptr;
    QPushButton *maBtnTabelle = nullptr;
    QPushButton *maBtnVergleich = nullptr;
    QPushButton *maBtnVerlauf = nullptr;
    QPushButton *maBtnExport = nullptr;
    QPushButton *maBtnBericht = nullptr;
    QPushButton *maBtnOrdner = nullptr;
    QPushButton *maBtnAbbrechen = nullptr;
    QPushButton *maBtnNeuAufbau = nullptr;
    QPushButton *maBtnVerbinden = nullptr;
    QProgressBar *maProgress = nullptr;
    QLabel *maLabelProgress = nullptr;

    QVector<QLineEdit *> searchFields() const;
    QVector<QPushButton *> resultButtons() const;
};

// "Messarchiv": finds measurements in the archive as the fields are typed,
// lists them, opens the chosen ones in the evaluation windows, shows a
// point's history, exports them as files, and adds folder trees.
class TPageMessarchiv : public PageBase
{
    Q_OBJECT
public:
    static constexpr const char *kPageName = "tbMessarchiv";

    explicit TPageMessarchiv(MainWindowServices &frame, QWidget *parent = nullptr);
    ~TPageMessarchiv() override;

    void pageShown() override;
    void frameClosing() override;

    // Handlers.
    void searchChanged();
    void search();
    void maBtnGraphClick();
    void maBtnTabelleClick();
    void maBtnVergleichClick();
    void maBtnVerlaufClick();
    void maBtnExportClick();
    // "Bericht erstellen ...": the acceptance report of the chosen measurements.
    void maBtnBerichtClick();
    void maBtnOrdnerClick();
    void maBtnAbbrechenClick();
    void maBtnNeuAufbauClick();
    void maBtnVerbindenClick();

    const ArchiveBrowser &browser() const { return m_browser; }
    // The measurements chosen in the list, in list order.
    QStringList chosen() const;
    bool folderRunning() const;
    // The last "Ordner aufnehmen" or rebuild: its end report.
    const QString &lastReport() const { return m_lastReport; }

signals:
    void folderProgress(qint64 done, qint64 total);
    void folderFinished();

private:
    void showFailure(const Failure &failure);
    void showPending();
    void startFolderRun(const QStringList &folders, bool rebuild);
    void folderRunFinished();
    void setRunning(bool running);
    void openChosen(bool graph);

    MainWindowServices &m_frame;
    ArchiveService &m_service;
    ArchiveBrowser m_browser;
    QTimer *m_typing = nullptr;
    std::unique_ptr<ArchiveFolderRun> m_run;
    bool m_running = false;
    bool m_cancelling = false;
    bool m_rebuilding = false;
    bool m_damageOffered = false;
    QString m_lastReport;
    MessarchivUi ui;
};
