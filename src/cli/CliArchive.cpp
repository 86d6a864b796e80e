/*
 * Implements the "archiv" commands of the command-line tool. run picks aufnehmen, suche or verlauf
 * from the second argument and hands the rest to a parse function, which turns QCommandLineParser
 * results into an options struct. The matching work function then opens the archive (named by --db
 * or by the program settings) and writes text or JSON to stdout, with progress and counts on
 * stderr. Archive failures become exit codes through fail, while parse-time stops (help, wrong
 * call) pass through Cli::Parsed. History runs in three steps: find the one point, map the asked
 * channels to measured ones, then load the view.
 */
#include "cli/CliArchive.h"

#include "archive/core/ArchiveFolderRun.h"
#include "archive/core/ArchiveHistoryView.h"
#include "archive/core/ArchiveLocation.h"
#include "archive/core/ArchiveSettings.h"
#include "archive/core/MeasArchive.h"
#include "cli/CliCommon.h"
#include "common/AppPaths.h"
#include "common/GermanFormat.h"
#include "common/IniSettings.h"
#include "evaluation/core/Unit_GrapAuswertung.h"
#include "limits/core/LimitProfile.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <functional>
#include <limits>

namespace CliArchive {

namespace {

// Shared by all three commands and registered on each of their parsers.
const QCommandLineOption kDb(QStringLiteral("db"),
                             QStringLiteral("Das Messarchiv: eine SQLite-Datei oder postgresql://benutzer@server:port/"
                                            "datenbank (Passwort aus ~/.pgpass oder PGPASSWORD). Ohne: das Archiv "
                                            "der Einstellungen des Programms."),
                             QStringLiteral("DATEI|URL"));
const QCommandLineOption kJson(QStringLiteral("json"), QStringLiteral("Ausgabe als JSON."));

// Printed on --help and, on stderr, after an unknown or missing command.
QString usage()
{
    return QStringLiteral("Aufruf: lvx-mmc-cli archiv aufnehmen ORDNER... | suche [OPTIONEN] | verlauf PUNKT KANAL...\n"
                          "Hilfe: lvx-mmc-cli archiv BEFEHL --help\n");
}

// The help of every archive command ends with the exit code of its own.
QString described(const char *what)
{
    // Appended to each command's description, so every --help lists exit code 6.
    return QString::fromUtf8(what) + QStringLiteral("\nDazu kommt der Rückgabewert 6: das Messarchiv ist nicht "
                                                    "erreichbar (der Server lehnt ab, antwortet nicht, ist unbekannt, "
                                                    "oder die Verbindung brach ab).");
}

// The archive named by --db, else the one the program's settings name.
Outcome<std::unique_ptr<MeasArchive>> openArchive(const std::optional<QString> &db)
{
    // Both branches below overwrite this location before it is used.
    ArchiveLocation where;
    if (db) {
        const Outcome<ArchiveLocation> parsed = ArchiveLocation::parse(*db);
        if (!parsed) {
            return parsed.failure();
        }
        where = *parsed;
        // Only a SQLite location names a local file to make absolute; a server location is used as
        // parsed.
        if (where.isSqlite()) {
            where.file = Cli::absolute(where.file);
        }
    } else {
        where = ArchiveSettings::read(IniSettings()).location(AppPaths::programFolder());
    }
    return MeasArchive::open(where, TGA::StandardPlanFolder());
}

// --db and --json, which every archive command takes.
void common(const QCommandLineParser &parser, Common &o)
{
    // `db` stays empty when --db is absent, and openArchive then reads the settings.
    if (parser.isSet(kDb)) {
        o.db = parser.value(kDb);
    }
    o.json = parser.isSet(kJson);
}

// Every archive failure is printed as "Fehler: " plus its text on stderr. Its exit code comes from
// Cli::exitCode with CardUse::Read.
int fail(const Failure &f)
{
    Cli::err(QStringLiteral("Fehler: ") + f.text);
    return Cli::exitCode(f, Cli::CardUse::Read);
}

QJsonObject entryJson(const ArchiveEntry &e)
{
    // One JSON object per archive entry. The date text is trimmed and the time it was added is
    // written in ISO form.
    return QJsonObject{
        {QStringLiteral("sha256"), e.sha256},
        {QStringLiteral("messpunkt"), e.pointName},
        {QStringLiteral("strasse"), e.street},
        {QStringLiteral("hausnummer"), e.houseNo},
        {QStringLiteral("wohnung"), e.flatNo},
        {QStringLiteral("plz"), e.postCode},
        {QStringLiteral("ort"), e.town},
        {QStringLiteral("vorname"), e.firstName},
        {QStringLiteral("nachname"), e.lastName},
        {QStringLiteral("bemerkung"), e.remarks},
        {QStringLiteral("datum"), e.dateText.trimmed()},
        {QStringLiteral("kanaleinteilung"), e.planName},
        {QStringLiteral("pegeleinheit"), e.unitName()},
        {QStringLiteral("messart"), e.mode},
        {QStringLiteral("anzahl_werte"), e.valueCount},
        {QStringLiteral("gemessen"), e.measured},
        {QStringLiteral("quelle"), e.sourcePath},
        {QStringLiteral("aufgenommen"), e.addedAt.toString(Qt::ISODate)},
    };
}

} // namespace

Cli::Parsed<AddOptions> parseAdd(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addOption(kDb);
    parser.addOption(kJson);
    parser.addPositionalArgument(QStringLiteral("ORDNER"), QStringLiteral("Ordner, deren Messwertdateien (*.mwd, mit "
                                                                          "Unterordnern) aufgenommen werden."));
    // A stop from Cli::parse (help shown or wrong options) is returned as is, and nothing else
    // runs.
    if (const auto stop = Cli::parse(parser, args,
                                     described("Nimmt die Messwertdateien von Ordnern ins Messarchiv auf; Dateien, die schon darin "
                                               "sind, werden übersprungen."))) {
        return *stop;
    }
    AddOptions o;
    common(parser, o);
    o.folders = parser.positionalArguments();
    // Refuses as a wrong call when no folder is given.
    if (o.folders.isEmpty()) {
        return Cli::wrongCall(QStringLiteral("Bitte mindestens einen Ordner angeben."));
    }
    return o;
}

int add(const AddOptions &o)
{
    // The archive is opened once and used for all folders.
    auto archive = openArchive(o.db);
    if (!archive) {
        return fail(archive.failure());
    }
    ArchiveFolderSummary sum;
    for (const QString &folder : o.folders) {
        // A long run says how far it is, now and then, on stderr.
        const auto progress = [](qint64 done, qint64 total, const QString &) {
            if (done > 0 && done % 500 == 0) {
                Cli::err(ArchiveFolderRun::progressText(done, total));
            }
            return true;
        };
        // A failure in one folder returns at once without a summary, although earlier folders have
        // already been added.
        const Outcome<ArchiveFolderSummary> one = (*archive)->addFolder(Cli::absolute(folder), progress);
        if (!one) {
            return fail(one.failure());
        }
        // Counts are summed over all folders and the unreadable failures are concatenated.
        sum.files += one->files;
        sum.added += one->added;
        sum.alreadyIn += one->alreadyIn;
        sum.unreadable += one->unreadable;
    }
    for (const Failure &f : std::as_const(sum.unreadable)) {
        // A failure text that already contains its path is shown as is; otherwise the path is put
        // in front.
        Cli::err(QStringLiteral("Nicht lesbar: ")
                 + Cli::shown(f.text.contains(f.path) ? f.text : f.path + QStringLiteral(": ") + f.text));
    }
    if (o.json) {
        QJsonArray unreadable;
        for (const Failure &f : std::as_const(sum.unreadable)) {
            unreadable.append(QJsonObject{{QStringLiteral("datei"), f.path}, {QStringLiteral("grund"), f.text}});
        }
        // The JSON summary lists each unreadable file with its path and reason.
        Cli::out(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("gefunden"), sum.files},
                                                             {QStringLiteral("aufgenommen"), sum.added},
                                                             {QStringLiteral("schon_im_archiv"), sum.alreadyIn},
                                                             {QStringLiteral("nicht_lesbar"), unreadable}})
                                       .toJson(QJsonDocument::Indented)));
    } else {
        Cli::out(QStringLiteral("%1 Messwertdatei(en) gefunden, %2 aufgenommen, %3 schon im Messarchiv, %4 nicht lesbar.\n")
                     .arg(sum.files)
                     .arg(sum.added)
                     .arg(sum.alreadyIn)
                     .arg(sum.unreadable.size()));
    }
    // Any unreadable file makes the exit code BadInput, even when other files were added.
    return sum.unreadable.isEmpty() ? Cli::Done : Cli::BadInput;
}

Cli::Parsed<SearchOptions> parseSearch(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addOption(kDb);
    parser.addOption(kJson);
    const QCommandLineOption point(QStringLiteral("punkt"), QStringLiteral("Teil des Messpunktnamens."), QStringLiteral("TEXT"));
    const QCommandLineOption street(QStringLiteral("strasse"), QStringLiteral("Teil der Straße."), QStringLiteral("TEXT"));
    const QCommandLineOption town(QStringLiteral("ort"), QStringLiteral("Teil des Orts."), QStringLiteral("TEXT"));
    const QCommandLineOption person(QStringLiteral("bearbeiter"), QStringLiteral("Teil des Vor- oder Nachnamens."),
                                    QStringLiteral("TEXT"));
    const QCommandLineOption from(QStringLiteral("von"), QStringLiteral("Gemessen am oder nach (TT.MM.JJJJ)."),
                                  QStringLiteral("DATUM"));
    const QCommandLineOption to(QStringLiteral("bis"), QStringLiteral("Gemessen am oder vor (TT.MM.JJJJ)."),
                                QStringLiteral("DATUM"));
    const QCommandLineOption channel(QStringLiteral("kanal"),
                                     QStringLiteral("Ein gemessener Kanal (Teil des Namens) oder eine Frequenz außerhalb "
                                                    "von Kanälen (\"175,25 MHz\")."),
                                     QStringLiteral("NAME"));
    const QCommandLineOption measuredOnly(QStringLiteral("nur-gemessene"),
                                          QStringLiteral("Aufträge, die das Messgerät noch nicht gemessen hat, weglassen."));
    // All search filters are registered in one loop; each is a separate QCommandLineOption.
    for (const QCommandLineOption &o : {point, street, town, person, from, to, channel, measuredOnly}) {
        parser.addOption(o);
    }
    if (const auto stop = Cli::parse(parser, args,
                                     described("Sucht Messungen im Messarchiv (alle Angaben zugleich, ohne Rücksicht auf "
                                               "Groß- und Kleinschreibung); neueste zuerst. Eine Zeile je Messung; Steuerzeichen in "
                                               "Namen werden sichtbar geschrieben (\\x1b, \\n)."))) {
        return *stop;
    }
    // The search takes only options; the first stray positional argument is refused.
    if (!parser.positionalArguments().isEmpty()) {
        return Cli::wrongCall(QStringLiteral("Unerwartetes Argument ") + parser.positionalArguments().first());
    }
    SearchOptions o;
    common(parser, o);
    ArchiveQuery &q = o.query;
    q.point = parser.value(point);
    q.street = parser.value(street);
    q.town = parser.value(town);
    q.operatorName = parser.value(person);
    q.channel = parser.value(channel);
    q.measuredOnly = parser.isSet(measuredOnly);
    // Pairs each date option with the field it fills, so --von and --bis are handled alike.
    const std::pair<const QCommandLineOption *, QDate *> dates[] = {{&from, &q.from}, {&to, &q.to}};
    for (const auto &[option, date] : dates) {
        if (parser.isSet(*option)) {
            // A date that fails Cli::checkDate stops with that check's message before any parsing.
            if (const auto stop = Cli::checkDate(parser.value(*option))) {
                return *stop;
            }
            *date = GermanFormat::parseShortDate(parser.value(*option));
        }
    }
    // The result count is bounded by half of int's maximum, 1073741823.
    q.limit = std::numeric_limits<int>::max() / 2;
    return o;
}

int search(const SearchOptions &o)
{
    auto archive = openArchive(o.db);
    if (!archive) {
        return fail(archive.failure());
    }
    const Outcome<ArchiveSearchResult> found = (*archive)->search(o.query);
    if (!found) {
        return fail(found.failure());
    }
    if (o.json) {
        QJsonArray all;
        for (const ArchiveEntry &e : found->entries) {
            all.append(entryJson(e));
        }
        Cli::out(QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Indented)));
        return Cli::Done;
    }
    // A tab-separated header line, then one line per entry in the order the search returned.
    QString text = QStringLiteral("Datum\tMesspunkt\tAdresse\tEinheit\tWerte\tQuelle\n");
    for (const ArchiveEntry &e : found->entries) {
        // One line per measurement whatever its texts hold.
        // An order the meter has not measured yet says so beside its values.
        const QString values = e.measured ? QString::number(e.valueCount)
                                          : QString::number(e.valueCount) + QStringLiteral(", nicht gemessen");
        QStringList fields{e.dateText.trimmed(), e.pointName, e.address(), e.unitName(), values, e.sourcePath};
        // Every field goes through Cli::shown, as the help text promises for control characters,
        // so an entry never breaks its line.
        for (QString &f : fields) {
            f = Cli::shown(f);
        }
        text += fields.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    Cli::out(text);
    // The count goes to stderr, so stdout holds only the table.
    Cli::err(QStringLiteral("%1 Messung(en) gefunden.").arg(found->entries.size()));
    return Cli::Done;
}

Cli::Parsed<HistoryOptions> parseHistory(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addOption(kDb);
    parser.addOption(kJson);
    const QCommandLineOption street(QStringLiteral("strasse"),
                                    QStringLiteral("Teil der Straße, wenn mehrere Messpunkte so heißen."),
                                    QStringLiteral("TEXT"));
    const QCommandLineOption town(QStringLiteral("ort"), QStringLiteral("Teil des Orts, wenn mehrere Messpunkte so heißen."),
                                  QStringLiteral("TEXT"));
    const QCommandLineOption unit(QStringLiteral("einheit"),
                                  QStringLiteral("Welche Pegel: dbµV (Pegel an der Dose, dbmV umgerechnet), dbµV/m "
                                                 "(Feldstärken) oder µW/m^2; ohne: die der neuesten Messung."),
                                  QStringLiteral("EINHEIT"));
    parser.addOption(street);
    parser.addOption(town);
    parser.addOption(unit);
    parser.addPositionalArgument(QStringLiteral("PUNKT"), QStringLiteral("Der Name des Messpunkts."));
    parser.addPositionalArgument(QStringLiteral("KANAL"), QStringLiteral("Kanäle (Namen der Kanaleinteilung) oder "
                                                                         "Frequenzen außerhalb von Kanälen (\"474,25 MHz\")."));
    if (const auto stop = Cli::parse(parser, args,
                                     described("Zeigt die Pegel eines Messpunkts über seine Messtage, je Kanal (ohne Rücksicht auf "
                                               "Groß- und Kleinschreibung), mit den Grenzwerten des gewählten Grenzwertprofils: die "
                                               "Pegel, die die Grenzwertprüfung bewertet, in einer Einheit je Verlauf; Aufträge, die "
                                               "noch nicht gemessen sind, nicht."))) {
        return *stop;
    }
    const QStringList pos = parser.positionalArguments();
    // The first positional argument is the point and the rest are channels, so at least two are
    // needed.
    if (pos.size() < 2) {
        return Cli::wrongCall(QStringLiteral("Bitte einen Messpunkt und mindestens einen Kanal angeben."));
    }
    HistoryOptions o;
    common(parser, o);
    o.point = pos[0];
    o.channels = pos.mid(1);
    o.street = parser.value(street);
    o.town = parser.value(town);
    if (parser.isSet(unit)) {
        // An unknown unit name gives an empty kind and is refused. Without --einheit, `kind` stays
        // empty for the view to choose.
        o.kind = ArchiveHistoryView::KindOfUnitName(parser.value(unit));
        if (!o.kind) {
            return Cli::wrongCall(parser.value(unit) + QStringLiteral(" ist keine Pegeleinheit (dbµV, dbmV, dbµV/m, µW/m^2)."));
        }
    }
    return o;
}

namespace {

// The one point of the asked name (whole name, any case); several addresses
// must be told apart.
Cli::Parsed<ArchiveEntry> historyPoint(MeasArchive &archive, const HistoryOptions &o)
{
    // The point text is only a part-match filter, so the loop below keeps exact names only.
    ArchiveQuery q;
    q.point = o.point;
    q.street = o.street;
    q.town = o.town;
    q.limit = std::numeric_limits<int>::max() / 2;
    const Outcome<ArchiveSearchResult> found = archive.search(q);
    if (!found) {
        // The failure has already been printed by fail; the stop carries just its exit code.
        return Cli::Stop{fail(found.failure()), {}, {}};
    }
    QMap<QString, const ArchiveEntry *> points;
    for (const ArchiveEntry &e : found->entries) {
        // Names are compared trimmed and case-insensitively. Only the first entry met for each
        // pointKey is kept.
        if (e.pointName.trimmed().compare(o.point.trimmed(), Qt::CaseInsensitive) == 0 && !points.contains(e.pointKey)) {
            points.insert(e.pointKey, &e);
        }
    }
    if (points.isEmpty()) {
        return Cli::refused(QStringLiteral("Der Messpunkt ") + o.point + QStringLiteral(" ist nicht im Messarchiv."));
    }
    // Several points of that name are refused with their addresses, listed in the QMap's key
    // order.
    if (points.size() > 1) {
        QString text = QStringLiteral("Mehrere Messpunkte heißen ") + o.point
                       + QStringLiteral("; bitte mit --strasse oder --ort einen wählen:");
        for (const ArchiveEntry *e : std::as_const(points)) {
            text += QStringLiteral("\n  ") + e->address();
        }
        return Cli::refused(text);
    }
    // The entry is copied out, because the map's pointers point into `found`, which ends with this
    // function.
    return *points.first();
}

// The asked channels as the plan names them (asked for in any case), each
// one measured at the point.
Cli::Parsed<QStringList> historyChannels(MeasArchive &archive, const ArchiveEntry &point, const QStringList &asked)
{
    const Outcome<QStringList> measured = archive.channelsOfPoint(point.pointKey);
    if (!measured) {
        return Cli::Stop{fail(measured.failure()), {}, {}};
    }
    QStringList channels;
    for (const QString &one : asked) {
        // Asked and measured names are both passed through ArchiveRecords::folded. The first
        // measured name that matches is kept in its stored spelling.
        const auto named = std::find_if(measured->cbegin(), measured->cend(), [&](const QString &m) {
            return ArchiveRecords::folded(m) == ArchiveRecords::folded(one);
        });
        // One unmeasured channel refuses the whole command and lists every channel measured at the
        // point.
        if (named == measured->cend()) {
            return Cli::refused(QStringLiteral("Am Messpunkt ") + point.pointName + QStringLiteral(" wurde der Kanal ") + one
                                + QStringLiteral(" nie gemessen. Gemessen: ") + measured->join(QStringLiteral(", ")));
        }
        channels << *named;
    }
    return channels;
}

QString historyJson(const ArchiveEntry &point, const QStringList &channels, const ArchiveHistoryView &view)
{
    QJsonArray rows;
    // Each row holds the date in cell 0, then one level per channel, then the unit. With 2
    // channels, cells 1 and 2 are levels and cell 3 is the unit.
    for (const QStringList &cells : view.tableRows) {
        QJsonObject levels;
        for (int c = 0; c < channels.size(); ++c) {
            const QString cell = cells.value(c + 1);
            double v = 0;
            const bool ok = GermanFormat::toDouble(cell, &v);
            // A level that does not parse as a number is written as JSON null.
            levels.insert(channels[c], ok ? QJsonValue(v) : QJsonValue());
        }
        rows.append(QJsonObject{{QStringLiteral("datum"), cells.value(0)},
                                {QStringLiteral("pegel"), levels},
                                {QStringLiteral("einheit"), cells.value(int(channels.size()) + 1)}});
    }
    QJsonObject windows;
    for (const ArchiveHistoryView::Series &s : view.series) {
        // A channel without a limit window is written as null; otherwise as a two-element array.
        windows.insert(s.channel, s.window ? QJsonValue(QJsonArray{s.window->first, s.window->second}) : QJsonValue());
    }
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("messpunkt"), point.pointName},
                                                       {QStringLiteral("adresse"), point.address()},
                                                       {QStringLiteral("kanaele"), QJsonArray::fromStringList(channels)},
                                                       {QStringLiteral("grenzwerte"), windows},
                                                       {QStringLiteral("zeilen"), rows}})
                                 .toJson(QJsonDocument::Indented));
}

QString historyText(const ArchiveHistoryView &view)
{
    // Each cell goes through Cli::shown before the cells are joined with tabs.
    const auto line = [](QStringList cells) {
        for (QString &c : cells) {
            c = Cli::shown(c);
        }
        return cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    };
    QString text = line({view.title}) + line({view.limitNote});
    // The left-out note is printed only when it has text.
    if (!view.leftOutNote.isEmpty()) {
        text += line({view.leftOutNote});
    }
    text += line(view.tableHeader);
    for (const QStringList &cells : view.tableRows) {
        text += line(cells);
    }
    return text;
}

} // namespace

int history(const HistoryOptions &o)
{
    auto archive = openArchive(o.db);
    if (!archive) {
        return fail(archive.failure());
    }
    // Each step's stop is printed by Cli::say and its exit code returned, so later steps never
    // run.
    const Cli::Parsed<ArchiveEntry> point = historyPoint(**archive, o);
    if (!point) {
        return Cli::say(point.stop());
    }
    const Cli::Parsed<QStringList> channels = historyChannels(**archive, *point, o.channels);
    if (!channels) {
        return Cli::say(channels.stop());
    }
    const Outcome<ArchiveHistoryView> view = ArchiveHistoryView::load(
        **archive, point->pointKey, point->pointName, *channels, TGA::StandardPlanFolder(),
        LimitProfile::ActiveProfilePath(IniSettings(), AppPaths::programFolder()), o.kind);
    if (!view) {
        return fail(view.failure());
    }
    Cli::out(o.json ? historyJson(*point, *channels, *view) : historyText(*view));
    return Cli::Done;
}

int run(const QStringList &args)
{
    // Gives an empty string when no command follows, which falls through to the error below.
    const QString sub = args.value(1);
    const std::pair<const char *, std::function<int(const QStringList &)>> subs[] = {
        {"aufnehmen", [](const QStringList &a) { return Cli::parseAndRun(parseAdd(a), add); }},
        {"suche", [](const QStringList &a) { return Cli::parseAndRun(parseSearch(a), search); }},
        {"verlauf", [](const QStringList &a) { return Cli::parseAndRun(parseHistory(a), history); }}};
    for (const auto &[name, work] : subs) {
        if (sub == QLatin1String(name)) {
            // The parser names the command as "archiv NAME".
            return work(QStringList{QStringLiteral("archiv ") + sub} + args.mid(2));
        }
    }
    // Help is checked only after the command names, so "archiv suche --help" reaches the command's
    // own parser.
    if (sub == QLatin1String("--help") || sub == QLatin1String("-h")) {
        Cli::out(usage());
        return Cli::Done;
    }
    Cli::err(sub.isEmpty() ? QStringLiteral("Fehler: Bitte aufnehmen, suche oder verlauf angeben.")
                           : QStringLiteral("Fehler: Unbekannter Archiv-Befehl ") + sub);
    Cli::err(usage());
    // An unknown or missing command ends with the Usage exit code after the usage text.
    return Cli::Usage;
}

} // namespace CliArchive
