// lvx-mmc-cli archiv as a user runs it: the real binary over measurement
// files written by the program's writer, into an archive file of the test
// (and once into a private PostgreSQL server).
#include "measurement/core/Measurement.h"
#include "support/EvalFixtures.h"
#include "support/PgServer.h"
#include "support/TestFolder.h"
#include "support/TmpfsCard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace EvalFixtures;

namespace {

// exit stays -1 unless cli saw a normal end, so a crash can never look like a code the program
// chose.
struct CliResult
{
    int exit = -1;
    QString out;
    QString err;
};

// Runs the command-line binary with args, optionally behind a prefix command, and collects its
// exit code and both outputs as UTF-8. A hang longer than 60 s is reported as a failure with the
// command line, but the call still returns what it has.
CliResult cli(const QStringList &args, const QStringList &before = {})
{
    QProcess p;
    // libpq's password file and variable stay out of the tests.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // libpq reads PGPASSFILE and PGPASSWORD, so the file is pointed at a path that does not exist
    // and the variable is removed. A connection then gets no password from the tester's own
    // environment.
    env.insert(QStringLiteral("PGPASSFILE"), QStringLiteral("/nonexistent/lvx-pgpass"));
    env.remove(QStringLiteral("PGPASSWORD"));
    p.setProcessEnvironment(env);
    if (before.isEmpty()) {
        p.start(QStringLiteral(LVX_CLI_EXE), args);
    } else {
        // The prefix's first entry is the program to start. The rest of the prefix, then the
        // binary, then args become its arguments, e.g. env HOME=… setpriv --reuid=65534 … <binary>
        // archiv suche.
        p.start(before.first(), before.mid(1) + QStringList{QStringLiteral(LVX_CLI_EXE)} + args);
    }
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
    // Each Value is frequency, level, offset and plan row, the order writeRandomDay fills them in.
    // E3 sits on row 2 and UKW on row 4, so levels(60, 55) stores 60 at 55,25 MHz and 55 at 97,8
    // MHz.
    return {{55.25, e3, 0, 2}, {97.80, ukw, 0, 4}};
}

// Each test gets a fresh folder with three measurement files: two dates of Rathaus under Nord and
// one of Schule under Süd. Schule has only a UKW level and no E3.
class CliArchive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(folder.file(QStringLiteral("Messdaten/Nord")));
        // The Süd folder puts a non-ASCII character into the paths the archive scans.
        QDir().mkpath(folder.file(QStringLiteral("Messdaten/Süd")));
        write(folder.file(QStringLiteral("Messdaten/Nord/r1.mwd")),
              head("Rathaus", "Hauptstraße", "Musterstadt", "Muster", "01.02.2023"), levels(60, 55));
        write(folder.file(QStringLiteral("Messdaten/Nord/r2.mwd")),
              head("Rathaus", "Hauptstraße", "Musterstadt", "Muster", "15.03.2024"), levels(62.5, 54));
        write(folder.file(QStringLiteral("Messdaten/Süd/s.mwd")),
              head("Schule", "Bahnhofweg", "Neustadt", "Beispiel", "10.10.2023"), {{97.80, 66, 0, 4}});
    }
    QString db() const { return folder.file(QStringLiteral("archiv.sqlite")); }
    // Appends --db with the fixture's SQLite file. Every archive call goes to this one file unless
    // it passes its own --db.
    QStringList withDb(QStringList args) const { return args << QStringLiteral("--db") << db(); }

    TestFolder folder;
};

// Turns a JSON search result into "point@date" strings in the order the program listed them. The
// searches then compare both what was found and its order.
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
    // The first add over the whole tree counts three files and adds all three.
    CliResult r = cli(withDb({"archiv", "aufnehmen", tree}));
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("3 Messwertdatei(en) gefunden, 3 aufgenommen, 0 schon im Messarchiv, 0 nicht lesbar.\n"));
    // A second run over the same tree adds nothing: all three are counted as already in the
    // archive.
    r = cli(withDb({"archiv", "aufnehmen", tree}));
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.out, QStringLiteral("3 Messwertdatei(en) gefunden, 0 aufgenommen, 3 schon im Messarchiv, 0 nicht lesbar.\n"));

    // Filters match parts of texts regardless of case: "RAT" finds Rathaus, "muster" finds
    // Musterstadt, "beispiel" finds the Schule editor. --kanal E3 leaves out Schule, which has no
    // E3 level. --von and --bis bound the date, and both together give the 2023 Schule file alone.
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
        // Only the JSON form is compared, through pointsOf. Its order is the newest first, as each
        // row's found list gives it.
        r = cli(withDb(QStringList{"archiv", "suche", "--json"} + s.options));
        EXPECT_EQ(r.exit, 0) << r.err.toStdString();
        EXPECT_EQ(pointsOf(r.out), s.found);
    }
    // The text form: a header line and one line per measurement.
    r = cli(withDb({"archiv", "suche", "--punkt", "Schule"}));
    EXPECT_EQ(r.exit, 0);
    // The text form starts with a tab-separated header, then the Schule line of 10.10.2023.
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Datum\tMesspunkt\tAdresse\tEinheit\tWerte\tQuelle\n10.10.2023\tSchule\t")))
        << r.out.toStdString();

    // The history of Rathaus has one row per date, oldest first. Values use a decimal comma (62,5)
    // and carry the unit dbµV, e.g. 01.02.2023 with 60 for E3 and 55 for UKW.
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
    // The JSON history holds its rows under "zeilen", each with its levels by channel under
    // "pegel". The limit window per channel is under "grenzwerte". A lower-case "rathaus" still
    // finds the point.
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
    // Forty bytes of 'x' under a .mwd name are found by the scan but cannot be read. That makes
    // the whole run exit 2, though the other three are still added.
    folder.write(QStringLiteral("Messdaten/Süd/kaputt.mwd"), QByteArray(40, 'x'));
    CliResult r = cli(withDb({"archiv", "aufnehmen", folder.file(QStringLiteral("Messdaten"))}));
    EXPECT_EQ(r.exit, 2) << "an unreadable file is bad input";
    EXPECT_TRUE(r.out.contains(QStringLiteral("4 Messwertdatei(en) gefunden, 3 aufgenommen"))) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Nicht lesbar: ")) && r.err.contains(QStringLiteral("kaputt.mwd")))
        << r.err.toStdString();

    // Another point of the same name elsewhere.
    write(folder.file(QStringLiteral("Messdaten/Nord/r3.mwd")),
          head("Rathaus", "Marktplatz", "Anderswo", "Muster", "01.01.2025"), levels(50, 50));
    // A Rathaus in Anderswo now shares its name with the Musterstadt one. "verlauf Rathaus" alone
    // becomes ambiguous below, and --ort picks one of them.
    ASSERT_EQ(cli(withDb({"archiv", "aufnehmen", folder.file(QStringLiteral("Messdaten/Nord"))})).exit, 0);

    // Exit 1 is a wrong call; exit 2 is bad input or data the archive does not hold. said is only
    // a part of stderr, not its whole text.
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
        // The bare "archiv" call runs without --db; every other row gets the fixture's archive.
        r = cli(c.args.size() > 1 ? withDb(c.args) : c.args);
        EXPECT_EQ(r.exit, c.exit) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.said))) << r.err.toStdString();
    }
    // --ort anderswo narrows the two Rathaus points to the new one, whose only E3 level is 50.
    r = cli(withDb({"archiv", "verlauf", "Rathaus", "--ort", "anderswo", "E3"}));
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("01.01.2025\t50\tdbµV"))) << r.out.toStdString();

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
    // File n of the day goes to point n mod 3, so each point gets every third file.
    QStringList points{QStringLiteral("Keller"), QStringLiteral("Dach"), QStringLiteral("Wohnung 3")};
    QStringList files;
};

// Writes 24 files into Messdaten/Zufall using a generator seeded with seed, so the same seed
// always gives the same day. The paths come back in writing order, f00 to f23.
RandomDay writeRandomDay(TestFolder &folder, quint32 seed)
{
    QRandomGenerator rng(seed);
    const QVector<QStringList> plan = installedPlan();
    // QStringList::value gives an empty string for a column the row lacks, so the checks below can
    // simply test isEmpty.
    const auto cell = [&](int row, int col) { return plan[row].value(col); };
    // Plan texts use a decimal comma: "474,00" becomes 474.0.
    const auto mhz = [](const QString &text) { return QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(); };
    // A level drawn evenly from lo up to hi and rounded to a tenth, e.g. 40 + 0.537 × 45 = 64.165
    // → 64.2.
    const auto level = [&](double lo, double hi) { return std::round((lo + rng.generateDouble() * (hi - lo)) * 10) / 10; };
    // A level as the file stores it: dbmV 60 dB less, never below 0 (the
    // meter stores no negative level).
    const auto stored = [](double dBuV, int unit) { return unit == 3 ? std::max(0.0, dBuV - 60) : dBuV; };
    // The first plan row whose band holds a frequency, as the order builder matches it.
    const auto rowOf = [&](double f) {
        // Row 0 is passed over, and 0 is also returned when no band holds f. Bands are half-open,
        // so a frequency equal to one row's upper bound goes to a later row that starts there.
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
    // Every property comes from n in fixed cycles. The file is a cable scan when n mod 6 is 3, and
    // gets an FM sweep added when it is 4. It is in dBmV when n mod 5 is 2 and has a two-digit
    // year when n mod 4 is 1. File 7 is left unmeasured.
    for (int n = 0; n < 24; ++n) {
        const QString point = day.points[n % day.points.size()];
        Head h = head(point.toUtf8().constData(), "Hauptstraße", "Musterstadt", "Muster", "01.01.2020");
        // Every file of a point on a day of its own; some written with two digits.
        const QDate date = QDate(2020, 1, 1).addDays(n * 11);
        // Dates 11 days apart make every file's date unique per point. n = 1 gives 12.01.2020,
        // written as 12.01.20.
        h.date = n % 4 == 1 ? date.toString(QStringLiteral("dd.MM.yy")) : date.toString(QStringLiteral("dd.MM.yyyy"));
        // Files 2, 7, 12, 17 and 22 get unit 3, the unit stored() converts.
        h.stored = h.ordered = n % 5 == 2 ? 3 : 1; // dbmV now and then
        const int unit = h.stored;
        QVector<Value> vals;
        const int kind = n % 6;
        if (kind == 3) {
            // A cable scan from 110 to 480 MHz in 250 kHz steps.
            h.mode = 2;
            // Up to 8 plan rows from 6 to 59 get a carrier level. A repeated draw leaves the set
            // with fewer.
            QSet<int> occupied;
            for (int k = 0; k < 8; ++k) {
                occupied.insert(int(rng.bounded(6, 60)));
            }
            // 1481 points from 110 to 480 MHz. 0.25 is exact in binary, so the summed steps reach
            // 480 exactly.
            for (double f = 110.0; f <= 480.0; f += 0.25) {
                const int r = rowOf(f);
                // A point counts as a carrier only on an occupied row and within 10 kHz of that
                // row's column-5 frequency. All other points get a noise level of 25 to 35.
                const bool carrier = r > 0 && occupied.contains(r) && std::abs(f - mhz(cell(r, 5))) < 0.01;
                // stored() turns a dBµV level into the file's unit: in dBmV a noise level of 30
                // becomes 0, since 30 − 60 is clamped. The row stays 0 for a frequency in no band.
                vals << Value{f, stored(carrier ? level(55, 85) : level(25, 35), unit), 0, r};
            }
            // The sweep bounds are in twentieths of a MHz: 110 × 20 = 2200 and 480 × 20 = 9600.
            h.first = std::uint16_t(110 * 20);
            h.last = std::uint16_t(480 * 20);
            h.raster = 5;
        } else {
            for (int k = 0; k < 12; ++k) {
                // A random row from 1 to the last, and which from 0 to 3, pick the frequency. A
                // digital row uses column 4, which 1 uses column 6, anything else column 5. which
                // 2 writes the value twice, and which 3 moves an analog one 1 MHz up.
                const int r = int(rng.bounded(1, int(plan.size())));
                const bool digital = cell(r, 2) == QLatin1String("D");
                const int which = int(rng.bounded(4));
                QString f = digital ? cell(r, 4) : which == 1 ? cell(r, 6) : cell(r, 5);
                // A row lacking that column's frequency is skipped, so a file may hold fewer than
                // 12 such values.
                if (f.isEmpty()) {
                    continue;
                }
                double freq = mhz(f);
                if (which == 3 && !digital) {
                    freq += 1.0; // off its carriers, inside the channel
                }
                // bounded(3) gives 0 to 2, so the offset is −1, 0 or 1. A doubled value keeps the
                // same offset in both entries.
                const double offset = rng.bounded(3) - 1;
                vals << Value{freq, stored(level(40, 85), unit), offset, r};
                // The repeat has the same frequency, offset and row but its own level. The check
                // then has two values of one channel to choose from.
                if (which == 2) {
                    vals << Value{freq, stored(level(40, 85), unit), offset, r}; // measured twice
                }
            }
            if (kind == 4) {
                // The FM band swept, with stations.
                for (double f = 87.5; f <= 108.0001; f += 0.05) {
                    // A station wherever the 50 kHz step index is a multiple of 37, e.g. 88.8 MHz
                    // gives 1776 = 37 × 48. The loop's bound of 108.0001 lets the summed float
                    // steps still reach 108.0. Every FM value is filed under row 4.
                    const bool station = int(std::round(f * 20)) % 37 == 0;
                    vals << Value{f, stored(station ? level(35, 80) : level(15, 22), unit), 0, 4};
                }
            }
        }
        // Names f00 to f23, zero-padded to two digits, so they sort in writing order.
        const QString path = folder.file(QStringLiteral("Messdaten/Zufall/f%1.mwd").arg(n, 2, 10, QLatin1Char('0')));
        write(path, h, vals);
        if (n == 7) {
            // Ordered, not measured yet.
            QFile f(path);
            // Writes a zero byte over the header's status at TMeasHeader::OffStatus. The file then
            // reads as an ordered, unmeasured one, which measured() reports below.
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
    // One pruefen run judges all files of the day. Exits 0, 4 and 5 count as a finished check; any
    // other exit stops the test.
    CliResult r = cli(QStringList{"pruefen", "--json"} + day.files);
    ASSERT_TRUE(r.exit == 0 || r.exit == 4 || r.exit == 5) << r.err.toStdString();
    const QJsonArray points = QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("messpunkte")).toArray();
    // One result per file, unmeasured ones included.
    ASSERT_EQ(points.size(), day.files.size());
    // point -> date -> channel -> the judged level; every measured date of a
    // point is there, also one with nothing judged.
    QMap<QString, QMap<QString, QMap<QString, double>>> judged;
    for (const QJsonValue &p : points) {
        const QJsonObject o = p.toObject();
        QString date;
        {
            // Only the header is read: whether the file was measured, and its date as shown, which
            // is the key the history rows use.
            const Outcome<Measurement> m = MeasReader::read(o.value(QStringLiteral("datei")).toString(), MeasReader::Scope::Header);
            ASSERT_TRUE(m);
            // An unmeasured file gets no entry at all, so its date must not appear as a history
            // row.
            if (!m->measured()) {
                continue;
            }
            date = m->header.shownText(TMeasHeader::Text::Date);
        }
        // The date entry is created even if no value is judged later. That date still counts as a
        // row the history must show.
        QMap<QString, double> &ofDate = judged[o.value(QStringLiteral("messpunkt")).toString()][date];
        // For each channel, the value the check treats as its result: the one farthest outside the
        // window.
        QMap<QString, std::pair<double, double>> best; // channel -> (deviation, level)
        for (const QJsonValue &v : o.value(QStringLiteral("werte")).toArray()) {
            const QJsonObject w = v.toObject();
            if (w.value(QStringLiteral("zustand")).toString() == QLatin1String("nicht_bewertet")) {
                continue;
            }
            const double pegel = w.value(QStringLiteral("pegel")).toDouble();
            // Deviation outside the window is min − level below it, level − max above it, else 0.
            // E.g. min 60, max 77 and level 55 give 5.
            const double dev = std::max({0.0, w.value(QStringLiteral("min")).toDouble() - pegel,
                                         pegel - w.value(QStringLiteral("max")).toDouble()});
            const QString channel = w.value(QStringLiteral("kanal")).toString();
            // Strictly greater keeps the first value when deviations tie. A channel inside its
            // window therefore reports its first level, and a doubled value wins only if it lies
            // farther out.
            if (!best.contains(channel) || dev > best[channel].first) {
                best[channel] = {dev, pegel};
            }
        }
        for (auto it = best.cbegin(); it != best.cend(); ++it) {
            ofDate[it.key()] = it.value().second;
        }
    }
    // All files of the day sit in one folder, so adding that folder puts in every one of them.
    r = cli(QStringList{"archiv", "aufnehmen", QFileInfo(day.files.first()).absolutePath()} + dbArgs);
    ASSERT_EQ(r.exit, 0) << r.err.toStdString();
    int compared = 0;
    // For each point, asks one history of every channel it was judged on at any date, sorted so
    // the channels come in a fixed order.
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
        // Dates with no judged channel still count, so the history must list every measured date
        // and no other.
        EXPECT_EQ(rows.size(), p.value().size()) << p.key().toStdString() << ": one row per measured date";
        for (const QJsonValue &row : rows) {
            const QJsonObject o = row.toObject();
            const QString date = o.value(QStringLiteral("datum")).toString();
            ASSERT_TRUE(p.value().contains(date)) << date.toStdString();
            // Every row must come back in dbµV, the dBmV files included.
            EXPECT_EQ(o.value(QStringLiteral("einheit")).toString(), QStringLiteral("dbµV"));
            const QJsonObject levels = o.value(QStringLiteral("pegel")).toObject();
            for (const QString &channel : asked) {
                SCOPED_TRACE(p.key().toStdString() + " " + date.toStdString() + " " + channel.toStdString());
                const QJsonValue shown = levels.value(channel);
                if (p.value()[date].contains(channel)) {
                    EXPECT_DOUBLE_EQ(shown.toDouble(), p.value()[date][channel]);
                    ++compared;
                } else {
                    // A channel not judged on that date must be null in that row, not zero.
                    EXPECT_TRUE(shown.isNull()) << shown.toDouble();
                }
            }
        }
    }
    // More than 60 compared levels show that the comparison actually covered a sizeable part of
    // the random day.
    EXPECT_GT(compared, 60);
}

} // namespace

TEST_F(CliArchive, HistoryGivesExactlyTheLevelsTheCheckJudgedOnSqlite)
{
    // Seeds 1 and 2, each in a folder and SQLite file of its own.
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
    // Seed 3 on a fresh PostgreSQL database of the shared server.
    expectHistoryAgreesWithCheck(writeRandomDay(day, 3), {"--db", url});
}

namespace {

// A message of the command line: one German line, no word of the database
// driver's own.
void expectOneCleanLine(const QString &err)
{
    // Exactly one newline: the message ends its output and has no line break inside.
    EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
    // Words of Qt's SQL layer and its drivers that must not reach the user.
    for (const char *driver : {"QPSQL", "QSql", "QSQLite", "Unable to", "QSqlDatabase"}) {
        EXPECT_FALSE(err.contains(QLatin1String(driver))) << err.toStdString();
    }
}

// Says whether the binary can be run as uid 65534. That needs root for setpriv, and the others'
// execute bit on every folder above the binary and above the temp folder. Otherwise why names the
// condition that failed.
bool nobodyCanRunTheProgram(QString *why)
{
    if (::geteuid() != 0) {
        *why = QStringLiteral("running as another user needs root");
        return false;
    }
    // Walks up towards the root; the root folder itself is not checked.
    for (QDir up = QFileInfo(QStringLiteral(LVX_CLI_EXE)).absoluteDir(); !up.isRoot(); up.cdUp()) {
        if (!(QFileInfo(up.path()).permissions() & QFileDevice::ExeOther)) {
            *why = QStringLiteral("another user cannot reach ") + up.path();
            return false;
        }
    }
    for (QDir up(QDir::tempPath()); !up.isRoot(); up.cdUp()) {
        if (!(QFileInfo(up.path()).permissions() & QFileDevice::ExeOther)) {
            *why = QStringLiteral("another user cannot reach ") + up.path();
            return false;
        }
    }
    return true;
}

} // namespace

// What the archive refuses is said in German with the reason first, the
// database's words after it, on one line and without the driver's chatter;
// a server that cannot be reached has an exit code of its own (6).
TEST_F(CliArchive, WhatTheArchiveRefusesIsSaidWithItsOwnExitCode)
{
    // The archive is filled first, so the read-only part at the end has a file to search.
    ASSERT_EQ(cli(withDb({"archiv", "aufnehmen", folder.file(QStringLiteral("Messdaten"))})).exit, 0);

    // Port 1 on the local host refuses the connection. That gives exit 6, a message with the
    // database's own words in parentheses, and nothing on stdout.
    CliResult r = cli({"archiv", "suche", "--db", "postgresql://lvx@127.0.0.1:1/archiv"});
    EXPECT_EQ(r.exit, 6);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("Fehler: Das Messarchiv postgresql://lvx@127.0.0.1:1/archiv ist nicht "
                                                "erreichbar: Der Server nimmt keine Verbindung an. (Meldung der "
                                                "Datenbank: ")))
        << r.err.toStdString();
    expectOneCleanLine(r.err);
    EXPECT_TRUE(r.out.isEmpty());
    // Names under .invalid never resolve, so the host is unknown. The message shows the URL with
    // PostgreSQL's default port 5432 filled in.
    r = cli({"archiv", "aufnehmen", folder.file(QStringLiteral("Messdaten")), "--db", "postgresql://lvx@messarchiv.invalid/archiv"});
    EXPECT_EQ(r.exit, 6);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("Fehler: Das Messarchiv postgresql://lvx@messarchiv.invalid:5432/archiv ist "
                                                "nicht erreichbar: Der Servername „messarchiv.invalid“ ist unbekannt.")))
        << r.err.toStdString();
    expectOneCleanLine(r.err);

    // The code is in the help.
    r = cli({"--help"});
    EXPECT_TRUE(r.out.contains(QStringLiteral("  6  archiv: das Messarchiv ist nicht erreichbar"))) << r.out.toStdString();
    r = cli({"archiv", "suche", "--help"});
    EXPECT_TRUE(r.out.contains(QStringLiteral("Dazu kommt der Rückgabewert 6: das Messarchiv ist nicht erreichbar")))
        << r.out.toStdString();

    // A full disk: 3, as any write the disk refused.
    TmpfsCard volume;
    QString why;
    // Mounting may not be possible. The full-disk part then does not run, and the test goes on.
    if (volume.mount("320k", &why)) {
        QDir().mkpath(folder.file(QStringLiteral("Gross")));
        // 40 files of 4000 values each, enough that adding them fills the 320k volume.
        for (int i = 0; i < 40; ++i) {
            QVector<Value> values;
            for (int v = 0; v < 4000; ++v) {
                values << Value{47 + v * 0.05, 40.0 + (v + i) % 30, 0, 0};
            }
            write(folder.file(QStringLiteral("Gross/%1.mwd").arg(i)), head("Gross", "Weg", "Ort", "Voll", "01.01.2024"), values);
        }
        const QString full = volume.root() + QStringLiteral("archiv.sqlite");
        r = cli({"archiv", "aufnehmen", folder.file(QStringLiteral("Gross")), "--db", full});
        // A full disk gives exit 3, the code of a refused write, with a one-line German message.
        EXPECT_EQ(r.exit, 3);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("Fehler: Das Messarchiv %1 kann nichts mehr aufnehmen: Der "
                                                    "Datenträger ist voll.")
                                         .arg(full)))
            << r.err.toStdString();
        expectOneCleanLine(r.err);
    }

    // An archive file of another user: searched, not added to.
    if (!nobodyCanRunTheProgram(&why)) {
        // Without root and reachable folders, the part run as another user cannot run, so the test
        // ends here as skipped.
        GTEST_SKIP() << why.toStdString();
    }
    // The test folder is opened to others (0755) so uid 65534 can reach the archive file.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    // The program folder of a user who cannot write beside the program is
    // one of the user's own.
    const QString home = folder.file(QStringLiteral("Nobody"));
    ASSERT_TRUE(QDir().mkpath(home));
    // The home folder belongs to 65534, so the program's own folder under HOME and XDG_DATA_HOME
    // can be written by that user.
    ASSERT_EQ(::chown(QFile::encodeName(home).constData(), 65534, 65534), 0);
    // env sets the home folders; setpriv switches real and effective user and group to 65534 and
    // drops the extra groups.
    const QStringList asNobody = {QStringLiteral("env"), QStringLiteral("HOME=") + home, QStringLiteral("XDG_DATA_HOME=") + home,
                                  QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                  QStringLiteral("--clear-groups")};
    // The file's bytes are kept to prove later that the refused add changed nothing.
    const QByteArray before = folder.read(QStringLiteral("archiv.sqlite"));
    r = cli(withDb({"archiv", "suche", "--ort", "muster"}), asNobody);
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    // Three lines: the header and the two Musterstadt Rathaus measurements.
    EXPECT_EQ(r.out.count(QLatin1Char('\n')), 3) << r.out.toStdString();
    r = cli(withDb({"archiv", "aufnehmen", folder.file(QStringLiteral("Messdaten"))}), asNobody);
    // Adding to a file the user cannot write gives exit 3 and exactly this one line.
    EXPECT_EQ(r.exit, 3);
    EXPECT_EQ(r.err, QStringLiteral("Fehler: Das Messarchiv %1 ist schreibgeschützt: Es kann durchsucht, aber nicht "
                                    "ergänzt werden.\n")
                         .arg(db()));
    EXPECT_EQ(folder.read(QStringLiteral("archiv.sqlite")), before);
}

// Colleagues whose programs make one new archive at the same moment: while
// one holds the new file, the others wait for it instead of failing with
// "database is locked", and every file is in once.
TEST_F(CliArchive, ProgramsMakingOneNewArchiveAtOnceAllSucceed)
{
    constexpr int kPrograms = 4;
    // The same files in an archive made by one program alone, to compare with.
    ASSERT_EQ(cli(withDb({"archiv", "aufnehmen", folder.file(QStringLiteral("Messdaten"))})).exit, 0);
    // A file that does not exist yet; the programs all try to make it.
    const QString file = folder.file(QStringLiteral("neu.sqlite"));
    const QString holder = QStringLiteral("holder");
    std::vector<std::unique_ptr<QProcess>> programs;
    {
        // The first program, in the middle of making the archive: it holds
        // the new file while the others start.
        QSqlDatabase first = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holder);
        first.setDatabaseName(file);
        ASSERT_TRUE(first.open());
        // BEGIN IMMEDIATE takes SQLite's write lock at once, so every program started now finds
        // the new file locked.
        ASSERT_TRUE(QSqlQuery(first).exec(QStringLiteral("BEGIN IMMEDIATE")));
        for (int i = 0; i < kPrograms; ++i) {
            auto &p = programs.emplace_back(std::make_unique<QProcess>());
            p->start(QStringLiteral(LVX_CLI_EXE),
                     {"archiv", "aufnehmen", folder.file(QStringLiteral("Messdaten")), "--db", file});
            ASSERT_TRUE(p->waitForStarted());
        }
        // The programs wait against the lock for a second before it is released.
        QThread::msleep(1000);
        // The rollback leaves nothing of the holder in the file, so one of the programs must still
        // create the archive.
        ASSERT_TRUE(QSqlQuery(first).exec(QStringLiteral("ROLLBACK")));
        first.close();
    }
    // Removed only after the block has ended, once the QSqlDatabase object of that connection is
    // gone.
    QSqlDatabase::removeDatabase(holder);
    qint64 added = 0;
    for (auto &p : programs) {
        ASSERT_TRUE(p->waitForFinished(60000));
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << QString::fromUtf8(p->readAllStandardError()).toStdString();
        // The "n aufgenommen" counts of all programs are summed. Each of the three files must be
        // added by exactly one of them.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(\\d+) aufgenommen")).match(out);
        added += m.hasMatch() ? m.captured(1).toLongLong() : 0;
    }
    EXPECT_EQ(added, 3);
    // The shared archive must list the same as the one made by a single program.
    EXPECT_EQ(cli({"archiv", "suche", "--db", file}).out, cli({"archiv", "suche", "--db", db()}).out);
}

// The server stops while a folder is being added: the connection broke off,
// exit code 6, one line, nothing of the driver.
TEST_F(CliArchive, AServerStoppedWhileAddingGivesSix)
{
    LVX_SHARED_PG_SERVER(shared);
    (void)shared;
    // A server of this test's own, so stopping it leaves the shared one running.
    PgServer own;
    QString why;
    ASSERT_TRUE(own.start(&why)) << why.toStdString();
    const auto where = own.createDatabase(QStringLiteral("abbruch"), &why);
    ASSERT_TRUE(where) << why.toStdString();
    constexpr int kFiles = 1500;
    QDir().mkpath(folder.file(QStringLiteral("Viele")));
    QVector<Value> values;
    for (int v = 0; v < 2000; ++v) {
        values << Value{47 + v * 0.05, 50, 0, 0};
    }
    // values[0] cycles 20 to 79 and values[1] steps every 60 files, so 1500 files get 1500
    // distinct pairs (60 × 25).
    for (int i = 0; i < kFiles; ++i) {
        values[0].dB = 20 + i % 60; // every file its own bytes
        values[1].dB = 20 + i / 60;
        write(folder.file(QStringLiteral("Viele/%1.mwd").arg(i)), head("Viele", "Weg", "Ort", "Voll", "01.01.2024"), values);
    }
    QProcess p;
    // describe() gives the address the program is handed, which its message repeats below.
    p.start(QStringLiteral(LVX_CLI_EXE), {"archiv", "aufnehmen", folder.file(QStringLiteral("Viele")), "--db", where->describe()});
    ASSERT_TRUE(p.waitForStarted());
    // Stopped once the first files are in.
    {
        const QString name = QStringLiteral("watch");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(where->host);
            db.setPort(where->port);
            db.setDatabaseName(where->database);
            db.setUserName(where->user);
            ASSERT_TRUE(db.open());
            QElapsedTimer waited;
            waited.start();
            qint64 in = 0;
            // Polls the measurement table every 10 ms until a file is in, the program ends, or 60
            // s pass.
            while (in == 0 && waited.elapsed() < 60000 && p.state() == QProcess::Running) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("SELECT COUNT(*) FROM measurement")) && q.next()) {
                    in = q.value(0).toLongLong();
                }
                QThread::msleep(10);
            }
            ASSERT_GT(in, 0);
            // If every file were in already, the stop would come too late to break the run.
            ASSERT_LT(in, kFiles) << "all were in before the server could stop";
        }
        QSqlDatabase::removeDatabase(name);
    }
    own.stop();
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 6) << err.toStdString();
    EXPECT_TRUE(err.startsWith(QStringLiteral("Fehler: Die Verbindung zum Messarchiv %1 ist abgebrochen. (Meldung der "
                                              "Datenbank: ")
                                   .arg(where->describe())))
        << err.toStdString();
    expectOneCleanLine(err);
}

// Texts of the files (a point name holding an escape sequence, a bell and a
// line break; a file name with a line break) reach the terminal shown, not
// obeyed: no control byte in the text output, one line per record.
TEST_F(CliArchive, ControlCharactersOfPointNamesAreShownNotObeyed)
{
    // The point name holds ESC [31m, a bell and a line break.
    const QString nasty = QStringLiteral("Böse\x1b[31mRot\aZ\nweite");
    QDir().mkpath(folder.file(QStringLiteral("Heikel")));
    // A line break inside the file name itself.
    const QString file = folder.file(QStringLiteral("Heikel/zwei\nZeilen.mwd"));
    Head h = head("x", "Weg\tmit Tab", "Ort", "Muster", "01.01.2024");
    h.name = nasty;
    write(file, h, levels(60, 55));
    // Rejects C0 characters other than line break and tab, DEL, and C1 characters (0x80 to 0x9f).
    const auto noControls = [](const QString &text) {
        for (const QChar c : text) {
            if ((c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t')) || c.unicode() == 0x7f
                || (c.unicode() >= 0x80 && c.unicode() < 0xa0)) {
                return false;
            }
        }
        return true;
    };
    CliResult r = cli({"info", file});
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_TRUE(noControls(r.out)) << r.out.toStdString();
    // Control characters appear as backslash escapes: ESC as \x1b, the bell as \x07, the line
    // break as \n.
    EXPECT_TRUE(r.out.contains(QStringLiteral("Messpunkt: Böse\\x1b[31mRot\\x07Z\\nweite\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Datei: ") + folder.file(QStringLiteral("Heikel/zwei\\nZeilen.mwd")) + "\n"))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Straße: Weg\\tmit Tab\n"))) << r.out.toStdString();

    ASSERT_EQ(cli(withDb({"archiv", "aufnehmen", folder.file(QStringLiteral("Heikel"))})).exit, 0);
    r = cli(withDb({"archiv", "suche", "--punkt", "böse"}));
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_TRUE(noControls(r.out)) << r.out.toStdString();
    // SkipEmptyParts drops the empty piece after the final newline.
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << "the titles and one line for the one measurement: " << r.out.toStdString();
    const QStringList fields = lines[1].split(QLatin1Char('\t'));
    // Six fields: the escaped tab in the street adds no field.
    ASSERT_EQ(fields.size(), 6) << lines[1].toStdString();
    EXPECT_EQ(fields[1], QStringLiteral("Böse\\x1b[31mRot\\x07Z\\nweite"));
    EXPECT_TRUE(fields[2].startsWith(QStringLiteral("Weg\\tmit Tab"))) << fields[2].toStdString();
    EXPECT_EQ(fields[5], folder.file(QStringLiteral("Heikel/zwei\\nZeilen.mwd")));

    // JSON escapes as JSON does: the name comes back whole.
    r = cli(withDb({"archiv", "suche", "--punkt", "böse", "--json"}));
    EXPECT_TRUE(noControls(r.out));
    const QJsonArray found = QJsonDocument::fromJson(r.out.toUtf8()).array();
    ASSERT_EQ(found.size(), 1);
    // After JSON parsing the name equals the original, control characters and all.
    EXPECT_EQ(found[0].toObject().value(QStringLiteral("messpunkt")).toString(), nasty);
}

// A point as the field gives it: one order not measured yet, one file in
// dBmV, one of field strengths, a frequency of no channel; asked for in any
// case and by unit.
TEST_F(CliArchive, SearchAndHistoryOfUnmeasuredOrdersUnitsAndFrequencies)
{
    const QString dir = folder.file(QStringLiteral("Messdaten/Ost"));
    QDir().mkpath(dir);
    Head mv = head("Turm", "Ringweg", "Musterstadt", "Muster", "01.03.2024");
    // Unit 3, so its levels 5 and 40 are dBmV.
    mv.stored = mv.ordered = 3;
    write(dir + QStringLiteral("/mv.mwd"), mv, {{55.25, 5, 0, 2}, {175.25, 40, 0, 0}});
    Head field = head("Turm", "Ringweg", "Musterstadt", "Muster", "01.04.2024");
    // Unit 2, a field strength.
    field.stored = field.ordered = 2;
    write(dir + QStringLiteral("/feld.mwd"), field, {{55.25, 71, 0, 2}});
    const QString ordered = dir + QStringLiteral("/bestellt.mwd");
    write(ordered, head("Turm", "Ringweg", "Musterstadt", "Muster", "01.05.2024"), {{55.25, 0, 0, 2}});
    {
        QFile f(ordered);
        // A zero status byte makes this file an ordered one that is not measured yet.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.seek(TMeasHeader::OffStatus) && f.write(QByteArray(1, '\0')) == 1);
    }
    ASSERT_EQ(cli(withDb({"archiv", "aufnehmen", dir})).exit, 0);

    CliResult r = cli(withDb({"archiv", "suche", "--punkt", "turm"}));
    // The unmeasured order is still listed, with "1, nicht gemessen" in a field of its own.
    EXPECT_TRUE(r.out.contains(QStringLiteral("01.05.2024\tTurm\t")) && r.out.contains(QStringLiteral("\t1, nicht gemessen\t")))
        << r.out.toStdString();
    // --nur-gemessene drops the order; the two measured files follow, newest first.
    r = cli(withDb({"archiv", "suche", "--json", "--punkt", "turm", "--nur-gemessene"}));
    EXPECT_EQ(pointsOf(r.out), (QStringList{"Turm@01.04.2024", "Turm@01.03.2024"}));
    // A frequency given as text, in lower case and with a decimal comma. Only the dBmV file holds
    // 175,25 MHz.
    r = cli(withDb({"archiv", "suche", "--json", "--kanal", "175,25 mhz"}));
    EXPECT_EQ(pointsOf(r.out), QStringList{"Turm@01.03.2024"});

    // The newest measured file is a field strength: its own history; the
    // outlet levels asked for by unit, dBmV as dBµV; the channel in any case.
    r = cli(withDb({"archiv", "verlauf", "Turm", "e3"}));
    // "e3" in lower case finds E3. The newest measured file, of 01.04.2024, is a field strength,
    // so the history shows that row in dbµV/m.
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Datum\tE3\tEinheit\n01.04.2024\t71\tdbµV/m\n"))) << r.out.toStdString();
    // A closing note counts what the history left out and why.
    EXPECT_TRUE(r.out.contains(QStringLiteral("Nicht gezeigt: 1 Messung nicht gemessen, 1 Messung in dbµV (eigener Verlauf).")))
        << r.out.toStdString();
    // --einheit dbmV asks for the outlet levels, shown in dBµV: 5 + 60 = 65 and 40 + 60 = 100.
    r = cli(withDb({"archiv", "verlauf", "Turm", "E3", "175,25 MHz", "--einheit", "dbmV"}));
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("01.03.2024\t65\t100\tdbµV\n"))) << r.out.toStdString();
    // Volt is no level unit, so the call is wrong: exit 1.
    r = cli(withDb({"archiv", "verlauf", "Turm", "E3", "--einheit", "Volt"}));
    EXPECT_EQ(r.exit, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Volt ist keine Pegeleinheit"))) << r.err.toStdString();
}
