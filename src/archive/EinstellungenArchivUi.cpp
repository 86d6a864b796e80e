/*
 * Builds the archive settings page's controls on a PageBase: a group box with the SQLite choice
 * and its file row, the PostgreSQL choice and a form of four server fields, then the check box, a
 * row of three buttons and a word-wrapped status label. Each control kept in a member is made
 * through named<...> with an object name equal to the member's name. Code that wires the page must
 * call setupUi before touching any member, because all of them start null. Nothing here connects
 * signals or reads settings.
 */
#include "archive/EinstellungenArchivUi.h"

#include "archive/ArchiveService.h"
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

void EinstellungenArchivUi::setupUi(PageBase *page)
{
    auto *box = new QGroupBox(QStringLiteral("Wo liegt das Messarchiv?"), page);
    auto *layout = new QVBoxLayout(box);
    eaRbSqlite = named<QRadioButton>("eaRbSqlite", QStringLiteral("Datei auf diesem PC (SQLite)"), box);
    layout->addWidget(eaRbSqlite);
    auto *fileRow = new QHBoxLayout;
    // The 24-pixel indent matches the left margin given to the server form below, so both
    // sub-options sit inset under their radio choice.
    fileRow->addSpacing(24);
    fileRow->addWidget(new QLabel(QStringLiteral("Datei:"), box));
    eaEditDatei = named<QLineEdit>("eaEditDatei", box);
    // This is placeholder text only: the field's text() stays empty until typed in, so reading the
    // edit never yields the default name.
    eaEditDatei->setPlaceholderText(QLatin1String(ArchiveLocation::kDefaultFile));
    fileRow->addWidget(eaEditDatei, 1);
    eaBtnDatei = named<QPushButton>("eaBtnDatei", QStringLiteral("..."), box);
    fileRow->addWidget(eaBtnDatei);
    layout->addLayout(fileRow);

    eaRbPostgres = named<QRadioButton>("eaRbPostgres", QStringLiteral("PostgreSQL-Server für das Team"), box);
    layout->addWidget(eaRbPostgres);
    auto *server = new QFormLayout;
    server->setContentsMargins(24, 0, 0, 0);
    // Each entry writes its new QLineEdit through the member pointer, so adding a server field
    // takes one row here and one member in the header.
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
        // The labels are plain char literals, hence fromUtf8.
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
    eaBtnAbbrechen = named<QPushButton>("eaBtnAbbrechen", QStringLiteral("Abbrechen"), page);
    // It is built hidden, unlike the other two buttons, and setupUi never shows it.
    eaBtnAbbrechen->hide();
    buttons->addWidget(eaBtnSpeichern);
    buttons->addWidget(eaBtnPruefen);
    buttons->addWidget(eaBtnAbbrechen);
    buttons->addStretch(1);
    page->body()->addLayout(buttons);
    eaLabelStatus = named<QLabel>("eaLabelStatus", page);
    eaLabelStatus->setWordWrap(true);
    page->body()->addWidget(eaLabelStatus);
    // The trailing stretch takes the spare height, so the controls stay at the top of the page.
    page->body()->addStretch(1);
}
