// lvx-mmc-cli archiv as a user runs it: the real binary over measurement
// files written by the program's writer, into an archive file of the test
// (and once into a private PostgreSQL server).
#include "support/EvalFixtures.h"
#include "support/PgServer.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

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
