/*
 * Runs the "karte" subcommands on a card folder. run picks liste, speichern, datum or loeschen
 * from the second argument and passes the remaining arguments, led by one word "karte <sub>", to
 * the matching parse function; Cli::parseAndRun then hands the parsed options to the command.
 * Every command first calls the local list, which checks the folder, finds the card behind it
 * through CardDownload and reads its listing. store, date and remove then mark entries with tick
 * before handing the listing back to CardDownload. Failures become exit codes through Cli::fail:
 * list and store count the card as read, date and remove count it as written.
 */
#include "cli/CliCard.h"

#include "cli/CliCommon.h"
#include "download/core/CardDownload.h"
#include "download/core/StoreFileName.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace CliCard {

namespace {

// The items of "Dateinamen vergeben nach" as the command line names them.
const char *const kItemNames[StoreFileName::ItemCount] = {"messpunktnamen", "messdatum",    "bearbeiter",
                                                          "strasse",        "hausnummer",   "etagennummer",
                                                          "postleitzahl",   "ortschaft"};

// Only trailing blanks go, so "Keller  " becomes "Keller"; leading blanks and other whitespace
// stay in the listed text.
QString trimmedRight(QString text)
{
    while (text.endsWith(QLatin1Char(' '))) {
        text.chop(1);
    }
    return text;
}

// The entry's last path component, e.g. ".../skmw0001.mwd" gives "skmw0001.mwd"; tick compares
// against this name and the listing shows it.
QString cardFileName(const TCardFileEntry &e)
{
    return QFileInfo(e.path).fileName();
}

// Lists the card; false (exit code set) when there is nothing to work on.
// The files whose headers cannot be read are named and left out.
bool list(const QString &folder, CardListing &listing, int &exit)
{
    // A folder that does not exist ends here with BadInput and its own message, before any card
    // lookup.
    if (!QFileInfo(folder).isDir()) {
        Cli::err(QStringLiteral("Fehler: Der Ordner ") + folder + QStringLiteral(" existiert nicht."));
        exit = Cli::BadInput;
        return false;
    }
    // findCard receives the letter of the CardDrive describing this folder (see CliCommon); the
    // object lives until the listing has been read.
    const Cli::CardDrive card(folder);
    const Outcome<CardDownload::CardPlace> place = CardDownload::findCard(card.drive.letter);
    if (!place) {
        // Reading counts as CardUse::Read, so a missing card gives BadInput (2), not WriteRefused.
        exit = Cli::fail(place.failure(), Cli::CardUse::Read);
        return false;
    }
    Outcome<CardListing> read = CardDownload::readCard(*place);
    if (!read) {
        exit = Cli::fail(read.failure(), Cli::CardUse::Read);
        return false;
    }
    // Files left out only produce messages; the listing still counts as read and list returns
    // true.
    for (const Failure &f : std::as_const(read->leftOut)) {
        Cli::err(f.text);
    }
    listing = std::move(read).value();
    return true;
}

// The store on the command line: the overwrite question answered by
// --ueberschreiben, each file not stored named on stderr.
class StoreByOptions : public CardDownload::StoreDecisions
{
public:
    explicit StoreByOptions(bool overwrite) : m_overwrite(overwrite) {}
    // The path is ignored: every existing file gets the same answer.
    bool replaceExisting(const QString &) override { return m_overwrite; }
    void notStored(const Failure &why) override { Cli::err(why.text); }

private:
    bool m_overwrite;
};

// Ticks all entries or the named card files; false when a name is not listed.
bool tick(CardListing &listing, bool all, const QStringList &names)
{
    // Each argument may hold several names. For example, "SKMW0001.mwd, skmw0002.mwd" becomes
    // {"skmw0001.mwd", "skmw0002.mwd"}. The names are trimmed and lowercased, so matching ignores
    // case, and the set merges duplicates.
    QSet<QString> wanted;
    for (const QString &n : names) {
        for (const QString &part : n.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            wanted.insert(part.trimmed().toLower());
        }
    }
    QSet<QString> found;
    for (TCardFileEntry &e : listing.entries) {
        const QString name = cardFileName(e).toLower();
        // Every entry's mark is overwritten, so an entry not named is unmarked even if it was
        // marked before.
        e.ticked = all || wanted.contains(name);
        if (e.ticked) {
            found.insert(name);
        }
    }
    // The first name with no match ends the check; further unmatched names are not reported, and
    // callers return BadInput without using the listing.
    for (const QString &n : std::as_const(wanted)) {
        if (!found.contains(n)) {
            Cli::err(QStringLiteral("Fehler: Die Datei ") + n + QStringLiteral(" steht nicht im Auftrag der Karte."));
            return false;
        }
    }
    return true;
}

// Adds a help line naming the subcommand, e.g. "lvx-mmc-cli karte datum --help".
Cli::Stop usage(const QString &command, const QString &text)
{
    Cli::Stop stop = Cli::wrongCall(text);
    stop.lines << QStringLiteral("Hilfe: lvx-mmc-cli karte ") + command + QStringLiteral(" --help");
    return stop;
}

} // namespace

Cli::Parsed<ListOptions> parseList(const QStringList &args)
{
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("ORDNER"), QStringLiteral("Ordner der MMC-Karte."));
    if (const auto stop = Cli::parse(p, args,
                                     QStringLiteral("Listet die Dateien des Auftrags auf der Karte: Nummer, Datei, gemessen "
                                                    "oder offen, Messpunkt (durch Tabulatoren getrennt)."))) {
        return *stop;
    }
    // Exactly one folder; none or two give exit code 1 through usage.
    if (p.positionalArguments().size() != 1) {
        return usage(QStringLiteral("liste"), QStringLiteral("Genau einen Kartenordner angeben."));
    }
    return ListOptions{p.positionalArguments().first()};
}

int list(const ListOptions &o)
{
    CardListing listing;
    int exit = Cli::Done;
    if (!list(o.card, listing, exit)) {
        return exit;
    }
    QString out;
    for (const TCardFileEntry &e : std::as_const(listing.entries)) {
        // Slots count from 0 but are shown from 1. shown escapes tabs and line breaks inside names
        // and texts, so each entry stays one line of four tab-separated columns.
        out += QString::number(e.slot + 1) + QLatin1Char('\t') + Cli::shown(cardFileName(e)) + QLatin1Char('\t')
               + (e.measured ? QStringLiteral("gemessen") : QStringLiteral("offen")) + QLatin1Char('\t')
               + Cli::shown(trimmedRight(e.text)) + QLatin1Char('\n');
    }
    // The whole listing is written at once after the loop.
    Cli::out(out);
    return Cli::Done;
}

Cli::Parsed<StoreOptions> parseStore(const QStringList &args)
{
    QCommandLineParser p;
    const QCommandLineOption target("nach", "Zielordner auf der Festplatte (wird angelegt, wenn er fehlt).",
                                    "ZIEL");
    const QCommandLineOption names("namen",
                                   "Dateinamen vergeben nach, durch Kommas getrennt: messpunktnamen, messdatum, "
                                   "bearbeiter, strasse, hausnummer, etagennummer, postleitzahl, ortschaft "
                                   "(Vorgabe: messpunktnamen,messdatum).",
                                   "TEILE", QStringLiteral("messpunktnamen,messdatum"));
    const QCommandLineOption overwrite("ueberschreiben", "Vorhandene Dateien im Zielordner ersetzen.");
    const QCommandLineOption files("dateien", "Nur diese Kartendateien (z.B. skmw0001.mwd); sonst alle.",
                                   "DATEIEN");
    // The option list is a braced initializer, so each option is copied into the parser.
    for (const auto &o : {target, names, overwrite, files}) {
        p.addOption(o);
    }
    p.addPositionalArgument(QStringLiteral("ORDNER"), QStringLiteral("Ordner der MMC-Karte."));
    if (const auto stop = Cli::parse(p, args,
                                     QStringLiteral("Speichert die Dateien des Auftrags unter Namen aus ihren Kopfdaten auf der "
                                                    "Festplatte, wie die Seite \"ERLEDIGTE Messaufträge von MMC-Card herunterladen\". "
                                                    "Die Karte wird nur gelesen."))) {
        return *stop;
    }
    // --nach is declared as an option but is required, just like the single folder.
    if (p.positionalArguments().size() != 1 || !p.isSet(target)) {
        return usage(QStringLiteral("speichern"), QStringLiteral("Kartenordner und --nach ZIEL angeben."));
    }
    StoreOptions o;
    // Each comma-separated part is trimmed and compared case-insensitively with kItemNames, and a
    // match at index i sets items[i]. For example, "Strasse, ortschaft" sets items[3] and
    // items[7]. Items not named stay false, and an unknown part ends parsing with exit code 1.
    for (const QString &part : p.value(names).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool known = false;
        for (int i = 0; i < StoreFileName::ItemCount; ++i) {
            if (part.trimmed().compare(QLatin1String(kItemNames[i]), Qt::CaseInsensitive) == 0) {
                o.items[i] = known = true;
            }
        }
        if (!known) {
            return usage(QStringLiteral("speichern"), QStringLiteral("Unbekannter Namensteil ") + part);
        }
    }
    o.card = p.positionalArguments().first();
    // Made absolute against the current directory here, so the store below works with a fixed
    // path.
    o.target = Cli::absolute(p.value(target));
    o.overwrite = p.isSet(overwrite);
    // Without --dateien every file is stored; with it, tick keeps only the named ones.
    o.all = !p.isSet(files);
    o.files = p.values(files);
    return o;
}

int store(const StoreOptions &o)
{
    // The target is created before the card is read; mkpath also succeeds when the folder already
    // exists, so only a real failure gives WriteRefused (3).
    if (!QDir().mkpath(o.target)) {
        Cli::err(QStringLiteral("Fehler: Der Ordner ") + o.target + QStringLiteral(" konnte nicht angelegt werden"));
        return Cli::WriteRefused;
    }
    CardListing listing;
    int exit = Cli::Done;
    if (!list(o.card, listing, exit)) {
        return exit;
    }
    if (!tick(listing, o.all, o.files)) {
        return Cli::BadInput;
    }
    CardDownload::StoreRequest request;
    request.items = o.items;
    request.folder = o.target;
    StoreByOptions decisions(o.overwrite);
    // The card drive for the listing's root stays alive for the whole store.
    const Cli::CardDrive card(listing.root);
    const Outcome<CardDownload::StoreResult> stored = CardDownload::storeFiles(listing, request, decisions);
    if (!stored) {
        return Cli::fail(stored.failure(), Cli::CardUse::Read);
    }
    const CardDownload::StoreResult &r = *stored;
    // The files written, as the run wrote them: a card gone meanwhile is
    // not read again.
    for (const QString &path : r.storedPaths) {
        // Each written path goes to stdout, one per line, even when one of the checks below then
        // ends with an error.
        Cli::out(Cli::shown(path) + QLatin1Char('\n'));
    }
    // The checks run in order of weight: a stop, then files not stored (3), then existing files
    // kept (2), and only then the success message.
    if (r.stop) {
        return Cli::fail(*r.stop, Cli::CardUse::Read);
    }
    if (!r.notStored.isEmpty()) {
        Cli::err(CardDownload::StoreEndMessage(r));
        return Cli::WriteRefused;
    }
    if (!r.keptPaths.isEmpty()) {
        // For example, 2 kept files give "Fehler: 2 vorhandene Dateien wurden nicht ersetzt;
        // --ueberschreiben ersetzt sie." and exit code 2.
        Cli::err(QStringLiteral("Fehler: ")
                 + (r.keptPaths.size() == 1 ? QStringLiteral("1 vorhandene Datei wurde")
                                            : QString::number(r.keptPaths.size())
                                                  + QStringLiteral(" vorhandene Dateien wurden"))
                 + QStringLiteral(" nicht ersetzt; --ueberschreiben ersetzt sie."));
        return Cli::BadInput;
    }
    // The success message goes to stderr, so stdout holds only the paths.
    Cli::err(CardDownload::kStored);
    return Cli::Done;
}

Cli::Parsed<DateOptions> parseDate(const QStringList &args)
{
    QCommandLineParser p;
    const QCommandLineOption all("alle", "Alle Dateien des Auftrags.");
    const QCommandLineOption files("dateien", "Nur diese Kartendateien (z.B. skmw0001.mwd).", "DATEIEN");
    p.addOption(all);
    p.addOption(files);
    p.addPositionalArgument(QStringLiteral("ORDNER"), QStringLiteral("Ordner der MMC-Karte."));
    p.addPositionalArgument(QStringLiteral("TT.MM.JJJJ"), QStringLiteral("Das neue Datum."));
    if (const auto stop =
            Cli::parse(p, args, QStringLiteral("Schreibt ein neues Datum in die Kopfdaten der Dateien auf der Karte."))) {
        return *stop;
    }
    // Comparing the two isSet results rejects both the case where --alle and --dateien are both
    // given and the case where neither is.
    if (p.positionalArguments().size() != 2 || p.isSet(all) == p.isSet(files)) {
        return usage(QStringLiteral("datum"),
                     QStringLiteral("Kartenordner, Datum und genau eines von --alle und --dateien angeben."));
    }
    DateOptions o;
    o.date = p.positionalArguments().at(1);
    // The date is checked before the card is touched; a rejected date gives BadInput (2).
    if (const auto stop = Cli::checkDate(o.date)) {
        return *stop;
    }
    o.card = p.positionalArguments().first();
    o.all = p.isSet(all);
    o.files = p.values(files);
    return o;
}

int date(const DateOptions &o)
{
    CardListing listing;
    int exit = Cli::Done;
    if (!list(o.card, listing, exit)) {
        return exit;
    }
    if (!tick(listing, o.all, o.files)) {
        return Cli::BadInput;
    }
    const Cli::CardDrive card(listing.root);
    // changeDate writes to the card, so its failures count as CardUse::Written and a missing card
    // gives WriteRefused (3).
    const Outcome<CardDownload::DateResult> r = CardDownload::changeDate(listing, o.date);
    if (!r) {
        return Cli::fail(r.failure(), Cli::CardUse::Written);
    }
    if (r->stop) {
        return Cli::fail(*r->stop, Cli::CardUse::Written);
    }
    // A stop comes before notChanged; without either, the result is Done.
    return r->notChanged ? Cli::fail(*r->notChanged, Cli::CardUse::Written) : int(Cli::Done);
}

Cli::Parsed<DeleteOptions> parseDelete(const QStringList &args)
{
    QCommandLineParser p;
    const QCommandLineOption files("dateien", "Diese Kartendateien löschen (z.B. skmw0001.mwd).", "DATEIEN");
    p.addOption(files);
    p.addPositionalArgument(QStringLiteral("ORDNER"), QStringLiteral("Ordner der MMC-Karte."));
    if (const auto stop = Cli::parse(p, args,
                                     QStringLiteral("Löscht Dateien des Auftrags von der Karte und schreibt startmmc.txt mit den "
                                                    "übrigen neu."))) {
        return *stop;
    }
    if (p.positionalArguments().size() != 1 || !p.isSet(files)) {
        return usage(QStringLiteral("loeschen"), QStringLiteral("Kartenordner und --dateien angeben."));
    }
    return DeleteOptions{p.positionalArguments().first(), p.values(files)};
}

int remove(const DeleteOptions &o)
{
    CardListing listing;
    int exit = Cli::Done;
    if (!list(o.card, listing, exit)) {
        return exit;
    }
    // all is false, so only the named files are marked, and any unmatched name stops the command
    // before anything is deleted.
    if (!tick(listing, false, o.files)) {
        return Cli::BadInput;
    }
    // Naming the files on the command line is the confirmation.
    const Cli::CardDrive card(listing.root);
    const Outcome<CardDownload::DeleteResult> r = CardDownload::deleteFiles(listing);
    if (!r) {
        return Cli::fail(r.failure(), Cli::CardUse::Written);
    }
    if (r->stop) {
        return Cli::fail(*r->stop, Cli::CardUse::Written);
    }
    int result = Cli::Done;
    // Both failures are reported, in this order; when both occur, the exit code is that of
    // notDeleted.
    for (const std::optional<Failure> &f : {r->orderFileNotWritten, r->notDeleted}) {
        if (f) {
            result = Cli::fail(*f, Cli::CardUse::Written);
        }
    }
    return result;
}

int run(const QStringList &args)
{
    // args[0] is the word "karte" and args[1] the subcommand. The rest starts with the single word
    // "karte <sub>", which the parser takes as the program name and Cli::parse uses in its error
    // and help lines.
    const QString sub = args.value(1);
    const QStringList rest = QStringList{QStringLiteral("karte ") + sub} + args.mid(2);
    if (sub == QLatin1String("liste")) {
        // list is overloaded, so the lambda selects the version that takes ListOptions.
        return Cli::parseAndRun(parseList(rest), [](const ListOptions &o) { return list(o); });
    }
    if (sub == QLatin1String("speichern")) {
        return Cli::parseAndRun(parseStore(rest), store);
    }
    if (sub == QLatin1String("datum")) {
        return Cli::parseAndRun(parseDate(rest), date);
    }
    if (sub == QLatin1String("loeschen")) {
        return Cli::parseAndRun(parseDelete(rest), remove);
    }
    Cli::out(QStringLiteral("Aufruf: lvx-mmc-cli karte liste|speichern|datum|loeschen ORDNER ...\n"
                            "Hilfe zu einem Befehl: lvx-mmc-cli karte BEFEHL --help\n"));
    // No subcommand or --help prints the overview with exit code 0; any other unknown word prints
    // it with exit code 1.
    return sub.isEmpty() || sub == QLatin1String("--help") ? Cli::Done : Cli::Usage;
}

} // namespace CliCard
