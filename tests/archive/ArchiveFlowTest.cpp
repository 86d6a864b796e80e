// What the program's windows and the command line do with the archive,
// without windows: the settings, the way to the archive when it cannot be
// reached, the search fields, a point's history with its limit windows,
// adding a folder tree in a thread of its own, rebuilding a damaged file.
#include "ArchiveTestSupport.h"

#include "archive/core/ArchiveBrowser.h"
#include "archive/core/ArchiveConnection.h"
#include "archive/core/ArchiveFolderRun.h"
#include "archive/core/ArchiveHistoryView.h"
#include "archive/core/ArchiveNotices.h"
#include "archive/core/ArchiveSettings.h"
#include "archive/core/ArchiveSql.h"
#include "common/IniSettings.h"
#include "limits/core/LimitProfile.h"

#include <QCoreApplication>
#include <atomic>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

using namespace EvalFixtures;

namespace {

Head at(const QString &date, const QString &name = QStringLiteral("Rathaus"))
{
    Head h;
    h.name = name;
    h.date = date;
    h.plan = QStringLiteral("Plan.dat");
    return h;
}

// E21 picture carrier (offset −3 dB) and the centre of "DVB-T K21" (+1 dB).
QVector<Value> levels(double e21, double k21)
{
    return {{471.25, e21 + 3, -3, 1}, {474.00, k21 - 1, 1, 2}};
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the event loop until the run has finished.
void waitFor(ArchiveFolderRun &run)
{
    QEventLoop loop;
    QObject::connect(&run, &ArchiveFolderRun::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    // Started before, but `finished` reaches this thread only through its
    // event loop.
    loop.exec();
    run.wait();
}

} // namespace

TEST(ArchiveSettingsTest, DefaultsRoundTripAndRefusals)
{
    TestFolder folder;
    IniSettings ini(folder.file(QStringLiteral("lvxPCRS232.ini")));
    const ArchiveSettings fresh = ArchiveSettings::read(ini);
    EXPECT_FALSE(fresh.postgres);
    EXPECT_TRUE(fresh.addNew) << "adding what is downloaded is on by default";
    EXPECT_EQ(fresh.location(folder.path()).file, folder.file(QStringLiteral("Messdaten/Messarchiv.sqlite")));

    ArchiveSettings s;
    s.postgres = true;
    s.host = QStringLiteral("db.firma.local");
    s.port = 5433;
    s.database = QStringLiteral("messarchiv");
    s.user = QStringLiteral("technik");
    s.addNew = false;
    s.write(ini);
    const ArchiveSettings back = ArchiveSettings::read(ini);
    EXPECT_TRUE(back.postgres);
    EXPECT_EQ(back.location(folder.path()).describe(), QStringLiteral("postgresql://technik@db.firma.local:5433/messarchiv"));
    EXPECT_FALSE(back.addNew);
    EXPECT_FALSE(folder.read(QStringLiteral("lvxPCRS232.ini")).toLower().contains("pass"));

    // A file inside the program folder is kept relative to it.
    EXPECT_EQ(ArchiveSettings::fileValue(folder.file(QStringLiteral("Messdaten/Team.sqlite")), folder.path()),
              QStringLiteral("Messdaten/Team.sqlite"));
    EXPECT_EQ(ArchiveSettings::fileValue(QStringLiteral("/srv/archiv.sqlite"), folder.path()),
              QStringLiteral("/srv/archiv.sqlite"));

    const struct
    {
        const char *port;
        bool ok;
    } ports[] = {{"5432", true}, {" 1 ", true}, {"65535", true}, {"0", false}, {"65536", false}, {"abc", false}, {"", false}};
    for (const auto &p : ports) {
        SCOPED_TRACE(p.port);
        EXPECT_EQ(bool(ArchiveSettings::parsePort(QLatin1String(p.port))), p.ok);
    }
    ArchiveSettings noServer = s;
    noServer.host.clear();
    ASSERT_FALSE(noServer.check());
    EXPECT_EQ(noServer.check().failure().text, QStringLiteral("Bitte geben Sie den Server des Messarchivs an."));
}

TEST(ArchiveBrowserTest, SearchFieldsBecomeTheQuery)
{
    const struct
    {
        const char *from, *to;
        const char *refused; // nullptr: accepted
    } cases[] = {
        {"", "", nullptr},
        {"01.02.2024", "", nullptr},
        {" 01.02.2024 ", "31.12.2024", nullptr},
        {"31.02.2024", "", "Das Datum \"31.02.2024\" (von) ist kein gültiges Datum. Bitte TT.MM.JJJJ eingeben."},
        {"", "2024-01-01", "Das Datum \"2024-01-01\" (bis) ist kein gültiges Datum. Bitte TT.MM.JJJJ eingeben."},
        {"02.01.2024", "01.01.2024", "Das Datum \"von\" liegt nach dem Datum \"bis\"."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " / " + c.to);
        ArchiveBrowser::Fields f;
        f.point = QStringLiteral("  Rathaus ");
        f.from = QLatin1String(c.from);
        f.to = QLatin1String(c.to);
        const Outcome<ArchiveQuery> q = ArchiveBrowser::queryOf(f);
        ASSERT_EQ(bool(q), c.refused == nullptr);
        if (!q) {
            EXPECT_EQ(q.failure().text, QString::fromUtf8(c.refused));
            continue;
        }
        EXPECT_EQ(q->point, QStringLiteral("Rathaus"));
    }
}

class ArchiveFlowTest : public ArchiveTestBase
{
};

// Files written while the archive cannot be reached stay where they are,
// wait on the list, and the user is told once; when the archive is there
// again the list is worked off.
TEST_P(ArchiveFlowTest, WrittenFilesWaitWhileTheArchiveIsAwayAndAreToldOnce)
{
    const QString a = write(QStringLiteral("Tag/a.mwd"), at(QStringLiteral("01.02.2024")), levels(60, 50));
    const QString b = write(QStringLiteral("Tag/b.mwd"), at(QStringLiteral("02.02.2024")), levels(61, 51));
    const QString c = write(QStringLiteral("Tag/c.mwd"), at(QStringLiteral("03.02.2024")), levels(62, 52));
    const QByteArray aBytes = bytesOf(a);

    ArchiveLocation away = where;
    if (where.isSqlite()) {
        away.file = folder.file(QStringLiteral("Messdaten")); // a folder: no archive can be opened there
    } else {
        away.port = 1; // nobody listens there
    }
    const QString list = folder.file(QStringLiteral("ausstehend.txt"));
    ArchiveNotices notices;
    {
        // Each worker has a connection of its own; what the user was told is
        // remembered beside them.
        ArchiveConnection connection(away, planFolder(), list);
        const ArchiveConnection::Added first = connection.addWritten({a, b});
        EXPECT_EQ(first.queued, 2);
        EXPECT_EQ(first.added, 0);
        const QString told = notices.afterAdding(first);
        EXPECT_TRUE(told.startsWith(QStringLiteral("Die Messwertdateien wurden gespeichert, konnten aber nicht ins Messarchiv aufgenommen werden:")))
            << told.toStdString();
        const ArchiveConnection::Added second = connection.addWritten({c});
        EXPECT_EQ(second.queued, 1);
        EXPECT_TRUE(notices.afterAdding(second).isEmpty()) << "told once";
        EXPECT_EQ(connection.pending().entries().size(), 3);
        EXPECT_EQ(bytesOf(a), aBytes) << "the files are never touched";
    }
    {
        ArchiveConnection connection(where, planFolder(), list);
        const Outcome<PendingArchive::Retried> retried = connection.retryPending();
        ASSERT_TRUE(retried) << retried.failure().text.toStdString();
        EXPECT_EQ(retried->added, 3);
        EXPECT_TRUE(connection.pending().entries().isEmpty());
        EXPECT_EQ(notices.afterRetry(retried, 0, list),
                  QStringLiteral("3 Messwertdatei(en), die auf das Messarchiv gewartet haben, wurden aufgenommen."));
        auto archive = connection.archive();
        ASSERT_TRUE(archive);
        EXPECT_EQ(*(*archive)->count(), 3);
    }

    // Once the archive took files again, a new failure is told again.
    ArchiveConnection connection(away, planFolder(), list);
    const QString d = write(QStringLiteral("Tag/d.mwd"), at(QStringLiteral("04.02.2024")), levels(63, 53));
    EXPECT_FALSE(notices.afterAdding(connection.addWritten({d})).isEmpty());
}

// Three dates of one point: the history lists them oldest first with the
// judged level of each channel, and the active profile's window of each
// channel's type; levels outside it are marked.
TEST_P(ArchiveFlowTest, HistoryShowsTheLevelsOverTheDatesWithTheLimitWindows)
{
    auto archive = open();
    ASSERT_TRUE(archive);
    for (const auto &[date, e21, k21] : {std::tuple{"15.03.2024", 58.0, 46.0}, std::tuple{"01.02.2023", 62.5, 44.0},
                                         std::tuple{"20.11.2025", 80.0, 50.0}}) {
        ASSERT_TRUE(archive->addFile(write(QStringLiteral("R/%1.mwd").arg(QLatin1String(date)),
                                           at(QLatin1String(date)), levels(e21, k21))));
    }
    // Another point of the same name elsewhere is no part of it.
    Head elsewhere = at(QStringLiteral("01.01.2024"));
    elsewhere.town = QStringLiteral("Anderswo");
    ASSERT_TRUE(archive->addFile(write(QStringLiteral("R/anderswo.mwd"), elsewhere, levels(10, 10))));

    LimitProfile profile;
    profile.rows = {{QStringLiteral("PAL"), 600, 770, QString()}, {QStringLiteral("DVB-T"), 450, 740, QString()}};
    const QString profilePath = folder.file(QStringLiteral("Grenzwerte/Test.grw"));
    QDir().mkpath(folder.file(QStringLiteral("Grenzwerte")));
    ASSERT_TRUE(profile.Save(profilePath));

    ArchiveQuery q;
    q.point = QStringLiteral("rathaus");
    q.town = QStringLiteral("muster");
    const auto found = archive->search(q);
    ASSERT_TRUE(found && !found->entries.isEmpty());
    const QString key = found->entries.first().pointKey;

    const Outcome<ArchiveHistoryView> view = ArchiveHistoryView::load(
        *archive, key, QStringLiteral("Rathaus"), {QStringLiteral("E21"), QStringLiteral("DVB-T K21")}, planFolder(),
        profilePath);
    ASSERT_TRUE(view) << view.failure().text.toStdString();
    EXPECT_EQ(view->title, QStringLiteral("Verlauf: Rathaus - Hauptstraße 12, 12345 Musterstadt"));
    EXPECT_EQ(view->limitNote, QStringLiteral("Grenzwerte: Test"));
    EXPECT_EQ(view->tableHeader, (QStringList{"Datum", "E21", "DVB-T K21", "Einheit"}));
    const QVector<QStringList> rows = {{"01.02.2023", "62,5", "44", "dbµV"},
                                       {"15.03.2024", "58", "46", "dbµV"},
                                       {"20.11.2025", "80", "50", "dbµV"}};
    EXPECT_EQ(view->tableRows, rows);
    EXPECT_EQ(view->outside, (QVector<QVector<int>>{{0, -1}, {-1, 0}, {1, 0}}));
    ASSERT_EQ(view->series.size(), 2);
    EXPECT_EQ(view->series[0].window, std::make_optional(std::make_pair(60.0, 77.0)));
    EXPECT_EQ(view->series[1].window, std::make_optional(std::make_pair(45.0, 74.0)));
    EXPECT_EQ(view->series[0].levels, (QVector<double>{62.5, 58, 80}));
    EXPECT_LT(view->series[0].days[0], view->series[0].days[1]);

    // Without a readable profile the levels are shown and the note says why.
    const Outcome<ArchiveHistoryView> none = ArchiveHistoryView::load(
        *archive, key, QStringLiteral("Rathaus"), {QStringLiteral("E21")}, planFolder(),
        folder.file(QStringLiteral("Grenzwerte/fehlt.grw")));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->series[0].window);
    EXPECT_TRUE(none->limitNote.startsWith(QStringLiteral("Keine Grenzwerte: "))) << none->limitNote.toStdString();
}

// "Ordner aufnehmen" runs in a thread of its own: progress is announced,
// a cancel stops it and what was added stays; the next run skips those.
TEST_P(ArchiveFlowTest, FolderRunReportsProgressAndStopsWhenCancelled)
{
    for (int i = 0; i < 40; ++i) {
        write(QStringLiteral("Baum/%1/p%2.mwd").arg(i % 4).arg(i),
              at(QStringLiteral("01.02.2024"), QStringLiteral("Punkt %1").arg(i)), levels(60, 50));
    }
    folder.write(QStringLiteral("Messdaten/Baum/kaputt.mwd"), QByteArray(100, 'x'));

    ArchiveFolderRun cancelled(where, {folder.file(QStringLiteral("Messdaten/Baum"))}, ArchiveFolderRun::Work::Add,
                               planFolder());
    // Cancelled from the worker's own progress report, so that it stops at
    // once whatever the machine's load.
    std::atomic<int> seen{0};
    QObject::connect(
        &cancelled, &ArchiveFolderRun::progress, &cancelled,
        [&](qint64, qint64 total) {
            if (++seen == 3) {
                cancelled.cancel();
            }
            EXPECT_EQ(total, 41);
        },
        Qt::DirectConnection);
    cancelled.start();
    waitFor(cancelled);
    ASSERT_TRUE(cancelled.result() && *cancelled.result()) << cancelled.result()->failure().text.toStdString();
    const ArchiveFolderSummary &stopped = **cancelled.result();
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_LT(stopped.added, 40);
    EXPECT_GE(seen.load(), 3);

    ArchiveFolderRun whole(where, {folder.file(QStringLiteral("Messdaten/Baum"))}, ArchiveFolderRun::Work::Add,
                           planFolder());
    whole.start();
    waitFor(whole);
    ASSERT_TRUE(whole.result() && *whole.result());
    const ArchiveFolderSummary &all = **whole.result();
    EXPECT_FALSE(all.cancelled);
    EXPECT_EQ(all.files, 41);
    EXPECT_EQ(all.added + all.alreadyIn, 40);
    EXPECT_EQ(all.alreadyIn, stopped.added);
    ASSERT_EQ(all.unreadable.size(), 1);
    const QString report = ArchiveFolderRun::summaryText(all);
    EXPECT_TRUE(report.contains(QStringLiteral("1 Datei(en) konnten nicht gelesen werden:"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("kaputt.mwd"))) << report.toStdString();
}

LVX_ARCHIVE_ENGINES(ArchiveFlowTest);

TEST(ArchiveFolderRunTest, AReportOfManyUnreadableFilesListsTheFirstFifty)
{
    ArchiveFolderSummary s;
    s.files = 70;
    for (int i = 0; i < 70; ++i) {
        s.unreadable << Failure::make(Failure::Kind::Malformed, QStringLiteral("/m/%1.mwd").arg(i), QStringLiteral("kaputt"));
    }
    const QStringList lines = ArchiveFolderRun::summaryText(s).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(2), QStringLiteral("70 Datei(en) konnten nicht gelesen werden:"));
    EXPECT_EQ(lines.value(3), QStringLiteral("/m/0.mwd: kaputt"));
    EXPECT_EQ(lines.value(52), QStringLiteral("/m/49.mwd: kaputt"));
    EXPECT_EQ(lines.value(53), QStringLiteral("... und 20 weitere."));
    EXPECT_EQ(lines.size(), 54);
}

// A damaged SQLite file is recognised, moved aside and the archive rebuilt
// from the folders, by the same run the page starts.
TEST(ArchiveRebuildTest, DamagedFileIsRecognisedAndRebuiltFromTheFolders)
{
    TestFolder folder;
    const QString plans = folder.file(QStringLiteral("Kanaleinteilung/"));
    writePlan(plans + QStringLiteral("Plan.dat"), smallPlan());
    for (int i = 0; i < 3; ++i) {
        const QString path = folder.file(QStringLiteral("Messdaten/Alt/p%1.mwd").arg(i));
        QDir().mkpath(folder.file(QStringLiteral("Messdaten/Alt")));
        write(path, at(QStringLiteral("0%1.02.2024").arg(i + 1)), levels(60, 50));
    }
    const ArchiveLocation where = ArchiveLocation::sqlite(folder.file(QStringLiteral("Messdaten/Messarchiv.sqlite")));
    folder.write(QStringLiteral("Messdaten/Messarchiv.sqlite"), QByteArray(8192, '\x5a'));

    ArchiveConnection connection(where, plans);
    const Outcome<MeasArchive *> damaged = connection.archive();
    ASSERT_FALSE(damaged);
    EXPECT_TRUE(ArchiveConnection::isDamage(where, damaged.failure())) << damaged.failure().text.toStdString();
    EXPECT_FALSE(ArchiveConnection::isDamage(where, ArchiveSql::failure(ArchiveSql::Problem::Refused, where)));

    ArchiveFolderRun rebuild(where, {folder.file(QStringLiteral("Messdaten"))}, ArchiveFolderRun::Work::Rebuild, plans);
    rebuild.start();
    waitFor(rebuild);
    ASSERT_TRUE(rebuild.result() && *rebuild.result()) << rebuild.result()->failure().text.toStdString();
    EXPECT_EQ((*rebuild.result())->added, 3);
    EXPECT_TRUE(QFileInfo::exists(rebuild.asidePath())) << "the damaged file is kept";
    EXPECT_EQ(bytesOf(rebuild.asidePath()), QByteArray(8192, '\x5a'));
    const Outcome<MeasArchive *> again = connection.archive();
    ASSERT_TRUE(again) << again.failure().text.toStdString();
    EXPECT_EQ(*(*again)->count(), 3);
}
