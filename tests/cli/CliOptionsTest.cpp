// Every command's option checks, read as the command reads them: which call
// is refused, with which exit code and message, before any file is touched.
#include "cli/CliArchive.h"
#include "cli/CliCard.h"
#include "cli/CliCheck.h"
#include "cli/CliExport.h"
#include "cli/CliInfo.h"
#include "cli/CliOrder.h"
#include "cli/CliProtocol.h"
#include "cli/CliReport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using StopOf = std::function<std::optional<Cli::Stop>(const QStringList &)>;

// The stop of a command's parse, if it stopped.
template <typename Options>
StopOf stopOf(Cli::Parsed<Options> (*parse)(const QStringList &))
{
    // Wraps one command's parse function so every row of the table, whatever that command's
    // Options type, can be called the same way. The function pointer is captured by value. An
    // accepted call becomes an empty optional, so a row only ever compares stops.
    return [parse](const QStringList &args) -> std::optional<Cli::Stop> {
        // Each call parses afresh. Nothing is kept between rows, so one row's arguments cannot
        // leak into the next.
        const Cli::Parsed<Options> parsed = parse(args);
        // A Parsed that converts to true means the parser accepted the call; its options are not
        // looked at here.
        if (parsed) {
            return std::nullopt;
        }
        // Otherwise the Stop is handed on. It holds the exit code, the message lines and any
        // output text, as the checks below read them.
        return parsed.stop();
    };
}

// One row is one call to one command's parser, with what the parser must answer.
struct Row
{
    // Given to SCOPED_TRACE, so a failing row names itself in the test output.
    const char *what;
    // Built by stopOf, so rows for different commands share one array.
    StopOf parse;
    // The first element is the command's words, for example "archiv suche" as a single string, and
    // not an option. The rest are the options as a user types them.
    QStringList args;
    // Compared with the stop's exit code; any negative value means no stop may come back.
    int exit;             // -1: the call is accepted
    // Compared as a whole list, so both the number of lines and their order must match. Accepted
    // rows leave it empty and it is not read.
    QStringList lines;    // the message, line by line
};

} // namespace

// Each row is one refused or accepted call, checked only at the parse stage.
TEST(CliOptions, EveryRefusedCallSaysWhyWithItsExitCode)
{
    // The card folder must exist for the accepted rows, because the order parse itself checks that
    // the folder is there.
    QTemporaryDir card;
    ASSERT_TRUE(card.isValid());
    // Every accepted order row and most refused ones point --karte at this existing folder.
    const QString c = card.path();
    // A path inside the temporary folder that is never created, so the "card folder missing" row
    // reaches the existence check and gets BadInput.
    const QString missing = c + QStringLiteral("/fehlt");
    // Built once and used both by the table and by the unknown-option and help checks after the
    // loop.
    const StopOf order = stopOf(CliOrder::parse);
    // Carries every option auftrag requires except a frequency choice. Each order row adds exactly
    // the option under test, and base alone is the "no frequency choice" refusal.
    const QStringList base{"auftrag", "--punkte", "p.mv1", "--plan", "k.dat", "--karte", c, "--ersetzen"};
    // The help line that closes auftrag's Usage refusals. The BadInput rows in the table carry
    // only their error line.
    const QString orderHelp = QStringLiteral("Hilfe: lvx-mmc-cli auftrag --help");
    // The same message answers no frequency choice and two frequency choices, so the text covers
    // both cases.
    const QString onePage = QStringLiteral("Fehler: Genau eine Frequenzauswahl angeben: --kanalliste und/oder "
                                           "--traeger, --frequenzliste oder --scan.");

    // In this table, Usage refusals of auftrag, protokoll, bericht and karte end with a help line;
    // those of export, info, pruefen and archiv do not. Every BadInput row has one line only: a
    // date that does not exist, a missing folder, or a value that is not a number.
    const Row rows[] = {
        {"order: a whole call", order, base + QStringList{"--scan", "470 862 0,05"}, -1, {}},
        {"order: the scan as three values", order, base + QStringList{"--scan", "470", "862", "0,05"}, -1, {}},
        {"order: carriers alone", order, base + QStringList{"--traeger", "bild,ton1"}, -1, {}},
        {"order: required options", order, {"auftrag", "--scan", "1 2 3"}, Cli::Usage,
         {"Fehler: --punkte, --plan und --karte müssen angegeben werden.", orderHelp}},
        {"order: no frequency choice", order, base, Cli::Usage, {onePage, orderHelp}},
        {"order: two frequency choices", order, base + QStringList{"--frequenzliste", "f.fql", "--scan", "1 2 3"},
         Cli::Usage, {onePage, orderHelp}},
        {"order: replace and append", order, base + QStringList{"--anhaengen", "--scan", "1 2 3"}, Cli::Usage,
         {"Fehler: Genau eines von --ersetzen und --anhaengen angeben.", orderHelp}},
        {"order: unknown unit", order, base + QStringList{"--scan", "1 2 3", "--einheit", "dBm"}, Cli::Usage,
         {"Fehler: Unbekannte Einheit dBm (dbµV, dbmV, dbµV/m).", orderHelp}},
        {"order: scan count out of range", order, base + QStringList{"--scan", "1 2 3", "--kabel", "10000"}, Cli::Usage,
         {"Fehler: Die Anzahl der Scans muss zwischen 0 und 9999 liegen: 10000", orderHelp}},
        {"order: scan count no number", order, base + QStringList{"--scan", "1 2 3", "--sat", "x"}, Cli::Usage,
         {"Fehler: Die Anzahl der Scans muss zwischen 0 und 9999 liegen: x", orderHelp}},
        {"order: no day", order, base + QStringList{"--scan", "1 2 3", "--datum", "31.02.2024"}, Cli::BadInput,
         {"Fehler: 31.02.2024 ist kein Datum der Form TT.MM.JJJJ."}},
        {"order: card folder missing", order,
         {"auftrag", "--punkte", "p", "--plan", "k", "--karte", missing, "--ersetzen", "--scan", "1 2 3"},
         Cli::BadInput, {"Fehler: Der Ordner " + missing + " existiert nicht."}},
        {"order: unknown carrier", order, base + QStringList{"--traeger", "bild,ton3"}, Cli::Usage,
         {"Fehler: Unbekannter Träger ton3 (bild, ton1, ton2, kanal).", orderHelp}},
        {"order: whole channel with carriers", order, base + QStringList{"--traeger", "kanal,bild"}, Cli::Usage,
         {"Fehler: --traeger kanal lässt sich nicht mit einzelnen Trägern verbinden.", orderHelp}},
        {"order: scan of two values", order, base + QStringList{"--scan", "470 862"}, Cli::Usage,
         {"Fehler: --scan braucht START ENDE RASTER in MHz.", orderHelp}},
        {"order: scan value no number", order, base + QStringList{"--scan", "470 862 0.05x"}, Cli::BadInput,
         {"Fehler: 0.05x ist keine Zahl (Dezimalkomma, z.B. 0,05)."}},
        {"order: stray argument", order, base + QStringList{"--traeger", "bild", "noch"}, Cli::Usage,
         {"Fehler: Unerwartete Angabe: noch", orderHelp}},

        {"export: unknown format", stopOf(CliExport::parse), {"export", "--format", "xml", "a.mwd"}, Cli::Usage,
         {"Fehler: Unbekanntes Format xml (csv, json)."}},
        {"export: unknown unit", stopOf(CliExport::parse), {"export", "--einheit", "dBm", "a.mwd"}, Cli::Usage,
         {"Fehler: Unbekannte Einheit dBm (dbµV, dbµV/m, dbmV, µW/m^2)."}},
        {"export: no file", stopOf(CliExport::parse), {"export", "--format", "json"}, Cli::Usage,
         {"Fehler: Es wurde keine Messwertdatei angegeben."}},
        {"export: a whole call", stopOf(CliExport::parse), {"export", "--dezimalpunkt", "a.mwd"}, -1, {}},
        {"info: no file", stopOf(CliInfo::parse), {"info", "--json"}, Cli::Usage,
         {"Fehler: Es wurde keine Messwertdatei angegeben."}},
        {"check: no file", stopOf(CliCheck::parse), {"pruefen", "--json"}, Cli::Usage,
         {"Fehler: Keine Messwertdatei angegeben."}},

        {"protocol: no design", stopOf(CliProtocol::parse), {"protokoll", "--aus", "p.xls", "a.mwd"}, Cli::Usage,
         {"Fehler: --design und --aus müssen angegeben werden.", "Hilfe: lvx-mmc-cli protokoll --help"}},
        {"protocol: no file", stopOf(CliProtocol::parse), {"protokoll", "--design", "d.dpd", "--aus", "p.xls"},
         Cli::Usage, {"Fehler: Es wurde keine Messwertdatei angegeben.", "Hilfe: lvx-mmc-cli protokoll --help"}},
        {"protocol: a PDF target", stopOf(CliProtocol::parse),
         {"protokoll", "--design", "d.dpd", "--aus", "p.PDF", "a.mwd"}, Cli::Usage,
         {"Fehler: Die Kommandozeile speichert Protokolle als .xls; PDF-Dateien entstehen auf der Seite "
          "\"Messprotokoll erstellen\".",
          "Hilfe: lvx-mmc-cli protokoll --help"}},
        {"report: no PDF", stopOf(CliReport::parse), {"bericht", "a.mwd"}, Cli::Usage,
         {"Fehler: --pdf muss angegeben werden.", "Hilfe: lvx-mmc-cli bericht --help"}},
        {"report: no file", stopOf(CliReport::parse), {"bericht", "--pdf", "b"}, Cli::Usage,
         {"Fehler: Es wurde keine Messwertdatei angegeben.", "Hilfe: lvx-mmc-cli bericht --help"}},

        {"archive add: no folder", stopOf(CliArchive::parseAdd), {"archiv aufnehmen", "--json"}, Cli::Usage,
         {"Fehler: Bitte mindestens einen Ordner angeben."}},
        {"archive search: stray argument", stopOf(CliArchive::parseSearch), {"archiv suche", "Haus"}, Cli::Usage,
         {"Fehler: Unerwartetes Argument Haus"}},
        {"archive search: no day", stopOf(CliArchive::parseSearch), {"archiv suche", "--bis", "1.1.2024"},
         Cli::BadInput, {"Fehler: 1.1.2024 ist kein Datum der Form TT.MM.JJJJ."}},
        {"archive history: no channel", stopOf(CliArchive::parseHistory), {"archiv verlauf", "Punkt"}, Cli::Usage,
         {"Fehler: Bitte einen Messpunkt und mindestens einen Kanal angeben."}},
        {"archive history: unknown unit", stopOf(CliArchive::parseHistory),
         {"archiv verlauf", "--einheit", "dBm", "Punkt", "K21"}, Cli::Usage,
         {"Fehler: dBm ist keine Pegeleinheit (dbµV, dbmV, dbµV/m, µW/m^2)."}},

        {"card list: two folders", stopOf(CliCard::parseList), {"karte liste", "a", "b"}, Cli::Usage,
         {"Fehler: Genau einen Kartenordner angeben.", "Hilfe: lvx-mmc-cli karte liste --help"}},
        {"card store: no target", stopOf(CliCard::parseStore), {"karte speichern", "a"}, Cli::Usage,
         {"Fehler: Kartenordner und --nach ZIEL angeben.", "Hilfe: lvx-mmc-cli karte speichern --help"}},
        {"card store: unknown name part", stopOf(CliCard::parseStore),
         {"karte speichern", "a", "--nach", "z", "--namen", "messdatum,farbe"}, Cli::Usage,
         {"Fehler: Unbekannter Namensteil farbe", "Hilfe: lvx-mmc-cli karte speichern --help"}},
        {"card date: all and named", stopOf(CliCard::parseDate),
         {"karte datum", "a", "01.02.2024", "--alle", "--dateien", "x"}, Cli::Usage,
         {"Fehler: Kartenordner, Datum und genau eines von --alle und --dateien angeben.",
          "Hilfe: lvx-mmc-cli karte datum --help"}},
        {"card date: no day", stopOf(CliCard::parseDate), {"karte datum", "a", "2024-02-01", "--alle"}, Cli::BadInput,
         {"Fehler: 2024-02-01 ist kein Datum der Form TT.MM.JJJJ."}},
        {"card delete: no files named", stopOf(CliCard::parseDelete), {"karte loeschen", "a"}, Cli::Usage,
         {"Fehler: Kartenordner und --dateien angeben.", "Hilfe: lvx-mmc-cli karte loeschen --help"}},
    };
    // All rows run, even after one fails, because EXPECT keeps going. Only a missing stop on a
    // refused row ends the test.
    for (const Row &row : rows) {
        // Attaches the row's label to every failure raised inside this iteration.
        SCOPED_TRACE(row.what);
        const std::optional<Cli::Stop> stop = row.parse(row.args);
        // For an accepted row, any stop at all is a failure.
        if (row.exit < 0) {
            // Joins the stop's lines into one text for the failure message, so it shows why the
            // parser refused.
            EXPECT_FALSE(stop.has_value()) << (stop ? stop->lines.join('\n').toStdString() : std::string());
            // Skips the comparisons below, which need a stop to be present.
            continue;
        }
        // ASSERT rather than EXPECT, because the next two lines dereference the optional.
        ASSERT_TRUE(stop.has_value());
        EXPECT_EQ(stop->exit, row.exit);
        // Compares the exact wording, including the quoted option values and the lists of accepted
        // values in parentheses.
        EXPECT_EQ(stop->lines, row.lines);
    }

    // The parser's own refusal (its words in the language the program
    // loads), and the help, which names the command as it is called.
    const std::optional<Cli::Stop> unknown = order(base + QStringList{"--scan", "1 2 3", "--gibtsnicht"});
    // The parser's own refusal of an unknown option; checked before the lines are indexed.
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(unknown->exit, Cli::Usage);
    // Exactly two lines: the error and the help hint.
    ASSERT_EQ(unknown->lines.size(), 2);
    // Only the prefix and the option's name are pinned, because the rest of the wording comes from
    // the parser in the loaded language.
    EXPECT_TRUE(unknown->lines[0].startsWith(QStringLiteral("Fehler: ")) && unknown->lines[0].contains("gibtsnicht"));
    // Even the parser's own refusal closes with auftrag's help line.
    EXPECT_EQ(unknown->lines[1], orderHelp);
    // --help also comes back as a stop, so the caller ends the run without doing any work.
    const std::optional<Cli::Stop> help = order({"auftrag", "--help"});
    ASSERT_TRUE(help.has_value());
    // Done, not Usage: asking for help is not an error.
    EXPECT_EQ(help->exit, Cli::Done);
    // Help text goes to output, not to lines, so nothing is printed as an error.
    EXPECT_TRUE(help->lines.isEmpty());
    // The help names the command as "lvx-mmc-cli auftrag", not with any path the program was
    // started from.
    EXPECT_TRUE(help->output.contains(QStringLiteral("lvx-mmc-cli auftrag"))) << help->output.toStdString();
    EXPECT_TRUE(help->output.contains(QStringLiteral("--ersetzen")));
}

// Checks which Options fields an accepted auftrag call fills, as the order run reads them.
TEST(CliOptions, AnOrderCallBecomesTheOptionsTheRunReads)
{
    // The folder must exist, because parse checks that --karte is there.
    QTemporaryDir card;
    ASSERT_TRUE(card.isValid());
    // Here the scan is given as three separate arguments, the mode is --anhaengen, and 29.02.2024
    // is a real day in a leap year.
    const Cli::Parsed<CliOrder::Options> scan =
        CliOrder::parse({"auftrag", "--punkte", "p.mv1", "--plan", "k.dat", "--karte", card.path(), "--anhaengen",
                         "--scan", "470", "862", "0,05", "--ohne-abgleich", "--gesamt", "2", "--datum", "29.02.2024"});
    // ASSERT, because the fields below are read through the Parsed.
    ASSERT_TRUE(scan);
    // --scan selects the Scan frequency page.
    EXPECT_EQ(scan->page, OrderSnapshot::FrequencyPage::Scan);
    // The three values stay texts, decimal comma included; the parse does not turn them into
    // numbers.
    EXPECT_EQ(scan->scan, QStringList({"470", "862", "0,05"}));
    // --ohne-abgleich turns match off.
    EXPECT_FALSE(scan->match);
    // --anhaengen leaves replace false.
    EXPECT_FALSE(scan->replace);
    // --gesamt 2 is stored at index 2 of scanCounts.
    EXPECT_EQ(scan->scanCounts[2], 2);
    // The date is kept as the text given, once it has passed the check.
    EXPECT_EQ(scan->date, QStringLiteral("29.02.2024"));

    // The same call as the one below, except that the carriers list adds kanal to ton2.
    const Cli::Parsed<CliOrder::Options> carriers =
        CliOrder::parse({"auftrag", "--punkte", "p.mv1", "--plan", "k.dat", "--karte", card.path(), "--ersetzen",
                         "--kanalliste", "l.klt", "--traeger", "ton2, kanal", "--punkt", "A", "--punkt", "B"});
    // Refused because kanal cannot be combined with a single carrier.
    ASSERT_FALSE(carriers) << "kanal with a carrier";
    // With ton2 alone the call is accepted.
    const Cli::Parsed<CliOrder::Options> list =
        CliOrder::parse({"auftrag", "--punkte", "p.mv1", "--plan", "k.dat", "--karte", card.path(), "--ersetzen",
                         "--kanalliste", "l.klt", "--traeger", "ton2", "--punkt", "A", "--punkt", "B"});
    ASSERT_TRUE(list);
    // --kanalliste selects the Channels page.
    EXPECT_EQ(list->page, OrderSnapshot::FrequencyPage::Channels);
    // The channel list path is kept as given, without being resolved against any folder.
    EXPECT_EQ(list->channelList, std::optional<QString>(QStringLiteral("l.klt")));
    // Set only because --traeger was given.
    ASSERT_TRUE(list->carriers.has_value());
    // ton2 sets sound2.
    EXPECT_TRUE(list->carriers->sound2);
    // bild was not named, so pictureOrCentre stays false.
    EXPECT_FALSE(list->carriers->pictureOrCentre);
    // A repeated --punkt collects every name, in the order given.
    EXPECT_EQ(list->points, QStringList({"A", "B"}));
}
