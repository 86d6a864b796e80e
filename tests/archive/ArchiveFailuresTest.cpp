// What a user meets when the archive is not as it should be: a damaged
// archive file and its rebuild from the folders, a server that cannot be
// reached and the entries that wait for it, and archive addresses.
#include "ArchiveTestSupport.h"

#include "archive/core/PendingArchive.h"

#include "support/TmpfsCard.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace EvalFixtures;

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ArchiveFailures : public ::testing::Test
{
protected:
    ArchiveFailures() { writePlan(planFolder() + "Plan.dat", smallPlan()); }
    QString planFolder() const { return folder.file("Kanaleinteilung/"); }
    QString write(const QString &relative, int n)
    {
        Head h;
        h.name = QStringLiteral("Punkt %1").arg(n);
        h.plan = "Plan.dat";
        const QString path = folder.file("Messdaten/" + relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EvalFixtures::write(path, h, {{471.25, 50.0 + n, 0, 1}, {474.0, 40, 0, 2}});
        return path;
    }
    TestFolder folder;
    const ArchiveLocation where = ArchiveLocation::standard();
};

TEST_F(ArchiveFailures, TheProgramsArchiveIsMadeOnFirstUseBelowMessdaten)
{
    EXPECT_EQ(where.file, folder.file("Messdaten/Messarchiv.sqlite"));
    QDir(folder.file("Messdaten")).removeRecursively();
    auto archive = MeasArchive::open(where, planFolder());
    ASSERT_TRUE(archive) << archive.failure().text.toStdString();
    EXPECT_TRUE(QFileInfo(where.file).isFile());
    EXPECT_EQ(*(*archive)->count(), 0);
}

TEST_F(ArchiveFailures, ADamagedArchiveSaysSoAndIsRebuiltFromTheFolders)
{
    for (int i = 0; i < 40; ++i) {
        write(QStringLiteral("Ordner%1/p%2.mwd").arg(i % 3).arg(i), i);
    }
    {
        auto archive = MeasArchive::open(where, planFolder());
        ASSERT_TRUE(archive);
        ASSERT_TRUE((*archive)->addFolder(folder.file("Messdaten")));
    }
    const QString damagedText = "Das Messarchiv " + where.file
                                + " ist beschädigt. Es kann aus den Messdaten-Ordnern neu aufgebaut werden.";
    // Two kinds of damage: pages overwritten in the middle, and a file that
    // is no database at all.
    const QByteArray good = bytesOf(where.file);
    ASSERT_GT(good.size(), 8 * 4096);
    QByteArray overwritten = good;
    for (qsizetype i = 4096; i < overwritten.size() - 4096; ++i) {
        overwritten[i] = char(0xA5);
    }
    QByteArray garbage(20000, Qt::Uninitialized);
    for (char &c : garbage) {
        c = char(QRandomGenerator::global()->bounded(256));
    }
    for (const auto &[what, bytes] : {std::pair{"pages overwritten", overwritten}, std::pair{"no database", garbage}}) {
        SCOPED_TRACE(what);
        QFile::remove(where.file + "-wal");
        QFile::remove(where.file + "-shm");
        {
            QFile f(where.file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        // The damage shows when the archive is opened, or at the latest when
        // it is searched.
        auto archive = MeasArchive::open(where, planFolder());
        std::optional<Failure> failure;
        if (!archive) {
            failure = archive.failure();
        } else {
            ArchiveQuery q;
            q.point = "punkt";
            const auto found = (*archive)->search(q);
            ASSERT_FALSE(found);
            failure = found.failure();
        }
        EXPECT_EQ(failure->kind, Failure::Kind::Malformed);
        EXPECT_EQ(failure->text, damagedText);
        if (archive) {
            archive.value().reset();
        }

        const auto rebuilt = MeasArchive::rebuild(where, {folder.file("Messdaten")}, {}, planFolder());
        ASSERT_TRUE(rebuilt) << rebuilt.failure().text.toStdString();
        // The damaged file is kept aside, as it was.
        EXPECT_TRUE(rebuilt->asidePath.startsWith(where.file + ".beschaedigt-"));
        EXPECT_EQ(bytesOf(rebuilt->asidePath), bytes);
        EXPECT_EQ(rebuilt->folders.added, 40);
        EXPECT_TRUE(rebuilt->folders.unreadable.isEmpty());
        auto fresh = MeasArchive::open(where, planFolder());
        ASSERT_TRUE(fresh);
        EXPECT_EQ(*(*fresh)->count(), 40);
        ArchiveQuery q;
        q.point = "punkt 17";
        ASSERT_EQ((*fresh)->search(q)->entries.size(), 1);
        QFile::remove(rebuilt->asidePath);
    }
}

TEST_F(ArchiveFailures, AnUnreachableServerIsNamedAndItsEntriesWaitUntilItIsBack)
{
    // Nobody listens on this port.
    const ArchiveLocation server = ArchiveLocation::postgres("127.0.0.1", 1, "archiv", "lvx");
    const auto none = MeasArchive::open(server, planFolder());
    ASSERT_FALSE(none);
    EXPECT_EQ(none.failure().kind, Failure::Kind::Unreachable);
    EXPECT_TRUE(none.failure().text.startsWith("Das Messarchiv postgresql://lvx@127.0.0.1:1/archiv ist nicht erreichbar"))
        << none.failure().text.toStdString();

    // Files written meanwhile wait on a list beside the settings.
    const QString a = write("a.mwd", 1);
    const QString b = write("b.mwd", 2);
    const QString gone = write("weg.mwd", 3);
    PendingArchive pending;
    EXPECT_EQ(pending.listPath(), folder.file("Messarchiv_ausstehend.txt"));
    for (const QString &p : {a, b, gone, a}) {
        const auto queued = pending.addOrQueue(nullptr, p);
        ASSERT_TRUE(queued) << queued.failure().text.toStdString();
        EXPECT_TRUE(queued->queued);
    }
    EXPECT_EQ(pending.entries(), (QStringList{a, b, gone}));
    ASSERT_TRUE(QFile::remove(gone));

    // After a restart the list is still there; the archive is back.
    PendingArchive later;
    EXPECT_EQ(later.entries(), (QStringList{a, b, gone}));
    auto archive = MeasArchive::open(where, planFolder());
    ASSERT_TRUE(archive);
    ASSERT_TRUE((*archive)->addFile(b));
    const auto retried = later.retry(**archive);
    ASSERT_TRUE(retried) << retried.failure().text.toStdString();
    EXPECT_EQ(retried->added, 1);
    EXPECT_EQ(retried->alreadyIn, 1);
    ASSERT_EQ(retried->gone.size(), 1);
    EXPECT_EQ(retried->gone[0].path, gone);
    EXPECT_EQ(retried->remaining, 0);
    EXPECT_TRUE(later.entries().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(later.listPath()));
    EXPECT_EQ(*(*archive)->count(), 2);

    // With the archive there a file is added at once; a file that cannot be
    // read is its own failure and does not wait.
    const QString c = write("c.mwd", 4);
    const auto direct = later.addOrQueue(archive->get(), c);
    ASSERT_TRUE(direct);
    EXPECT_FALSE(direct->queued);
    EXPECT_TRUE(direct->added.added);
    folder.write("Messdaten/kaputt.mwd", "x");
    const auto broken = later.addOrQueue(archive->get(), folder.file("Messdaten/kaputt.mwd"));
    ASSERT_FALSE(broken);
    EXPECT_TRUE(later.entries().isEmpty());
}

// An export that does not fit leaves nothing behind: not the files that
// did fit, nor any half-written one.
TEST_F(ArchiveFailures, AnExportThatDoesNotFitWritesNothing)
{
    TmpfsCard volume;
    QString why;
    if (!volume.mount("96k", &why)) {
        GTEST_SKIP() << why.toStdString();
    }
    auto archive = MeasArchive::open(where, planFolder());
    ASSERT_TRUE(archive);
    QStringList shas;
    for (int i = 0; i < 4; ++i) {
        Head h;
        h.name = QStringLiteral("Punkt %1").arg(i);
        QVector<Value> values;
        for (int v = 0; v < 4000; ++v) {
            values << Value{47 + v * 0.05, 50.0 + i, 0, 0};
        }
        const QString path = folder.file(QStringLiteral("Messdaten/gross%1.mwd").arg(i));
        EvalFixtures::write(path, h, values);
        const auto added = (*archive)->addFile(path);
        ASSERT_TRUE(added);
        shas << added->sha256;
    }
    const QString target = volume.root() + "Export";
    const auto exported = (*archive)->exportFiles(shas, target);
    ASSERT_FALSE(exported);
    EXPECT_EQ(exported.failure().kind, Failure::Kind::NotWritable);
    EXPECT_TRUE(exported.failure().text.endsWith("konnte nicht geschrieben werden. Es wurde keine Datei exportiert."))
        << exported.failure().text.toStdString();
    EXPECT_TRUE(QDir(target).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());

    // Two of them fit.
    const auto two = (*archive)->exportFiles(shas.mid(0, 2), target);
    ASSERT_TRUE(two) << two.failure().text.toStdString();
    EXPECT_EQ(two->written.size(), 2);
}

// The server drops the program's connection (a restart, a network break):
// the next add connects again and goes through.
TEST_F(ArchiveFailures, ALostServerConnectionIsMadeAgain)
{
    QString why;
    PgServer *server = PgServer::shared(&why);
    if (!server) {
        if (PgServer::mustRun()) {
            FAIL() << why.toStdString();
        }
        GTEST_SKIP() << "PostgreSQL server could not be started: " << why.toStdString();
    }
    const auto db = server->createDatabase("wieder_verbunden", &why);
    ASSERT_TRUE(db) << why.toStdString();
    auto archive = MeasArchive::open(*db, planFolder());
    ASSERT_TRUE(archive) << archive.failure().text.toStdString();
    ASSERT_TRUE((*archive)->addFile(write("a.mwd", 1)));
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase("QPSQL", "admin");
        admin.setHostName(db->host);
        admin.setPort(db->port);
        admin.setDatabaseName("postgres");
        admin.setUserName(db->user);
        ASSERT_TRUE(admin.open());
        QSqlQuery q(admin);
        ASSERT_TRUE(q.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = 'wieder_verbunden'"));
        ASSERT_TRUE(q.next());
        q = QSqlQuery();
        admin.close();
    }
    QSqlDatabase::removeDatabase("admin");
    const auto added = (*archive)->addFile(write("b.mwd", 2));
    ASSERT_TRUE(added) << added.failure().text.toStdString();
    EXPECT_TRUE(added->added);
    EXPECT_EQ(*(*archive)->count(), 2);
}

TEST(ArchiveLocationTest, ReadsFilesAndServerAddresses)
{
    struct Case
    {
        const char *text;
        bool ok;
        ArchiveLocation::Engine engine;
        const char *described;
    } cases[] = {
        {"/daten/archiv.sqlite", true, ArchiveLocation::Engine::SQLite, "/daten/archiv.sqlite"},
        {"postgresql://anna@server.firma.de:5433/messarchiv", true, ArchiveLocation::Engine::PostgreSQL,
         "postgresql://anna@server.firma.de:5433/messarchiv"},
        {"postgresql://anna:geheim@server/messarchiv", true, ArchiveLocation::Engine::PostgreSQL,
         "postgresql://anna@server:5432/messarchiv"},
        {"postgresql://server/", false, {}, ""},
        {"postgresql://:5432/archiv", false, {}, ""},
        {"", false, {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto where = ArchiveLocation::parse(c.text);
        ASSERT_EQ(bool(where), c.ok);
        if (!c.ok) {
            EXPECT_EQ(where.failure().kind, Failure::Kind::Refused);
            EXPECT_FALSE(where.failure().text.contains("geheim"));
            continue;
        }
        EXPECT_EQ(where->engine, c.engine);
        EXPECT_EQ(where->describe(), c.described);
    }
    EXPECT_EQ(ArchiveLocation::parse("postgresql://anna:geheim@server/messarchiv")->password, "geheim");
}

} // namespace
