/*
 * A settings page for the measurement archive. When shown, it fills the form from the service's
 * stored settings. `takeSettings` reads the form back into a validated `ArchiveSettings`, which
 * "Speichern" writes and passes to the service, while "Verbindung prüfen" only tries it on the
 * service's worker. At most one check is held in `m_check`: a new check or the destructor cancels
 * the old one. `checkEnded` clears it, stops the delay timer and hides the cancel button.
 * `checked` is emitted after a check's answer is shown or after the button cancels it.
 */
#include "archive/TPageEinstellungenArchiv.h"

#include "archive/ArchiveService.h"
#include "common/AppPaths.h"
#include "common/Prompter.h"
#include "ui/MainWindowServices.h"
#include "ui/MainWindowRegistry.h"
#include "ui/NamedWidgets.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Registers a factory for this page under `kPageName` while statics are initialised; the bool is
// kept only so the call runs.
[[maybe_unused]] const bool registered = MainWindowRegistry::addPage(
    QLatin1String(TPageEinstellungenArchiv::kPageName),
    [](MainWindowServices &frame) { return new TPageEinstellungenArchiv(frame); });
} // namespace

TPageEinstellungenArchiv::TPageEinstellungenArchiv(MainWindowServices &frame, QWidget *parent)
    : PageBase(QLatin1String(kPageName), QStringLiteral("Einstellungen - Messarchiv"), parent),
      m_frame(frame),
      m_service(ArchiveService::of(frame))
{
    ui.setupUi(this);
    connect(ui.eaRbSqlite, &QRadioButton::toggled, this, &TPageEinstellungenArchiv::eaRbChange);
    connect(ui.eaBtnDatei, &QPushButton::clicked, this, &TPageEinstellungenArchiv::eaBtnDateiClick);
    connect(ui.eaBtnSpeichern, &QPushButton::clicked, this, &TPageEinstellungenArchiv::eaBtnSpeichernClick);
    connect(ui.eaBtnPruefen, &QPushButton::clicked, this, &TPageEinstellungenArchiv::eaBtnPruefenClick);
    connect(ui.eaBtnAbbrechen, &QPushButton::clicked, this, &TPageEinstellungenArchiv::eaBtnAbbrechenClick);
    // A server that answers at once shows no sign of waiting.
    m_busyDelay = new QTimer(this);
    m_busyDelay->setSingleShot(true);
    m_busyDelay->setInterval(300);
    // Fires 300 ms after a check starts. Only while that check still waits does it show the
    // waiting text and the cancel button, which `checkEnded` hides again.
    connect(m_busyDelay, &QTimer::timeout, this, [this] {
        if (m_check) {
            ui.eaLabelStatus->setText(QStringLiteral("Die Verbindung wird geprüft ..."));
            ui.eaBtnAbbrechen->show();
        }
    });
}

TPageEinstellungenArchiv::~TPageEinstellungenArchiv()
{
    // A check still waiting is cancelled before the page goes, because its done callback captures
    // `this`.
    m_service.cancel(m_check);
}

void TPageEinstellungenArchiv::pageShown()
{
    // Each time the page is shown, the form is refilled from the stored settings, so unsaved edits
    // are dropped, and the last check's text is cleared.
    showSettings(m_service.settings());
    ui.eaLabelStatus->clear();
}

void TPageEinstellungenArchiv::showSettings(const ArchiveSettings &s)
{
    (s.postgres ? ui.eaRbPostgres : ui.eaRbSqlite)->setChecked(true);
    ui.eaEditDatei->setText(s.file);
    ui.eaEditServer->setText(s.host);
    ui.eaEditPort->setText(QString::number(s.port));
    ui.eaEditDatenbank->setText(s.database);
    ui.eaEditBenutzer->setText(s.user);
    ui.eaCbAufnehmen->setChecked(s.addNew);
    // Called directly because `setChecked` on a button that is already checked emits no `toggled`,
    // so the enabled fields could otherwise stay out of step.
    eaRbChange();
}

void TPageEinstellungenArchiv::eaRbChange()
{
    const bool postgres = ui.eaRbPostgres->isChecked();
    // Only the field group of the chosen kind can be edited; the other group keeps its text, so
    // switching back restores it.
    ui.eaEditDatei->setEnabled(!postgres);
    ui.eaBtnDatei->setEnabled(!postgres);
    for (QLineEdit *e : {ui.eaEditServer, ui.eaEditPort, ui.eaEditDatenbank, ui.eaEditBenutzer}) {
        e->setEnabled(postgres);
    }
}

void TPageEinstellungenArchiv::eaBtnDateiClick()
{
    FileDialog &dialog = m_frame.saveDialog();
    // The dialog starts on the stored archive file resolved against the program folder, not on the
    // text typed in the field.
    dialog.fileName = m_service.settings().location(AppPaths::programFolder()).file;
    dialog.filter = QStringLiteral("Messarchiv (*.sqlite)|*.sqlite");
    dialog.initialDir = AppPaths::folder(AppPaths::kMeasData);
    dialog.filterIndex = 1;
    if (!Prompter::instance().runFileDialog(dialog)) {
        return;
    }
    // The chosen name gets the `.sqlite` extension, then is put in the form `fileValue` gives for
    // the program folder.
    ui.eaEditDatei->setText(ArchiveSettings::fileValue(AppPaths::forceExtension(dialog.fileName, QStringLiteral(".sqlite")),
                                                       AppPaths::programFolder()));
}

Outcome<ArchiveSettings> TPageEinstellungenArchiv::takeSettings() const
{
    ArchiveSettings s;
    s.postgres = ui.eaRbPostgres->isChecked();
    s.file = ui.eaEditDatei->text().trimmed();
    s.host = ui.eaEditServer->text().trimmed();
    s.database = ui.eaEditDatenbank->text().trimmed();
    s.user = ui.eaEditBenutzer->text().trimmed();
    s.addNew = ui.eaCbAufnehmen->isChecked();
    // A server archive refuses a port that does not parse. A file archive takes the port only when
    // it parses; otherwise the `ArchiveSettings` default stays, so an odd port field never blocks
    // a file archive.
    if (s.postgres) {
        const Outcome<int> port = ArchiveSettings::parsePort(ui.eaEditPort->text());
        if (!port) {
            return port.failure();
        }
        s.port = *port;
    } else if (const Outcome<int> port = ArchiveSettings::parsePort(ui.eaEditPort->text())) {
        s.port = *port;
    }
    // `check` has the last word on the whole set, after each field has been trimmed.
    if (const Status checked = s.check(); !checked) {
        return checked.failure();
    }
    return s;
}

bool TPageEinstellungenArchiv::eaBtnSpeichernClick()
{
    const Outcome<ArchiveSettings> s = takeSettings();
    if (!s) {
        Prompter::instance().warning(s.failure().text, QStringLiteral("Messarchiv"));
        return false;
    }
    // The settings are written first, then the service is told, so it reads the new location; the
    // status names the archive now in use.
    s->write(m_frame.settings());
    m_service.settingsChanged();
    ui.eaLabelStatus->setText(QStringLiteral("Gespeichert. Messarchiv: ")
                              + s->location(AppPaths::programFolder()).describe());
    return true;
}

void TPageEinstellungenArchiv::eaBtnPruefenClick()
{
    // What is typed is tried; the settings stay as they are until "Speichern".
    const Outcome<ArchiveSettings> s = takeSettings();
    if (!s) {
        Prompter::instance().warning(s.failure().text, QStringLiteral("Messarchiv"));
        return;
    }
    ArchiveLocation where = s->location(AppPaths::programFolder());
    // A password already given for the same server is tried first.
    if (where.sameArchive(m_service.location())) {
        where.password = m_service.location().password;
    }
    // An earlier check still waiting is given up, so only the newest answer reaches the status
    // line.
    m_service.cancel(m_check);
    ui.eaLabelStatus->clear();
    m_busyDelay->start();
    struct Counted
    {
        qint64 count = 0;
        bool readOnly = false;
    };
    // The work runs on the service's worker against `where`, not the saved location. It opens the
    // archive, counts the measurements and notes whether the archive can only be read. The done
    // callback captures `where` by value, so the message names the location that was tried.
    m_check = m_service.runAt<Counted>(
        where, this,
        [](ArchiveConnection &c, const ArchiveCall &) -> Outcome<Counted> {
            const Outcome<MeasArchive *> archive = c.archive();
            if (!archive) {
                return archive.failure();
            }
            const Outcome<qint64> count = (*archive)->count();
            if (!count) {
                return count.failure();
            }
            return Counted{*count, (*archive)->readOnly()};
        },
        [this, where](const Outcome<Counted> &counted) {
            // Runs before the text and the signal, so `checking()` is already false when `checked`
            // is emitted.
            checkEnded();
            if (!counted) {
                ui.eaLabelStatus->setText(counted.failure().text);
            } else {
                ui.eaLabelStatus->setText(QStringLiteral("Verbunden mit %1: %2 Messungen im Messarchiv.")
                                              .arg(where.describe())
                                              .arg(counted->count)
                                          + (counted->readOnly ? QStringLiteral(" Das Messarchiv kann nur gelesen werden.")
                                                               : QString()));
            }
            emit checked();
        });
}

void TPageEinstellungenArchiv::eaBtnAbbrechenClick()
{
    // With no check waiting the button does nothing, so no stray `checked` is emitted.
    if (!m_check) {
        return;
    }
    m_service.cancel(m_check);
    checkEnded();
    ui.eaLabelStatus->setText(QStringLiteral("Die Prüfung wurde abgebrochen."));
    emit checked();
}

void TPageEinstellungenArchiv::checkEnded()
{
    m_check.reset();
    m_busyDelay->stop();
    ui.eaBtnAbbrechen->hide();
}
