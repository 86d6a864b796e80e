// lvx-mmc-cli: the program's work for scripts and batches, without windows.
#include "cli/CliArchive.h"
#include "cli/CliCard.h"
#include "cli/CliCheck.h"
#include "cli/CliCommon.h"
#include "cli/CliExport.h"
#include "cli/CliInfo.h"
#include "cli/CliOrder.h"
#include "cli/CliProtocol.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <functional>

namespace {

// One line per command: its name on the command line, the line of the
// overview, and the function that runs it with the arguments from its name
// on. A command lives in its own CliName.cpp/.h (picked up by the build) and
// is added here.
struct Command
{
    const char *name;
    const char *summary;
    std::function<int(const QStringList &)> run;
};

const QList<Command> &commands()
{
    static const QList<Command> list = {
        {"info", "Kopfdaten von Messwertdateien zeigen", CliInfo::run},
        {"export", "Messwerte als CSV oder JSON ausgeben", CliExport::run},
        {"auftrag", "Messauftrag auf eine MMC-Karte schreiben", CliOrder::run},
        {"karte", "Erledigte Aufträge auf einer Karte: liste, speichern, datum, loeschen", CliCard::run},
        {"protokoll", "Messprotokoll aus Messwertdateien als Excel-Datei", CliProtocol::run},
        {"archiv", "Messarchiv: aufnehmen, suche, verlauf", CliArchive::run},
        {"pruefen", "Pegel gegen Grenzwerte prüfen", CliCheck::run},
    };
    return list;
}

QString overview()
{
    QString text = QStringLiteral("Aufruf: lvx-mmc-cli BEFEHL [OPTIONEN] ...\n\nBefehle:\n");
    for (const Command &c : commands()) {
        text += QStringLiteral("  %1%2\n").arg(QLatin1String(c.name), -10).arg(QString::fromUtf8(c.summary));
    }
    text += QStringLiteral("\nHilfe zu einem Befehl: lvx-mmc-cli BEFEHL --help\n") + Cli::exitCodesText()
            + QStringLiteral("\n  4  pruefen: ein Messpunkt hat die Grenzwerte nicht eingehalten\n"
                             "  5  pruefen: keiner nicht bestanden, aber ein Messpunkt nicht bewertbar\n")
            + Cli::archiveExitText().replace(QStringLiteral("  6  "), QStringLiteral("  6  archiv: ")) + QLatin1Char('\n');
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lvx-mmc-cli"));
    // German texts of the command line parser, whatever the machine's locale.
    QTranslator qtGerman;
    if (qtGerman.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&qtGerman);
    }

    const QStringList args = QCoreApplication::arguments();
    const QString name = args.value(1);
    if (name.isEmpty() || name == QLatin1String("--help") || name == QLatin1String("-h")
        || name == QLatin1String("hilfe")) {
        Cli::out(overview());
        return name.isEmpty() ? Cli::Usage : Cli::Done;
    }
    for (const Command &c : commands()) {
        if (name == QLatin1String(c.name)) {
            return c.run(args.mid(1));
        }
    }
    Cli::err(QStringLiteral("Fehler: Unbekannter Befehl ") + name);
    Cli::err(overview());
    return Cli::Usage;
}
