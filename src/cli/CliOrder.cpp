/*
 * Writes a measurement order to a card folder from the command line by filling the same
 * OrderSnapshot the order page fills and handing it to OrderBuilder. parse declares the options
 * once in OrderCall. It checks what every call needs in checkCall, then reads the frequency choice
 * in readFrequencies, and fills Options from both. run loads the point list, the plan and the
 * chosen frequencies into the snapshot, puts the card folder under a drive letter, and builds the
 * order; --ersetzen or --anhaengen decides what happens to an earlier order. It then lists on
 * stdout the card's files that belong to the new order, and reports every failure as one of a
 * command that writes the card.
 */
#include "cli/CliOrder.h"

#include "cli/CliCommon.h"
#include "common/AppPaths.h"
#include "common/GermanFormat.h"
#include "common/TextGrid.h"
#include "channels/core/Unit_Kanaleinteilung.h"
#include "orders/core/OrderBuilder.h"
#include "orders/core/OrderLists.h"
#include "orders/core/Unit_Laufwerke.h"
#include "points/core/Unit_Messpunktverwaltung.h"

#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace CliOrder {

namespace {

// The unit choice of the order page, by its texts.
const QStringList kUnits = {QStringLiteral("dbµV"), QStringLiteral("dbmV"), QStringLiteral("dbµV/m")};

// The plain files directly in `folder`, sorted by name; run lists them before and after building
// to tell which files this order wrote.
QStringList fileNames(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Texts longer than their fields on the card are written as the card holds
// them, each said on the error output before the order is written.
class CutTextsSaid : public OrderBuilder::FixedDecisions
{
public:
    using FixedDecisions::FixedDecisions;

    // Each cut text is announced on stderr with its point, field, card width, full text and the
    // text the card will hold; the yes-or-no decision itself is left to FixedDecisions.
    bool writeCutTexts(const QVector<CardTextCut> &cuts) override
    {
        for (const CardTextCut &c : cuts) {
            Cli::err(QStringLiteral("Hinweis: Messpunkt \"") + c.point + QStringLiteral("\", ") + c.field
                     + QStringLiteral(" (") + QString::number(c.width) + QStringLiteral(" Zeichen auf der Karte): \"")
                     + c.text + QStringLiteral("\" wird zu \"") + c.onCard + QLatin1Char('"'));
        }
        return FixedDecisions::writeCutTexts(cuts);
    }
};

} // namespace

namespace {

// The command's options, declared once.
struct OrderCall
{
    const QCommandLineOption points{"punkte", "Messpunktliste (.mv1).", "LISTE.mv1"};
    const QCommandLineOption point{"punkt", "Nur diesen Messpunkt (Name, mehrfach möglich); sonst alle.", "NAME"};
    const QCommandLineOption plan{"plan", "Kanaleinteilung (.dat).", "PLAN.dat"};
    const QCommandLineOption channelList{"kanalliste", "Kanalliste (.klt): Kanäle, Träger, Einheit.", "LISTE.klt"};
    const QCommandLineOption carriers{"traeger",
                                      "Träger: bild,ton1,ton2 (Auswahl) oder kanal (gesamter Kanal mit 50 kHz "
                                      "Auflösung). Mit --kanalliste statt der Träger der Liste; allein für alle "
                                      "Kanäle der Kanaleinteilung (wie \"Alle\" auf der Seite).",
                                      "TRAEGER"};
    const QCommandLineOption freqList{"frequenzliste", "Frequenzliste (.fql).", "LISTE.fql"};
    const QCommandLineOption scan{"scan", "Scan von START bis ENDE im RASTER, alles in MHz (z.B. \"470 862 0,05\").",
                                  "START ENDE RASTER"};
    const QCommandLineOption noMatch{"ohne-abgleich",
                                     "Frequenzliste oder Scan nicht mit der Kanaleinteilung abgleichen."};
    const QCommandLineOption unit{"einheit", "Pegeleinheit: dbµV (Vorgabe), dbmV oder dbµV/m.", "EINHEIT"};
    // The three scan counts default to "0", so checkCall's toInt always gets a number when the
    // option is left out.
    const QCommandLineOption sat{"sat", "Anzahl zusätzlicher SAT-Scans.", "N", "0"};
    const QCommandLineOption cable{"kabel", "Anzahl zusätzlicher Kabel-Scans.", "N", "0"};
    const QCommandLineOption total{"gesamt", "Anzahl zusätzlicher Gesamt-Scans.", "N", "0"};
    const QCommandLineOption matchExtra{"abgleich", "Zusätzliche Scans mit der Kanaleinteilung abgleichen."};
    const QCommandLineOption card{"karte", "Ordner der MMC-Karte (Einhängepunkt oder beliebiger Ordner).", "ORDNER"};
    const QCommandLineOption replace{"ersetzen", "Einen Auftrag auf der Karte vorher löschen."};
    const QCommandLineOption append{"anhaengen", "Die neuen Dateien an einen Auftrag auf der Karte anhängen."};
    const QCommandLineOption date{"datum", "Auftragsdatum TT.MM.JJJJ (Vorgabe: heute).", "DATUM"};

    // Members are constructed before this body runs, so the parser already exists here even though
    // it is declared after the options.
    OrderCall()
    {
        for (const auto &o : {points, point, plan, channelList, carriers, freqList, scan, noMatch, unit, sat, cable,
                              total, matchExtra, card, replace, append, date}) {
            parser.addOption(o);
        }
    }

    QCommandLineParser parser;
};

// A wrong call, with the way to the help.
Cli::Stop usage(const QString &text)
{
    Cli::Stop stop = Cli::wrongCall(text);
    // A second stderr line, so every wrong call of this command also names the way to its help.
    stop.lines << QStringLiteral("Hilfe: lvx-mmc-cli auftrag --help");
    return stop;
}

// What the call must hold whatever it orders: the files, one frequency
// choice, what to do with an earlier order, the unit, the scan counts, the
// date and the card folder.
std::optional<Cli::Stop> checkCall(const OrderCall &c, Options &o)
{
    const QCommandLineParser &p = c.parser;
    // These three files are needed whatever the frequency choice is.
    if (!p.isSet(c.points) || !p.isSet(c.plan) || !p.isSet(c.card)) {
        return usage(QStringLiteral("--punkte, --plan und --karte müssen angegeben werden."));
    }
    // --kanalliste and --traeger together count as one choice, the channel page. For example,
    // --kanalliste with --scan makes 2 and is refused, and so is a call that gives none of them
    // (0).
    const int pages = int(p.isSet(c.channelList) || p.isSet(c.carriers)) + int(p.isSet(c.freqList)) + int(p.isSet(c.scan));
    if (pages != 1) {
        return usage(QStringLiteral("Genau eine Frequenzauswahl angeben: --kanalliste und/oder --traeger, "
                                    "--frequenzliste oder --scan."));
    }
    // Equal means both or neither were given; exactly one must be set so that run knows whether to
    // delete or keep an earlier order.
    if (p.isSet(c.replace) == p.isSet(c.append)) {
        return usage(QStringLiteral("Genau eines von --ersetzen und --anhaengen angeben."));
    }
    // Only the three units of the order page are accepted; an unset unit stays empty, and run then
    // uses the first one, dbµV.
    if (p.isSet(c.unit) && !kUnits.contains(p.value(c.unit))) {
        return usage(QStringLiteral("Unbekannte Einheit ") + p.value(c.unit) + QStringLiteral(" (dbµV, dbmV, dbµV/m)."));
    }
    const QCommandLineOption *countOptions[3] = {&c.sat, &c.cable, &c.total};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // Indices 0, 1 and 2 are SAT, cable and total, the same order run copies them in. For
        // example, "--sat 12" puts 12 into scanCounts[0], while "abc", "-1" or "10000" end the
        // call with exit 1.
        o.scanCounts[i] = p.value(*countOptions[i]).toInt(&ok);
        if (!ok || o.scanCounts[i] < 0 || o.scanCounts[i] > 9999) {
            return usage(QStringLiteral("Die Anzahl der Scans muss zwischen 0 und 9999 liegen: ")
                         + p.value(*countOptions[i]));
        }
    }
    // Only a given date is checked; an empty o.date makes run use today's date.
    if (p.isSet(c.date)) {
        if (const auto stop = Cli::checkDate(p.value(c.date))) {
            return stop;
        }
        o.date = p.value(c.date);
    }
    o.cardFolder = p.value(c.card);
    // The card folder must already exist; a missing one is a refused value (exit 2), not a wrong
    // call.
    if (!QFileInfo(o.cardFolder).isDir()) {
        return Cli::refused(QStringLiteral("Der Ordner ") + o.cardFolder + QStringLiteral(" existiert nicht."));
    }
    return std::nullopt;
}

// The carriers named by --traeger.
std::optional<Cli::Stop> readCarriers(const QString &given, Carriers &c)
{
    // Empty parts are skipped and blanks around names are trimmed, so "bild, ton1," reads as
    // picture and first sound carrier.
    for (const QString &part : given.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString t = part.trimmed();
        if (t == QLatin1String("bild")) {
            c.pictureOrCentre = true;
        } else if (t == QLatin1String("ton1")) {
            c.sound1 = true;
        } else if (t == QLatin1String("ton2")) {
            c.sound2 = true;
        } else if (t == QLatin1String("kanal")) {
            c.wholeChannels = true;
        } else {
            return usage(QStringLiteral("Unbekannter Träger ") + t + QStringLiteral(" (bild, ton1, ton2, kanal)."));
        }
    }
    // "kanal" orders whole channels at 50 kHz resolution, which rules out also picking single
    // carriers.
    if (c.wholeChannels && (c.pictureOrCentre || c.sound1 || c.sound2)) {
        return usage(QStringLiteral("--traeger kanal lässt sich nicht mit einzelnen Trägern verbinden."));
    }
    return std::nullopt;
}

// The frequency choice: channels (a channel list and/or carriers), a
// frequency list, or a scan of one value "START ENDE RASTER" or of the two
// that follow it.
std::optional<Cli::Stop> readFrequencies(const OrderCall &c, Options &o)
{
    const QCommandLineParser &p = c.parser;
    if (p.isSet(c.channelList) || p.isSet(c.carriers)) {
        o.page = OrderSnapshot::FrequencyPage::Channels;
        if (p.isSet(c.channelList)) {
            o.channelList = p.value(c.channelList);
        }
        if (p.isSet(c.carriers)) {
            // emplace sets o.carriers before the names are read, so o.carriers is present whenever
            // --traeger was given, even with an empty list.
            if (const auto stop = readCarriers(p.value(c.carriers), o.carriers.emplace())) {
                return stop;
            }
        }
    } else if (p.isSet(c.freqList)) {
        o.page = OrderSnapshot::FrequencyPage::FrequencyList;
        o.frequencyList = p.value(c.freqList);
    } else {
        o.page = OrderSnapshot::FrequencyPage::Scan;
        // The value is split at blanks, so "470 862 0,05" gives three parts. Written without
        // quotes, only "470" is the option's value and the other two arrive as positional
        // arguments; they are appended when exactly two of them follow.
        QStringList range = p.value(c.scan).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QStringList rest = p.positionalArguments();
        if (range.size() == 1 && rest.size() == 2) {
            range << rest;
        }
        if (range.size() != 3) {
            return usage(QStringLiteral("--scan braucht START ENDE RASTER in MHz."));
        }
        // Each part must read as a German decimal number, but the texts themselves are stored and
        // later handed to the snapshot unchanged.
        for (const QString &v : range) {
            double value = 0;
            if (!GermanFormat::toDouble(v, &value)) {
                return Cli::refused(v + QStringLiteral(" ist keine Zahl (Dezimalkomma, z.B. 0,05)."));
            }
        }
        o.scan = range;
    }
    // Positional arguments belong only to a scan; with any other choice they make the call wrong.
    if (!p.isSet(c.scan) && !p.positionalArguments().isEmpty()) {
        return usage(QStringLiteral("Unerwartete Angabe: ") + p.positionalArguments().join(QLatin1Char(' ')));
    }
    return std::nullopt;
}

} // namespace

Cli::Parsed<Options> parse(const QStringList &args)
{
    OrderCall c;
    if (const auto stop = Cli::parse(c.parser, args,
                                     QStringLiteral("Schreibt einen Messauftrag auf eine MMC-Karte: eine Messwertdatei je "
                                                    "Messpunkt, zusätzliche Scans und startmmc.txt, wie die Seite \"NEUE "
                                                    "Messaufträge auf MMC-Card  erteilen\"."))) {
        return *stop;
    }
    Options o;
    // checkCall runs first, so a call that lacks a file, a choice or a valid count stops before
    // anything else is taken from the parser.
    if (const auto stop = checkCall(c, o)) {
        return *stop;
    }
    const QCommandLineParser &p = c.parser;
    o.pointList = p.value(c.points);
    o.points = p.values(c.point);
    o.plan = p.value(c.plan);
    // Matching with the plan is on unless --ohne-abgleich is given, while the additional scans are
    // matched only with --abgleich.
    o.match = !p.isSet(c.noMatch);
    // Empty when --einheit is missing; run then keeps its default or the channel list's unit.
    o.unit = p.value(c.unit);
    o.matchExtraScans = p.isSet(c.matchExtra);
    o.replace = p.isSet(c.replace);
    if (const auto stop = readFrequencies(c, o)) {
        return *stop;
    }
    return o;
}

namespace {

// The points as the order page loads them, all or the named ones checked.
Status takePoints(const Options &o, OrderSnapshot &order)
{
    // The list is read into a grid of TMV::FieldCount columns; rows from 1 on are points, each
    // named in column 1.
    TextGrid pointGrid(TMV::FieldCount, 1);
    if (const Status read = Cli::readPointList(Cli::absolute(o.pointList), pointGrid); !read) {
        return read;
    }
    order.pointRows = pointGrid.rows();
    // Without --punkt every point is checked; otherwise only the points whose names were given. A
    // name given twice counts once.
    const QSet<QString> wanted(o.points.begin(), o.points.end());
    QSet<QString> found;
    for (int r = 1; r < pointGrid.rowCount(); ++r) {
        const QString name = pointGrid.cell(1, r);
        order.pointItems << name;
        const bool take = wanted.isEmpty() || wanted.contains(name);
        order.pointChecked << take;
        if (take) {
            found.insert(name);
        }
    }
    // Every name given must appear in the list. For example, "--punkt A --punkt B" with only A in
    // the list stops at B, and the whole order is refused.
    for (const QString &n : o.points) {
        if (!found.contains(n)) {
            // Told as the command line tells a refused value (exit 2).
            return Failure::make(Failure::Kind::Refused, QString(),
                                 QStringLiteral("Fehler: Der Messpunkt ") + n + QStringLiteral(" steht nicht in der Liste."));
        }
    }
    return success();
}

// A channel list into the order: its channels, carriers and unit, and the
// plan it was made for when that lies in the plan folder (as the order page
// finds it); a list whose plan is not there takes the plan given here.
Status takeChannelList(const Options &o, const QString &planPath, TextGrid &planGrid, OrderSnapshot &order)
{
    const Outcome<OrderLists::ChannelListFile> loaded = OrderLists::readChannelList(Cli::absolute(*o.channelList));
    if (!loaded) {
        return loaded.failure();
    }
    // A list that was read but whose settings could not be taken is refused as well.
    if (loaded->settingsFailure) {
        return *loaded->settingsFailure;
    }
    // Only the file-name part of the plan the list names is used, looked up in the program's plan
    // folder; the name ".." is not taken as a plan.
    const QString listPlan = AppPaths::fileNamePart(loaded->planPath);
    const QString standard = AppPaths::programFolder() + QLatin1String(AppPaths::kChannelPlans) + QLatin1Char('/') + listPlan;
    // When the plan is found, it replaces the --plan grid and the plan name; otherwise the plan
    // given with --plan stays, and the hint says which one is used.
    if (!listPlan.isEmpty() && listPlan != QLatin1String("..") && QFileInfo(standard).isFile()) {
        if (const Status read = Cli::readPlan(standard, planGrid); !read) {
            return read;
        }
        order.planName = listPlan;
    } else {
        Cli::err(QStringLiteral("Hinweis: Die Kanaleinteilung ") + listPlan
                 + QStringLiteral(" der Kanalliste liegt nicht im Ordner Kanaleinteilung; verwendet wird ") + planPath
                 + QLatin1Char('.'));
    }
    // The list's channels and checks replace the channel names run took from the --plan grid.
    order.channelItems = *loaded->items;
    order.channelChecked = *loaded->checked;
    // A unit index outside kUnits leaves the unit as it was (dbµV unless set before).
    if (*loaded->unitIndex >= 0 && *loaded->unitIndex < kUnits.size()) {
        order.unit = kUnits.at(*loaded->unitIndex);
    }
    order.pictureOrCentre = *loaded->pictureOrCentre;
    order.sound1 = *loaded->sound1;
    order.sound2 = *loaded->sound2;
    order.wholeChannels = *loaded->wholeChannels;
    return success();
}

// The frequencies of the order: channels of the plan, a frequency list or a scan.
Status takeFrequencies(const Options &o, const QString &planPath, TextGrid &planGrid, OrderSnapshot &order)
{
    order.page = o.page;
    switch (o.page) {
    case OrderSnapshot::FrequencyPage::Channels:
        if (o.channelList) {
            if (const Status taken = takeChannelList(o, planPath, planGrid, order); !taken) {
                return taken;
            }
        } else {
            // The carriers alone: every channel of the plan, as "Alle" checks them.
            order.channelChecked = OrderLists::CheckAllChannels(order.channelItems, true);
        }
        // Carriers given with --traeger override the ones the channel list set just before.
        if (o.carriers) {
            order.pictureOrCentre = o.carriers->pictureOrCentre;
            order.sound1 = o.carriers->sound1;
            order.sound2 = o.carriers->sound2;
            order.wholeChannels = o.carriers->wholeChannels;
        }
        break;
    case OrderSnapshot::FrequencyPage::FrequencyList: {
        Outcome<QStringList> list = OrderLists::readFrequencyList(Cli::absolute(o.frequencyList));
        if (!list) {
            return list.failure();
        }
        // The list's frequencies move into the snapshot; --ohne-abgleich turns matching with the
        // plan off.
        order.frequencyList = std::move(list).value();
        order.matchFrequencyList = o.match;
        break;
    }
    case OrderSnapshot::FrequencyPage::Scan:
        // o.scan holds exactly three texts here, because readFrequencies refused any other count.
        order.scanStart = o.scan.at(0);
        order.scanEnd = o.scan.at(1);
        order.scanRaster = o.scan.at(2);
        order.matchScan = o.match;
        break;
    }
    return success();
}

} // namespace

int run(const Options &o)
{
    OrderSnapshot order;
    // The default date is today in German short format; a given date was already checked by
    // checkCall.
    order.date = o.date.isEmpty() ? GermanFormat::shortDate(QDate::currentDate()) : o.date;
    order.unit = kUnits.first();
    if (const Status taken = takePoints(o, order); !taken) {
        // Every failure of run is classed as one of a command that writes the card, so a refusing
        // or vanished card ends with exit 3.
        return Cli::fail(taken.failure(), Cli::CardUse::Written);
    }

    // The plan; a channel list may bring its own.
    TextGrid planGrid(TKE::PlanColumns, 1);
    const QString planPath = Cli::absolute(o.plan);
    // The --plan file is read first. A channel list may still replace planGrid and the plan name
    // inside takeFrequencies, so planRows are copied only after that call.
    if (const Status read = Cli::readPlan(planPath, planGrid); !read) {
        return Cli::fail(read.failure(), Cli::CardUse::Written);
    }
    order.planName = AppPaths::fileNamePart(planPath);
    order.channelItems = OrderLists::channelNames(planGrid);
    // Every channel starts unchecked; takeFrequencies checks the ones the channel list or the
    // "Alle" rule picks.
    order.channelChecked = QVector<bool>(order.channelItems.size(), false);
    if (const Status taken = takeFrequencies(o, planPath, planGrid, order); !taken) {
        return Cli::fail(taken.failure(), Cli::CardUse::Written);
    }
    // --einheit wins over a channel list's unit because it is applied after takeFrequencies.
    if (!o.unit.isEmpty()) {
        order.unit = o.unit;
    }
    order.planRows = planGrid.rows();
    order.satScans = o.scanCounts[0];
    order.cableScans = o.scanCounts[1];
    order.totalScans = o.scanCounts[2];
    order.matchExtraScans = o.matchExtraScans;

    // The card under one drive letter, as the builder addresses it.
    const Cli::CardDrive cardDrive(o.cardFolder);
    // The drive letter holds only while cardDrive lives, so cardDrive must stay alive until
    // buildOrder and the file listing are done.
    const TLW::Drive &drive = cardDrive.drive;
    order.driveText = QString(drive.letter) + QStringLiteral(": [") + drive.root + QLatin1Char(']');
    // An earlier order on the card: --ersetzen deletes it, --anhaengen adds to it.
    CutTextsSaid decisions(o.replace ? OrderBuilder::EarlierOrder::Delete : OrderBuilder::EarlierOrder::Keep);

    // Listed before building, so that files already on the card can be told from the new ones.
    const QStringList before = fileNames(drive.root);
    const OrderBuilder::Result result = OrderBuilder::buildOrder(order, decisions);
    // Warnings are said only when the order did not finish; each one goes to stderr, and the exit
    // code is the final reason's.
    if (!result.finished()) {
        for (const Failure &f : result.warnings) {
            Cli::fail(f, Cli::CardUse::Written);
        }
        // An order ends with its reason; one stopped without (never here) is no success either.
        return result.reason ? Cli::fail(*result.reason, Cli::CardUse::Written) : int(Cli::BadInput);
    }
    // The files of this order, as the card now lists them.
    const QSet<QString> old(before.begin(), before.end());
    QString written;
    for (const QString &f : fileNames(drive.root)) {
        // With --ersetzen the earlier order was deleted, so every file now in the folder belongs
        // to this order. With --anhaengen only new names count, plus startmmc.txt in any letter
        // case, which was already there.
        if (o.replace || !old.contains(f) || f.compare(QLatin1String("startmmc.txt"), Qt::CaseInsensitive) == 0) {
            written += Cli::shown(drive.root + f) + QLatin1Char('\n');
        }
    }
    // One path per line on stdout; shown() keeps a name with control characters on its own line.
    Cli::out(written);
    return Cli::Done;
}

int run(const QStringList &args)
{
    return Cli::parseAndRun(parse(args), [](const Options &o) { return run(o); });
}

} // namespace CliOrder
