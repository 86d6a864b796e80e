// lvx-mmc-cli archiv as a user runs it: the real binary over measurement
// files written by the program's writer, into an archive file of the test
// (and once into a private PostgreSQL server).
#include "measurement/core/Measurement.h"
#include "support/EvalFixtures.h"
#include "support/PgServer.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace EvalFixtures;

namespace {

struct CliResult
{
    int exit = -1;
    QString out;
    QString err;
};

CliResult cli(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(LVX_CLI_EXE), args);
    EXPECT_TRUE(p.waitForFinished(60000)) << args.join(' ').toStdString();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A point measured on the installed plan's E3 (picture carrier 55,25 MHz)
// and UKW (97,8 MHz).
Head head(const char *name, const char *street, const char *town, const char *last, const char *date)
{
    Head h;
    h.name = QString::fromUtf8(name);
    h.street = QString::fromUtf8(street);
    h.town = QString::fromUtf8(town);
    h.lastName = QString::fromUtf8(last);
    h.date = QLatin1String(date);
    h.plan = QStringLiteral("LVXRS232_Kanaele.dat");
    return h;
}

QVector<Value> levels(double e3, double ukw)
{
    return {{55.25, e3, 0, 2}, {97.80, ukw, 0, 4}};
}

class CliArchive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(folder.file(QStringLiteral("Messdaten/Nord")));
        QDir().mkpath(folder.file(QStringLiteral("Messdaten/Süd")));
        write(folder.file(QStringLiteral("Messdaten/Nord/r1.mwd")),
              head("Rathaus", "Hauptstraße", "Musterstadt", "Muster", "01.02.2023"), levels(60, 55));
        write(folder.file(QStringLiteral("Messdaten/Nord/r2.mwd")),
              head("Rathaus", "Hauptstraße", "Musterstadt", "Muster", "15.03.2024"), levels(62.5, 54));
        write(folder.file(QStringLiteral("Messdaten/Süd/s.mwd")),
              head("Schule", "Bahnhofweg", "Neustadt", "Beispiel", "10.10.2023"), {{97.80, 66, 0, 4}});
    }
    QString db() const { return folder.file(QStringLiteral("archiv.sqlite")); }
    QStringList withDb(QStringList args) const { return args << QStringLiteral("--db") << db(); }

    TestFolder folder;
};

QStringList pointsOf(const QString &json)
{
    QStringList names;
    for (const QJsonValue &v : QJsonDocument::fromJson(json.toUtf8()).array()) {
        names << v.toObject().value(QStringLiteral("messpunkt")).toString() + QLatin1Char('@')
                     + v.toObject().value(QStringLiteral("datum")).toString();
    }
    return names;
}

} // namespace

TEST_F(CliArchive, AddSearchAndHistory)
{
    const QString tree = folder.file(QStringLiteral("Messdaten"));
    CliResult r = cli(withDb({"archiv", "aufnehmen", tree}));
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("3 Messwertdatei(en) gefunden, 3 aufgenommen, 0 schon im Messarchiv, 0 nicht lesbar.\n"));
    r = cli(withDb({"archiv", "aufnehmen", tree}));
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.out, QStringLiteral("3 Messwertdatei(en) gefunden, 0 aufgenommen, 3 schon im Messarchiv, 0 nicht lesbar.\n"));

    const struct
    {
        QStringList options;
        QStringList found; // newest first
    } searches[] = {
        {{}, {"Rathaus@15.03.2024", "Schule@10.10.2023", "Rathaus@01.02.2023"}},
        {{"--punkt", "RAT"}, {"Rathaus@15.03.2024", "Rathaus@01.02.2023"}},
        {{"--strasse", "bahnhof"}, {"Schule@10.10.2023"}},
        {{"--ort", "muster"}, {"Rathaus@15.03.2024", "Rathaus@01.02.2023"}},
        {{"--bearbeiter", "beispiel"}, {"Schule@10.10.2023"}},
        {{"--von", "01.01.2024"}, {"Rathaus@15.03.2024"}},
        {{"--bis", "31.12.2023"}, {"Schule@10.10.2023", "Rathaus@01.02.2023"}},
        {{"--von", "01.06.2023", "--bis", "31.12.2023"}, {"Schule@10.10.2023"}},
        {{"--kanal", "E3"}, {"Rathaus@15.03.2024", "Rathaus@01.02.2023"}},
        {{"--punkt", "schule", "--kanal", "ukw"}, {"Schule@10.10.2023"}},
        {{"--punkt", "niemand"}, {}},
    };
    for (const auto &s : searches) {
        SCOPED_TRACE(s.options.join(' ').toStdString());
        r = cli(withDb(QStringList{"archiv", "suche", "--json"} + s.options));
        EXPECT_EQ(r.exit, 0) << r.err.toStdString();
        EXPECT_EQ(pointsOf(r.out), s.found);
    }
    // The text form: a header line and one line per measurement.
    r = cli(withDb({"archiv", "suche", "--punkt", "Schule"}));
    EXPECT_EQ(r.exit, 0);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Datum\tMesspunkt\tAdresse\tEinheit\tWerte\tQuelle\n10.10.2023\tSchule\t")))
        << r.out.toStdString();

    r = cli(withDb({"archiv", "verlauf", "Rathaus", "E3", "UKW"}));
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 5) << r.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Verlauf: Rathaus - Hauptstraße 12, 12345 Musterstadt"));
    EXPECT_EQ(lines[2], QStringLiteral("Datum\tE3\tUKW\tEinheit"));
    EXPECT_EQ(lines[3], QStringLiteral("01.02.2023\t60\t55\tdbµV"));
    EXPECT_EQ(lines[4], QStringLiteral("15.03.2024\t62,5\t54\tdbµV"));

    r = cli(withDb({"archiv", "verlauf", "--json", "rathaus", "E3"}));
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    const QJsonObject history = QJsonDocument::fromJson(r.out.toUtf8()).object();
    const QJsonArray rows = history.value(QStringLiteral("zeilen")).toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].toObject().value(QStringLiteral("pegel")).toObject().value(QStringLiteral("E3")).toDouble(), 62.5);
    // The installed profile's window for PAL at the outlet.
    EXPECT_EQ(history.value(QStringLiteral("grenzwerte")).toObject().value(QStringLiteral("E3")).toArray(),
              (QJsonArray{60.0, 77.0}));
}

TEST_F(CliArchive, WrongCallsAndBadInput)
{
    folder.write(QStringLiteral("Messdaten/Süd/kaputt.mwd"), QByteArray(40, 'x'));
    CliResult r = cli(withDb({"archiv", "aufnehmen", folder.file(QStringLiteral("Messdaten"))}));
    EXPECT_EQ(r.exit, 2) << "an unreadable file is bad input";
    EXPECT_TRUE(r.out.contains(QStringLiteral("4 Messwertdatei(en) gefunden, 3 aufgenommen"))) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Nicht lesbar: ")) && r.err.contains(QStringLiteral("kaputt.mwd")))
        << r.err.toStdString();

    // Another point of the same name elsewhere.
    write(folder.file(QStringLiteral("Messdaten/Nord/r3.mwd")),
          head("Rathaus", "Marktplatz", "Anderswo", "Muster", "01.01.2025"), levels(50, 50));
    ASSERT_EQ(cli(withDb({"archiv", "aufnehmen", folder.file(QStringLiteral("Messdaten/Nord"))})).exit, 0);

    const struct
    {
        QStringList args;
        int exit;
        const char *said; // part of stderr
    } cases[] = {
        {{"archiv"}, 1, "Bitte aufnehmen, suche oder verlauf angeben."},
        {{"archiv", "finden"}, 1, "Unbekannter Archiv-Befehl finden"},
        {{"archiv", "aufnehmen"}, 1, "Bitte mindestens einen Ordner angeben."},
        {{"archiv", "suche", "--ort"}, 1, "Fehler: "},
        {{"archiv", "suche", "zuviel"}, 1, "Unerwartetes Argument zuviel"},
        {{"archiv", "suche", "--von", "31.02.2024"}, 2, "31.02.2024"},
        {{"archiv", "verlauf", "Rathaus"}, 1, "Bitte einen Messpunkt und mindestens einen Kanal angeben."},
        {{"archiv", "verlauf", "Niemand", "E3"}, 2, "Der Messpunkt Niemand ist nicht im Messarchiv."},
        {{"archiv", "verlauf", "Rathaus", "E3"}, 2, "Mehrere Messpunkte heißen Rathaus"},
        {{"archiv", "verlauf", "Rathaus", "--ort", "muster", "K99"}, 2, "wurde der Kanal K99 nie gemessen"},
        {{"archiv", "aufnehmen", "/gibt/es/nicht"}, 2, "existiert nicht"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        r = cli(c.args.size() > 1 ? withDb(c.args) : c.args);
        EXPECT_EQ(r.exit, c.exit) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.said))) << r.err.toStdString();
    }
    r = cli(withDb({"archiv", "verlauf", "Rathaus", "--ort", "anderswo", "E3"}));
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("01.01.2025\t50\tdbµV"))) << r.out.toStdString();

    // A server nobody runs: said, and bad input.
    r = cli({"archiv", "suche", "--db", "postgresql://lvx@127.0.0.1:1/archiv"});
    EXPECT_EQ(r.exit, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("postgresql://lvx@127.0.0.1:1/archiv ist nicht erreichbar")))
        << r.err.toStdString();
}

TEST_F(CliArchive, OnAPostgreSqlServer)
{
    LVX_SHARED_PG_SERVER(server);
    QString why;
    const auto where = server->createDatabase(QStringLiteral("cli_archiv"), &why);
    ASSERT_TRUE(where) << why.toStdString();
    const QString url = QStringLiteral("postgresql://%1@%2:%3/%4").arg(where->user, where->host).arg(where->port).arg(where->database);
    CliResult r = cli({"archiv", "aufnehmen", folder.file(QStringLiteral("Messdaten")), "--db", url});
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    r = cli({"archiv", "suche", "--json", "--ort", "muster", "--db", url});
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_EQ(pointsOf(r.out), (QStringList{"Rathaus@15.03.2024", "Rathaus@01.02.2023"}));
    r = cli({"archiv", "verlauf", "Schule", "UKW", "--db", url});
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("10.10.2023\t66\tdbµV"))) << r.out.toStdString();
}

namespace {

// A day's files of random points as the field gives them, over the
// installed plan: carriers, sound carriers, values off a carrier, a carrier
// measured twice, digital centres, the FM band swept, cable scans with empty
// and occupied channels, dBmV files, an unmeasured order, two-digit years.
struct RandomDay
{
    QStringList points{QStringLiteral("Keller"), QStringLiteral("Dach"), QStringLiteral("Wohnung 3")};
    QStringList files;
};

RandomDay writeRandomDay(TestFolder &folder, quint32 seed)
{
    QRandomGenerator rng(seed);
    const QVector<QStringList> plan = installedPlan();
    const auto cell = [&](int row, int col) { return plan[row].value(col); };
    const auto mhz = [](const QString &text) { return QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(); };
    const auto level = [&](double lo, double hi) { return std::round((lo + rng.generateDouble() * (hi - lo)) * 10) / 10; };
    // A level as the file stores it: dbmV 60 dB less, never below 0 (the
    // meter stores no negative level).
    const auto stored = [](double dBuV, int unit) { return unit == 3 ? std::max(0.0, dBuV - 60) : dBuV; };
    // The first plan row whose band holds a frequency, as the order builder matches it.
    const auto rowOf = [&](double f) {
        for (int r = 1; r < plan.size(); ++r) {
            const QString lo = cell(r, 8), hi = cell(r, 9);
            if (!lo.isEmpty() && !hi.isEmpty() && f >= mhz(lo) && f < mhz(hi)) {
                return r;
            }
        }
        return 0;
    };
    RandomDay day;
    QDir().mkpath(folder.file(QStringLiteral("Messdaten/Zufall")));
    for (int n = 0; n < 24; ++n) {
        const QString point = day.points[n % day.points.size()];
        Head h = head(point.toUtf8().constData(), "Hauptstraße", "Musterstadt", "Muster", "01.01.2020");
        // Every file of a point on a day of its own; some written with two digits.
        const QDate date = QDate(2020, 1, 1).addDays(n * 11);
        h.date = n % 4 == 1 ? date.toString(QStringLiteral("dd.MM.yy")) : date.toString(QStringLiteral("dd.MM.yyyy"));
        h.stored = h.ordered = n % 5 == 2 ? 3 : 1; // dbmV now and then
        const int unit = h.stored;
        QVector<Value> vals;
        const int kind = n % 6;
        if (kind == 3) {
            // A cable scan from 110 to 480 MHz in 250 kHz steps.
            h.mode = 2;
            QSet<int> occupied;
            for (int k = 0; k < 8; ++k) {
                occupied.insert(int(rng.bounded(6, 60)));
            }
            for (double f = 110.0; f <= 480.0; f += 0.25) {
                const int r = rowOf(f);
                const bool carrier = r > 0 && occupied.contains(r) && std::abs(f - mhz(cell(r, 5))) < 0.01;
                vals << Value{f, stored(carrier ? level(55, 85) : level(25, 35), unit), 0, r};
            }
            h.first = std::uint16_t(110 * 20);
            h.last = std::uint16_t(480 * 20);
            h.raster = 5;
        } else {
            for (int k = 0; k < 12; ++k) {
                const int r = int(rng.bounded(1, int(plan.size())));
                const bool digital = cell(r, 2) == QLatin1String("D");
                const int which = int(rng.bounded(4));
                QString f = digital ? cell(r, 4) : which == 1 ? cell(r, 6) : cell(r, 5);
                if (f.isEmpty()) {
                    continue;
                }
                double freq = mhz(f);
                if (which == 3 && !digital) {
                    freq += 1.0; // off its carriers, inside the channel
                }
                const double offset = rng.bounded(3) - 1;
                vals << Value{freq, stored(level(40, 85), unit), offset, r};
                if (which == 2) {
                    vals << Value{freq, stored(level(40, 85), unit), offset, r}; // measured twice
                }
            }
            if (kind == 4) {
                // The FM band swept, with stations.
                for (double f = 87.5; f <= 108.0001; f += 0.05) {
                    const bool station = int(std::round(f * 20)) % 37 == 0;
                    vals << Value{f, stored(station ? level(35, 80) : level(15, 22), unit), 0, 4};
                }
            }
        }
        const QString path = folder.file(QStringLiteral("Messdaten/Zufall/f%1.mwd").arg(n, 2, 10, QLatin1Char('0')));
        write(path, h, vals);
        if (n == 7) {
            // Ordered, not measured yet.
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::ReadWrite) && f.seek(TMeasHeader::OffStatus) && f.write(QByteArray(1, '\0')) == 1);
        }
        day.files << path;
    }
    return day;
}

// For random days: the history of every point and channel gives each date
// exactly the level the check judged (the channel's result row: its farthest
// outside the window, else its first), and nothing of an unmeasured file.
void expectHistoryAgreesWithCheck(const RandomDay &day, const QStringList &dbArgs)
{
    CliResult r = cli(QStringList{"pruefen", "--json"} + day.files);
    ASSERT_TRUE(r.exit == 0 || r.exit == 4 || r.exit == 5) << r.err.toStdString();
    const QJsonArray points = QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("messpunkte")).toArray();
    ASSERT_EQ(points.size(), day.files.size());
    // point -> date -> channel -> the judged level; every measured date of a
    // point is there, also one with nothing judged.
    QMap<QString, QMap<QString, QMap<QString, double>>> judged;
    for (const QJsonValue &p : points) {
        const QJsonObject o = p.toObject();
        QString date;
        {
            const Outcome<Measurement> m = MeasReader::read(o.value(QStringLiteral("datei")).toString(), MeasReader::Scope::Header);
            ASSERT_TRUE(m);
            if (!m->measured()) {
                continue;
            }
            date = m->header.shownText(TMeasHeader::Text::Date);
        }
        QMap<QString, double> &ofDate = judged[o.value(QStringLiteral("messpunkt")).toString()][date];
        QMap<QString, std::pair<double, double>> best; // channel -> (deviation, level)
        for (const QJsonValue &v : o.value(QStringLiteral("werte")).toArray()) {
            const QJsonObject w = v.toObject();
            if (w.value(QStringLiteral("zustand")).toString() == QLatin1String("nicht_bewertet")) {
                continue;
            }
            const double pegel = w.value(QStringLiteral("pegel")).toDouble();
            const double dev = std::max({0.0, w.value(QStringLiteral("min")).toDouble() - pegel,
                                         pegel - w.value(QStringLiteral("max")).toDouble()});
            const QString channel = w.value(QStringLiteral("kanal")).toString();
            if (!best.contains(channel) || dev > best[channel].first) {
                best[channel] = {dev, pegel};
            }
        }
        for (auto it = best.cbegin(); it != best.cend(); ++it) {
            ofDate[it.key()] = it.value().second;
        }
    }
    r = cli(QStringList{"archiv", "aufnehmen", QFileInfo(day.files.first()).absolutePath()} + dbArgs);
    ASSERT_EQ(r.exit, 0) << r.err.toStdString();
    int compared = 0;
    for (auto p = judged.cbegin(); p != judged.cend(); ++p) {
        QSet<QString> channels;
        for (const auto &byChannel : p.value()) {
            for (auto c = byChannel.cbegin(); c != byChannel.cend(); ++c) {
                channels.insert(c.key());
            }
        }
        QStringList asked(channels.begin(), channels.end());
        asked.sort();
        r = cli(QStringList{"archiv", "verlauf", "--json", p.key()} + asked + dbArgs);
        ASSERT_EQ(r.exit, 0) << p.key().toStdString() << ": " << r.err.toStdString();
        const QJsonArray rows = QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("zeilen")).toArray();
        EXPECT_EQ(rows.size(), p.value().size()) << p.key().toStdString() << ": one row per measured date";
        for (const QJsonValue &row : rows) {
            const QJsonObject o = row.toObject();
            const QString date = o.value(QStringLiteral("datum")).toString();
            ASSERT_TRUE(p.value().contains(date)) << date.toStdString();
            EXPECT_EQ(o.value(QStringLiteral("einheit")).toString(), QStringLiteral("dbµV"));
            const QJsonObject levels = o.value(QStringLiteral("pegel")).toObject();
            for (const QString &channel : asked) {
                SCOPED_TRACE(p.key().toStdString() + " " + date.toStdString() + " " + channel.toStdString());
                const QJsonValue shown = levels.value(channel);
                if (p.value()[date].contains(channel)) {
                    EXPECT_DOUBLE_EQ(shown.toDouble(), p.value()[date][channel]);
                    ++compared;
                } else {
                    EXPECT_TRUE(shown.isNull()) << shown.toDouble();
                }
            }
        }
    }
    EXPECT_GT(compared, 60);
}

} // namespace

TEST_F(CliArchive, HistoryGivesExactlyTheLevelsTheCheckJudgedOnSqlite)
{
    for (const quint32 seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        TestFolder day;
        const RandomDay files = writeRandomDay(day, seed);
        expectHistoryAgreesWithCheck(files, {"--db", day.file(QStringLiteral("archiv.sqlite"))});
    }
}

TEST_F(CliArchive, HistoryGivesExactlyTheLevelsTheCheckJudgedOnPostgreSql)
{
    LVX_SHARED_PG_SERVER(server);
    QString why;
    const auto where = server->createDatabase(QStringLiteral("cli_zufall"), &why);
    ASSERT_TRUE(where) << why.toStdString();
    const QString url =
        QStringLiteral("postgresql://%1@%2:%3/%4").arg(where->user, where->host).arg(where->port).arg(where->database);
    TestFolder day;
    expectHistoryAgreesWithCheck(writeRandomDay(day, 3), {"--db", url});
}
