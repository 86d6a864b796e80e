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

int run(const QStringList &args)
{
    QCommandLineParser p;
    const QCommandLineOption points("punkte", "Messpunktliste (.mv1).", "LISTE.mv1");
    const QCommandLineOption point("punkt", "Nur diesen Messpunkt (Name, mehrfach möglich); sonst alle.", "NAME");
    const QCommandLineOption plan("plan", "Kanaleinteilung (.dat).", "PLAN.dat");
    const QCommandLineOption channelList("kanalliste", "Kanalliste (.klt): Kanäle, Träger, Einheit.", "LISTE.klt");
    const QCommandLineOption carriers("traeger",
                                      "Träger: bild,ton1,ton2 (Auswahl) oder kanal (gesamter Kanal mit 50 kHz "
                                      "Auflösung). Mit --kanalliste statt der Träger der Liste; allein für alle "
                                      "Kanäle der Kanaleinteilung (wie \"Alle\" auf der Seite).",
                                      "TRAEGER");
    const QCommandLineOption freqList("frequenzliste", "Frequenzliste (.fql).", "LISTE.fql");
    const QCommandLineOption scan("scan", "Scan von START bis ENDE im RASTER, alles in MHz (z.B. \"470 862 0,05\").",
                                  "START ENDE RASTER");
    const QCommandLineOption noMatch("ohne-abgleich",
                                     "Frequenzliste oder Scan nicht mit der Kanaleinteilung abgleichen.");
    const QCommandLineOption unit("einheit", "Pegeleinheit: dbµV (Vorgabe), dbmV oder dbµV/m.", "EINHEIT");
    const QCommandLineOption sat("sat", "Anzahl zusätzlicher SAT-Scans.", "N", "0");
    const QCommandLineOption cable("kabel", "Anzahl zusätzlicher Kabel-Scans.", "N", "0");
    const QCommandLineOption total("gesamt", "Anzahl zusätzlicher Gesamt-Scans.", "N", "0");
    const QCommandLineOption matchExtra("abgleich", "Zusätzliche Scans mit der Kanaleinteilung abgleichen.");
    const QCommandLineOption card("karte", "Ordner der MMC-Karte (Einhängepunkt oder beliebiger Ordner).", "ORDNER");
    const QCommandLineOption replace("ersetzen", "Einen Auftrag auf der Karte vorher löschen.");
    const QCommandLineOption append("anhaengen", "Die neuen Dateien an einen Auftrag auf der Karte anhängen.");
    const QCommandLineOption date("datum", "Auftragsdatum TT.MM.JJJJ (Vorgabe: heute).", "DATUM");
    for (const auto &o : {points, point, plan, channelList, carriers, freqList, scan, noMatch, unit, sat, cable, total,
                          matchExtra, card, replace, append, date}) {
        p.addOption(o);
    }
    int exit = Cli::Done;
    if (!Cli::parse(p, args,
                    QStringLiteral("Schreibt einen Messauftrag auf eine MMC-Karte: eine Messwertdatei je "
                                   "Messpunkt, zusätzliche Scans und startmmc.txt, wie die Seite \"NEUE "
                                   "Messaufträge auf MMC-Card  erteilen\"."),
                    exit)) {
        return exit;
    }

    // The call itself.
    const auto usage = [](const QString &text) {
        Cli::err(QStringLiteral("Fehler: ") + text);
        Cli::err(QStringLiteral("Hilfe: lvx-mmc-cli auftrag --help"));
        return int(Cli::Usage);
    };
    if (!p.isSet(points) || !p.isSet(plan) || !p.isSet(card)) {
        return usage(QStringLiteral("--punkte, --plan und --karte müssen angegeben werden."));
    }
    const int pages = int(p.isSet(channelList) || p.isSet(carriers)) + int(p.isSet(freqList)) + int(p.isSet(scan));
    if (pages != 1) {
        return usage(QStringLiteral("Genau eine Frequenzauswahl angeben: --kanalliste und/oder --traeger, "
                                    "--frequenzliste oder --scan."));
    }
    if (p.isSet(replace) == p.isSet(append)) {
        return usage(QStringLiteral("Genau eines von --ersetzen und --anhaengen angeben."));
    }
    if (p.isSet(unit) && !kUnits.contains(p.value(unit))) {
        return usage(QStringLiteral("Unbekannte Einheit ") + p.value(unit) + QStringLiteral(" (dbµV, dbmV, dbµV/m)."));
    }
    int counts[3] = {0, 0, 0};
    const QCommandLineOption *countOptions[3] = {&sat, &cable, &total};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        counts[i] = p.value(*countOptions[i]).toInt(&ok);
        if (!ok || counts[i] < 0 || counts[i] > 9999) {
            return usage(QStringLiteral("Die Anzahl der Scans muss zwischen 0 und 9999 liegen: ")
                         + p.value(*countOptions[i]));
        }
    }
    if (p.isSet(date) && !Cli::checkDate(p.value(date))) {
        return Cli::BadInput;
    }
    const QString cardFolder = p.value(card);
    if (!QFileInfo(cardFolder).isDir()) {
        Cli::err(QStringLiteral("Fehler: Der Ordner ") + cardFolder + QStringLiteral(" existiert nicht."));
        return Cli::BadInput;
    }

    const QString folder = AppPaths::programFolder();

    OrderSnapshot order;
    order.date = p.isSet(date) ? p.value(date) : GermanFormat::shortDate(QDate::currentDate());
    order.unit = kUnits.first();

    // Points: the list as the order page loads it, all or the named ones checked.
    TextGrid pointGrid(TMV::FieldCount, 1);
    if (const Status read = Cli::readPointList(Cli::absolute(p.value(points)), pointGrid); !read) {
        return Cli::fail(read.failure(), Cli::CardUse::Written);
    }
    order.pointRows = pointGrid.rows();
    QSet<QString> wanted;
    for (const QString &n : p.values(point)) {
        wanted.insert(n);
    }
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
    for (const QString &n : p.values(point)) {
        if (!found.contains(n)) {
            Cli::err(QStringLiteral("Fehler: Der Messpunkt ") + n + QStringLiteral(" steht nicht in der Liste."));
            return Cli::BadInput;
        }
    }

    // The plan; a channel list may bring its own.
    TextGrid planGrid(TKE::PlanColumns, 1);
    const QString planPath = Cli::absolute(p.value(plan));
    if (const Status read = Cli::readPlan(planPath, planGrid); !read) {
        return Cli::fail(read.failure(), Cli::CardUse::Written);
    }
    order.planName = AppPaths::fileNamePart(planPath);
    order.channelItems = OrderLists::channelNames(planGrid);
    order.channelChecked = QVector<bool>(order.channelItems.size(), false);

    if (p.isSet(channelList) || p.isSet(carriers)) {
        order.page = OrderSnapshot::FrequencyPage::Channels;
        if (p.isSet(channelList)) {
            const Outcome<OrderLists::ChannelListFile> loaded =
                OrderLists::readChannelList(Cli::absolute(p.value(channelList)));
            if (!loaded) {
                return Cli::fail(loaded.failure(), Cli::CardUse::Written);
            }
            if (loaded->settingsFailure) {
                return Cli::fail(*loaded->settingsFailure, Cli::CardUse::Written);
            }
            // The plan the list was made for, by its file name in the plan
            // folder (as the order page finds it); a list whose plan is not
            // there takes the plan given here.
            const QString listPlan = AppPaths::fileNamePart(loaded->planPath);
            const QString standard =
                folder + QLatin1String(AppPaths::kChannelPlans) + QLatin1Char('/') + listPlan;
            if (!listPlan.isEmpty() && listPlan != QLatin1String("..") && QFileInfo(standard).isFile()) {
                if (const Status read = Cli::readPlan(standard, planGrid); !read) {
                    return Cli::fail(read.failure(), Cli::CardUse::Written);
                }
                order.planName = listPlan;
            } else {
                Cli::err(QStringLiteral("Hinweis: Die Kanaleinteilung ") + listPlan
                         + QStringLiteral(" der Kanalliste liegt nicht im Ordner Kanaleinteilung; verwendet wird ")
                         + planPath + QLatin1Char('.'));
            }
            order.channelItems = *loaded->items;
            order.channelChecked = *loaded->checked;
            if (*loaded->unitIndex >= 0 && *loaded->unitIndex < kUnits.size()) {
                order.unit = kUnits.at(*loaded->unitIndex);
            }
            order.pictureOrCentre = *loaded->pictureOrCentre;
            order.sound1 = *loaded->sound1;
            order.sound2 = *loaded->sound2;
            order.wholeChannels = *loaded->wholeChannels;
        } else {
            // The carriers alone: every channel of the plan, as "Alle" checks them.
            order.channelChecked = OrderLists::CheckAllChannels(order.channelItems, true);
        }
        if (p.isSet(carriers)) {
            order.pictureOrCentre = order.sound1 = order.sound2 = order.wholeChannels = false;
            for (const QString &c : p.value(carriers).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QString t = c.trimmed();
                if (t == QLatin1String("bild")) {
                    order.pictureOrCentre = true;
                } else if (t == QLatin1String("ton1")) {
                    order.sound1 = true;
                } else if (t == QLatin1String("ton2")) {
                    order.sound2 = true;
                } else if (t == QLatin1String("kanal")) {
                    order.wholeChannels = true;
                } else {
                    return usage(QStringLiteral("Unbekannter Träger ") + t + QStringLiteral(" (bild, ton1, ton2, kanal)."));
                }
            }
            if (order.wholeChannels && (order.pictureOrCentre || order.sound1 || order.sound2)) {
                return usage(QStringLiteral("--traeger kanal lässt sich nicht mit einzelnen Trägern verbinden."));
            }
        }
    } else if (p.isSet(freqList)) {
        order.page = OrderSnapshot::FrequencyPage::FrequencyList;
        Outcome<QStringList> list = OrderLists::readFrequencyList(Cli::absolute(p.value(freqList)));
        if (!list) {
            return Cli::fail(list.failure(), Cli::CardUse::Written);
        }
        order.frequencyList = std::move(list).value();
        order.matchFrequencyList = !p.isSet(noMatch);
    } else {
        order.page = OrderSnapshot::FrequencyPage::Scan;
        // One option value "START ENDE RASTER", or the two that follow it.
        QStringList range = p.value(scan).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QStringList rest = p.positionalArguments();
        if (range.size() == 1 && rest.size() == 2) {
            range << rest;
        }
        if (range.size() != 3) {
            return usage(QStringLiteral("--scan braucht START ENDE RASTER in MHz."));
        }
        for (const QString &v : range) {
            double value = 0;
            if (!GermanFormat::toDouble(v, &value)) {
                Cli::err(QStringLiteral("Fehler: ") + v + QStringLiteral(" ist keine Zahl (Dezimalkomma, z.B. 0,05)."));
                return Cli::BadInput;
            }
        }
        order.scanStart = range.at(0);
        order.scanEnd = range.at(1);
        order.scanRaster = range.at(2);
        order.matchScan = !p.isSet(noMatch);
    }
    if (!p.isSet(scan) && !p.positionalArguments().isEmpty()) {
        return usage(QStringLiteral("Unerwartete Angabe: ") + p.positionalArguments().join(QLatin1Char(' ')));
    }
    if (p.isSet(unit)) {
        order.unit = p.value(unit);
    }
    order.planRows = planGrid.rows();
    order.satScans = counts[0];
    order.cableScans = counts[1];
    order.totalScans = counts[2];
    order.matchExtraScans = p.isSet(matchExtra);

    // The card under one drive letter, as the builder addresses it.
    const Cli::CardDrive cardDrive(cardFolder);
    const TLW::Drive &drive = cardDrive.drive;
    order.driveText = QString(drive.letter) + QStringLiteral(": [") + drive.root + QLatin1Char(']');
    // An earlier order on the card: --ersetzen deletes it, --anhaengen adds to it.
    CutTextsSaid decisions(p.isSet(replace) ? OrderBuilder::EarlierOrder::Delete : OrderBuilder::EarlierOrder::Keep);

    const QStringList before = fileNames(drive.root);
    const OrderBuilder::Result result = OrderBuilder::buildOrder(order, decisions);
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
        if (p.isSet(replace) || !old.contains(f) || f.compare(QLatin1String("startmmc.txt"), Qt::CaseInsensitive) == 0) {
            written += Cli::shown(drive.root + f) + QLatin1Char('\n');
        }
    }
    Cli::out(written);
    return Cli::Done;
}

} // namespace CliOrder
