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
#include <QVBoxLayout>

namespace {
[[maybe_unused]] const bool registered = MainWindowRegistry::addPage(
    QLatin1String(TPageEinstellungenArchiv::kPageName),
    [](MainWindowServices &frame) { return new TPageEinstellungenArchiv(frame); });
} // namespace

void EinstellungenArchivUi::setupUi(PageBase *page)
{
    auto *box = new QGroupBox(QStringLiteral("Wo liegt das Messarchiv?"), page);
    auto *layout = new QVBoxLayout(box);
    eaRbSqlite = named<QRadioButton>("eaRbSqlite", QStringLiteral("Datei auf diesem PC (SQLite)"), box);
    layout->addWidget(eaRbSqlite);
    auto *fileRow = new QHBoxLayout;
    fileRow->addSpacing(24);
    fileRow->addWidget(new QLabel(QStringLiteral("Datei:"), box));
    eaEditDatei = named<QLineEdit>("eaEditDatei", box);
    eaEditDatei->setPlaceholderText(QLatin1String(ArchiveLocation::kDefaultFile));
    fileRow->addWidget(eaEditDatei, 1);
    eaBtnDatei = named<QPushButton>("eaBtnDatei", QStringLiteral("..."), box);
    fileRow->addWidget(eaBtnDatei);
    layout->addLayout(fileRow);

    eaRbPostgres = named<QRadioButton>("eaRbPostgres", QStringLiteral("PostgreSQL-Server für das Team"), box);
    layout->addWidget(eaRbPostgres);
    auto *server = new QFormLayout;
    server->setContentsMargins(24, 0, 0, 0);
    const struct
    {
        QLineEdit **edit;
        const char *name;
        const char *label;
    } fields[] = {{&eaEditServer, "eaEditServer", "Server:"},
                  {&eaEditPort, "eaEditPort", "Port:"},
                  {&eaEditDatenbank, "eaEditDatenbank", "Datenbank:"},
                  {&eaEditBenutzer, "eaEditBenutzer", "Benutzer:"}};
    for (const auto &f : fields) {
        *f.edit = named<QLineEdit>(f.name, box);
        server->addRow(QString::fromUtf8(f.label), *f.edit);
    }
    layout->addLayout(server);
    auto *hint = new QLabel(QStringLiteral("Das Passwort wird beim Verbinden abgefragt oder aus der Datei ~/.pgpass "
                                           "gelesen; es wird nicht in den Einstellungen gespeichert."),
                            box);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    page->body()->addWidget(box);

    eaCbAufnehmen = named<QCheckBox>(
        "eaCbAufnehmen", QStringLiteral("Heruntergeladene und importierte Messwertdateien ins Messarchiv aufnehmen"), page);
    page->body()->addWidget(eaCbAufnehmen);

    auto *buttons = new QHBoxLayout;
    eaBtnSpeichern = named<QPushButton>("eaBtnSpeichern", QStringLiteral("Speichern"), page);
    eaBtnPruefen = named<QPushButton>("eaBtnPruefen", QStringLiteral("Verbindung prüfen"), page);
    buttons->addWidget(eaBtnSpeichern);
    buttons->addWidget(eaBtnPruefen);
    buttons->addStretch(1);
    page->body()->addLayout(buttons);
    eaLabelStatus = named<QLabel>("eaLabelStatus", page);
    eaLabelStatus->setWordWrap(true);
    page->body()->addWidget(eaLabelStatus);
    page->body()->addStretch(1);
}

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
}

void TPageEinstellungenArchiv::pageShown()
{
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
    eaRbChange();
}

void TPageEinstellungenArchiv::eaRbChange()
{
    const bool postgres = ui.eaRbPostgres->isChecked();
    ui.eaEditDatei->setEnabled(!postgres);
    ui.eaBtnDatei->setEnabled(!postgres);
    for (QLineEdit *e : {ui.eaEditServer, ui.eaEditPort, ui.eaEditDatenbank, ui.eaEditBenutzer}) {
        e->setEnabled(postgres);
    }
}

void TPageEinstellungenArchiv::eaBtnDateiClick()
{
    FileDialog &dialog = m_frame.saveDialog();
    dialog.fileName = m_service.settings().location(AppPaths::programFolder()).file;
    dialog.filter = QStringLiteral("Messarchiv (*.sqlite)|*.sqlite");
    dialog.initialDir = AppPaths::folder(AppPaths::kMeasData);
    dialog.filterIndex = 1;
    if (!Prompter::instance().runFileDialog(dialog)) {
        return;
    }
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
    if (s.postgres) {
        const Outcome<int> port = ArchiveSettings::parsePort(ui.eaEditPort->text());
        if (!port) {
            return port.failure();
        }
        s.port = *port;
    } else if (const Outcome<int> port = ArchiveSettings::parsePort(ui.eaEditPort->text())) {
        s.port = *port;
    }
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
    s->write(m_frame.settings());
    m_service.settingsChanged();
    ui.eaLabelStatus->setText(QStringLiteral("Gespeichert. Messarchiv: ")
                              + s->location(AppPaths::programFolder()).describe());
    return true;
}

void TPageEinstellungenArchiv::eaBtnPruefenClick()
{
    if (!eaBtnSpeichernClick()) {
        return;
    }
    ArchiveConnection &c = m_service.connection();
    c.allowPasswordQuestion();
    const Outcome<MeasArchive *> open = c.archive(m_service.passwordQuestion());
    if (!open) {
        ui.eaLabelStatus->setText(ArchiveService::unreachableText() + QStringLiteral(": ") + open.failure().text);
        return;
    }
    const Outcome<qint64> count = (*open)->count();
    ui.eaLabelStatus->setText(count ? QStringLiteral("Verbunden mit %1: %2 Messungen im Messarchiv.")
                                          .arg(c.location().describe())
                                          .arg(*count)
                                    : count.failure().text);
}
