// lvx-mmc-cli: the program's work for scripts and batches, without windows.
#include "cli/CliArchive.h"
#include "cli/CliCard.h"
#include "cli/CliCheck.h"
#include "cli/CliCommon.h"
#include "cli/CliExport.h"
#include "cli/CliInfo.h"
#include "cli/CliOrder.h"
#include "cli/CliProtocol.h"
#include "cli/CliReport.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

// One line per command: its name on the command line, the line of the
// overview, and the function that runs it with the arguments from its name
// on. A command lives in its own CliName.cpp/.h (picked up by the build) and
// is added here.
struct Command
{
    const char *name;
    const char *summary;
    int (*run)(const QStringList &);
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
        {"bericht", "Abnahmebericht der Messpunkte als PDF-Datei", CliReport::run},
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
            + QStringLiteral("\n  4  pruefen, bericht: ein Messpunkt hat die Grenzwerte nicht eingehalten\n"
                             "  5  pruefen, bericht: keiner nicht bestanden, aber ein Messpunkt nicht bewertbar\n")
            + Cli::archiveExitText().replace(QStringLiteral("  6  "), QStringLiteral("  6  archiv: ")) + QLatin1Char('\n');
    return text;
}

// The commands that paint (the report) need Qt Gui's fonts; they run on the
// offscreen platform, so that the command line never needs a display.
bool paints(int argc, char *argv[])
{
    return argc > 1 && qstrcmp(argv[1], "bericht") == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    std::unique_ptr<QCoreApplication> application;
    if (paints(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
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
