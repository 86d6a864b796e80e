#pragma once

#include "archive/ArchiveService.h"
#include "archive/EinstellungenArchivUi.h"
#include "archive/core/ArchiveSettings.h"
#include "ui/PageBase.h"

class MainWindowServices;
class QTimer;

// "Einstellungen - Messarchiv": where the archive lives (a file on this PC
// or a PostgreSQL server the team shares) and whether downloads and imports
// are added. The password is never written to the settings file.
// "Verbindung prüfen" tries what is typed, in a worker, without saving it.
class TPageEinstellungenArchiv : public PageBase
{
    Q_OBJECT
public:
    static constexpr const char *kPageName = "tbEinstellungenArchiv";

    explicit TPageEinstellungenArchiv(MainWindowServices &frame, QWidget *parent = nullptr);
    ~TPageEinstellungenArchiv() override;

    void pageShown() override;

    // Handlers.
    void eaRbChange();
    void eaBtnDateiClick();
    // False when a field was refused (said in a message).
    bool eaBtnSpeichernClick();
    void eaBtnPruefenClick();
    void eaBtnAbbrechenClick();

    // A check waits for the archive's answer.
    bool checking() const { return bool(m_check); }

signals:
    // The check has said how it ended.
    void checked();

private:
    void showSettings(const ArchiveSettings &s);
    Outcome<ArchiveSettings> takeSettings() const;

    void checkEnded();

    MainWindowServices &m_frame;
    ArchiveService &m_service;
    ArchiveService::Call m_check;
    QTimer *m_busyDelay = nullptr;
    EinstellungenArchivUi ui;
};
