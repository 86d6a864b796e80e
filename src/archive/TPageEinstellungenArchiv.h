#pragma once

#include "archive/core/ArchiveSettings.h"
#include "ui/PageBase.h"

class ArchiveService;
class MainWindowServices;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The controls of "Einstellungen - Messarchiv", made and laid out by setupUi.
struct EinstellungenArchivUi
{
    void setupUi(PageBase *page);

    QRadioButton *eaRbSqlite = nullptr;
    QLineEdit *eaEditDatei = nullptr;
    QPushButton *eaBtnDatei = nullptr;
    QRadioButton *eaRbPostgres = nullptr;
    QLineEdit *eaEditServer = nullptr;
    QLineEdit *eaEditPort = nullptr;
    QLineEdit *eaEditDatenbank = nullptr;
    QLineEdit *eaEditBenutzer = nullptr;
    QCheckBox *eaCbAufnehmen = nullptr;
    QPushButton *eaBtnSpeichern = nullptr;
    QPushButton *eaBtnPruefen = nullptr;
    QLabel *eaLabelStatus = nullptr;
};

// "Einstellungen - Messarchiv": where the archive lives (a file on this PC
// or a PostgreSQL server the team shares) and whether downloads and imports
// are added. The password is never written to the settings file.
class TPageEinstellungenArchiv : public PageBase
{
    Q_OBJECT
public:
    static constexpr const char *kPageName = "tbEinstellungenArchiv";

    explicit TPageEinstellungenArchiv(MainWindowServices &frame, QWidget *parent = nullptr);

    void pageShown() override;

    // Handlers.
    void eaRbChange();
    void eaBtnDateiClick();
    // False when a field was refused (said in a message).
    bool eaBtnSpeichernClick();
    void eaBtnPruefenClick();

private:
    void showSettings(const ArchiveSettings &s);
    Outcome<ArchiveSettings> takeSettings() const;

    MainWindowServices &m_frame;
    ArchiveService &m_service;
    EinstellungenArchivUi ui;
};
