// What the archive says when things go wrong, each from a real condition on
// the engine where it happens: a server that wants a password or refuses
// the one given, refuses connections, never answers, has an unknown name or
// stops while the program works; a full disk; an archive of a newer
// version; an archive that can only be read (a file and folder of another
// user, a server login that may only read), which is still searched, opened
// and exported. Also: exported files as every file of the program is
// written, the waiting list that keeps what cannot be read now, and the
// orders the archive sorts by.
#include "ArchiveTestSupport.h"

#include "archive/core/ArchiveConnection.h"
#include "archive/core/ArchiveNotices.h"
#include "archive/core/ArchiveSchema.h"
#include "archive/core/ArchiveSql.h"
#include "archive/core/PendingArchive.h"
#include "common/DiskSync.h"

#include "support/ScopedUser.h"
#include "support/SilentServer.h"
#include "support/TmpfsCard.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>

#include <sys/stat.h>
#include <unistd.h>

using namespace EvalFixtures;
using Problem = ArchiveSql::Problem;

namespace {

QByteArray bytesOfFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray hashOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

// A measurement of `values` values, so that a few fill a small volume.
QVector<Value> many(int values, double level = 55)
{
    QVector<Value> out;
    for (int v = 0; v < values; ++v) {
        out << Value{47 + v * 0.05, level, 0, 0};
    }
    return out;
}

Head pointAt(const QString &name, const QString &date)
{
    return dated(name, date, QStringLiteral("Plan.dat"));
}

// The umask while it lives.
class ScopedUmask
{
public:
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

// libpq's password file and variable stay out of the tests.
class NoStoredPassword
{
public:
    NoStoredPassword()
        : m_file(qgetenv("PGPASSFILE")), m_password(qgetenv("PGPASSWORD"))
    {
        qputenv("PGPASSFILE", "/nonexistent/lvx-pgpass");
        qunsetenv("PGPASSWORD");
    }
    ~NoStoredPassword()
    {
        m_file.isNull() ? qunsetenv("PGPASSFILE") : qputenv("PGPASSFILE", m_file);
        if (!m_password.isNull()) {
            qputenv("PGPASSWORD", m_password);
        }
    }

private:
    QByteArray m_file, m_password;
};

// A failure's first sentence, the database's words after it in parentheses.
void expectSaid(const Failure &f, const QString &sentence, const QString &words, Failure::Kind kind, Problem problem)
{
    EXPECT_TRUE(f.text.startsWith(sentence)) << f.text.toStdString();
    if (words.isEmpty()) {
        EXPECT_EQ(f.text, sentence);
    } else {
        EXPECT_TRUE(f.text.startsWith(sentence + QStringLiteral(" (Meldung der Datenbank: "))) << f.text.toStdString();
        EXPECT_TRUE(f.text.endsWith(QLatin1Char(')'))) << f.text.toStdString();
        EXPECT_TRUE(f.text.contains(words, Qt::CaseInsensitive)) << f.text.toStdString();
    }
    EXPECT_FALSE(f.text.contains(QLatin1Char('\n'))) << "one paragraph: " << f.text.toStdString();
    EXPECT_FALSE(f.text.contains(QStringLiteral("Unable to"))) << "no driver remark: " << f.text.toStdString();
    EXPECT_EQ(f.kind, kind);
    EXPECT_EQ(ArchiveSql::problemOf(f), problem);
}

} // namespace

// A server that cannot be used says why in German first, whatever libpq
// said: a password wanted or refused, nobody at the port, nobody answering,
// a name nobody knows.
TEST(ArchiveServerMessages, EachConnectionProblemIsSaidForWhatItIs)
{
    LVX_SHARED_PG_SERVER(server);
    const NoStoredPassword noPassword;
    QString why;
    const auto locked = server->createPasswordDatabase(QStringLiteral("meldungen"), QStringLiteral("pruefer"),
                                                       QStringLiteral("geheim"), &why);
    ASSERT_TRUE(locked) << why.toStdString();
    const ArchiveLocation::ScopedConnectTimeout soon(2);
    SilentServer silent;
    ASSERT_TRUE(silent.listening());

    ArchiveLocation wrong = *locked;
    wrong.password = QStringLiteral("falsch");
    ArchiveLocation nobody = ArchiveLocation::postgres(QStringLiteral("127.0.0.1"), 1, QStringLiteral("archiv"),
                                                       QStringLiteral("lvx"));
    ArchiveLocation mute = nobody;
    mute.port = silent.port();
    ArchiveLocation unknown = nobody;
    unknown.host = QStringLiteral("messarchiv.invalid");

    const struct
    {
        const char *what;
        ArchiveLocation where;
        QString sentence;
        const char *words;
        Failure::Kind kind;
        Problem problem;
    } cases[] = {
        {"no password", *locked,
         QStringLiteral("Der Server des Messarchivs %1 verlangt ein Passwort.").arg(locked->describe()),
         "no password supplied", Failure::Kind::Refused, Problem::PasswordNeeded},
        {"wrong password", wrong,
         QStringLiteral("Der Server des Messarchivs %1 hat das Passwort abgelehnt.").arg(locked->describe()),
         "password authentication failed", Failure::Kind::Refused, Problem::PasswordWrong},
        {"refused port", nobody,
         QStringLiteral("Das Messarchiv postgresql://lvx@127.0.0.1:1/archiv ist nicht erreichbar: Der Server nimmt "
                        "keine Verbindung an."),
         "Connection refused", Failure::Kind::Unreachable, Problem::Refused},
        {"no answer", mute,
         QStringLiteral("Das Messarchiv %1 ist nicht erreichbar: Der Server antwortet nicht.").arg(mute.describe()),
         "timeout expired", Failure::Kind::Unreachable, Problem::NoAnswer},
        {"unknown name", unknown,
         QStringLiteral("Das Messarchiv %1 ist nicht erreichbar: Der Servername „messarchiv.invalid“ ist unbekannt.")
             .arg(unknown.describe()),
         "messarchiv.invalid", Failure::Kind::Unreachable, Problem::NameUnknown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QElapsedTimer took;
        took.start();
        const auto opened = MeasArchive::open(c.where);
        ASSERT_FALSE(opened);
        expectSaid(opened.failure(), c.sentence, QString::fromUtf8(c.words), c.kind, c.problem);
        if (c.problem == Problem::NoAnswer) {
            EXPECT_GE(took.elapsed(), 1900) << "the connect timeout stays";
            EXPECT_GE(silent.connections(), 1);
        }
        // Asking for a password helps only where one is wanted.
        EXPECT_EQ(ArchiveSql::wantsPassword(opened.failure()),
                  c.problem == Problem::PasswordNeeded || c.problem == Problem::PasswordWrong);
    }
    ArchiveLocation right = *locked;
    right.password = QStringLiteral("geheim");
    EXPECT_TRUE(MeasArchive::open(right));
}

// The server stops while the archive is open: what comes next says that the
// connection broke off, not that the server was never there.
TEST(ArchiveServerMessages, AServerStoppedMidRunIsALostConnection)
{
    LVX_SHARED_PG_SERVER(shared);
    (void)shared;
    PgServer own;
    QString why;
    ASSERT_TRUE(own.start(&why)) << why.toStdString();
    const auto where = own.createDatabase(QStringLiteral("verloren"), &why);
    ASSERT_TRUE(where) << why.toStdString();
    TestFolder folder;
    writePlan(folder.file(QStringLiteral("Kanaleinteilung/Plan.dat")), smallPlan());
    const QString a = folder.file(QStringLiteral("Messdaten/a.mwd"));
    const QString b = folder.file(QStringLiteral("Messdaten/b.mwd"));
    write(a, pointAt(QStringLiteral("A"), QStringLiteral("01.02.2024")), {{471.25, 60, 0, 1}});
    write(b, pointAt(QStringLiteral("B"), QStringLiteral("02.02.2024")), {{471.25, 61, 0, 1}});
    auto archive = MeasArchive::open(*where, folder.file(QStringLiteral("Kanaleinteilung/")));
    ASSERT_TRUE(archive) << archive.failure().text.toStdString();
    ASSERT_TRUE((*archive)->addFile(a));

    own.stop();
    const QString sentence = QStringLiteral("Die Verbindung zum Messarchiv %1 ist abgebrochen.").arg(where->describe());
    const auto added = (*archive)->addFile(b);
    ASSERT_FALSE(added);
    expectSaid(added.failure(), sentence, QStringLiteral("connection"), Failure::Kind::Unreachable, Problem::Lost);
    const auto found = (*archive)->search({});
    ASSERT_FALSE(found);
    EXPECT_TRUE(found.failure().text.startsWith(sentence)) << found.failure().text.toStdString();
    EXPECT_EQ(found.failure().kind, Failure::Kind::Unreachable);
}

class ArchiveFaults : public ArchiveTestBase
{
protected:
    QString add(MeasArchive &archive, const QString &relative, const Head &h, const QVector<Value> &values)
    {
        const QString path = write(relative, h, values);
        const auto added = archive.addFile(path);
        EXPECT_TRUE(added) << added.failure().text.toStdString();
        return added ? added->sha256 : QString();
    }
};

// A full disk: the archive's file on a full volume, the server's tables on
// a full volume. Said as such, whatever the engine called it.
TEST_P(ArchiveFaults, AFullDiskIsSaid)
{
    TmpfsCard volume;
    QString why;
    if (!volume.mount(where.isSqlite() ? "320k" : "1m", &why)) {
        GTEST_SKIP() << why.toStdString();
    }
    if (where.isSqlite()) {
        where = ArchiveLocation::sqlite(volume.root() + QStringLiteral("Messarchiv.sqlite"));
    }
    auto archive = open();
    ASSERT_TRUE(archive);
    // The server's tables on the volume go before the volume does.
    struct Dropped
    {
        PgServer *server = nullptr;
        ArchiveLocation where;
        std::unique_ptr<MeasArchive> *archive = nullptr;
        ~Dropped()
        {
            if (server) {
                archive->reset();
                QString why;
                EXPECT_TRUE(server->dropOnVolume(where, &why)) << why.toStdString();
            }
        }
    } dropped;
    if (!where.isSqlite()) {
        LVX_SHARED_PG_SERVER(server);
        ASSERT_TRUE(server->moveArchiveTo(where, volume.path(), &why)) << why.toStdString();
        dropped.where = where;
        dropped.archive = &archive;
        dropped.server = server;
    }
    std::optional<Failure> full;
    for (int i = 0; i < 200 && !full; ++i) {
        const QString path = write(QStringLiteral("voll/%1.mwd").arg(i),
                                   pointAt(QStringLiteral("Punkt %1").arg(i), QStringLiteral("01.02.2024")),
                                   many(4000, 40 + i % 30));
        const auto added = archive->addFile(path);
        if (!added) {
            full = added.failure();
        }
    }
    ASSERT_TRUE(full) << "the volume never filled";
    expectSaid(*full,
               QStringLiteral("Das Messarchiv %1 kann nichts mehr aufnehmen: Der Datenträger ist voll.").arg(where.describe()),
               where.isSqlite() ? QStringLiteral("full") : QStringLiteral("No space left on device"),
               Failure::Kind::NoSpace, Problem::DiskFull);
}

// An archive made by a newer program is refused on both engines, as it is.
TEST_P(ArchiveFaults, ANewerArchiveIsRefused)
{
    ASSERT_TRUE(open());
    withPlainConnection([](QSqlDatabase &db) {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE archive_info SET value = '99' WHERE name = 'schema_version'")));
    });
    const auto opened = MeasArchive::open(where, planFolder());
    ASSERT_FALSE(opened);
    expectSaid(opened.failure(),
               QStringLiteral("Das Messarchiv %1 wurde von einer neueren Programmversion angelegt (Version 99) und kann "
                              "mit diesem Programm nicht benutzt werden.")
                   .arg(where.describe()),
               QString(), Failure::Kind::Refused, Problem::Newer);
}

// An archive that can only be read: a file and folder of another user (a
// copy on a read-only share), a server login that may only read. Searched,
// opened, its history shown and exported; adding and bringing an older
// layout up to date are refused with the reason; nothing of it changes.
TEST_P(ArchiveFaults, AnArchiveThatCannotBeWrittenIsOpenedForReading)
{
    QString rathaus;
    {
        auto archive = open();
        ASSERT_TRUE(archive);
        rathaus = add(*archive, QStringLiteral("r1.mwd"), pointAt(QStringLiteral("Rathaus"), QStringLiteral("01.02.2023")),
                      {{471.25, 60, 0, 1}});
        add(*archive, QStringLiteral("r2.mwd"), pointAt(QStringLiteral("Rathaus"), QStringLiteral("15.03.2024")),
            {{471.25, 63, 0, 1}});
        add(*archive, QStringLiteral("s.mwd"), pointAt(QStringLiteral("Schule"), QStringLiteral("10.10.2023")),
            {{471.25, 58, 0, 1}});
    }
    // An older archive beside it, of the first layout.
    ArchiveLocation older = where;
    if (where.isSqlite()) {
        older.file = folder.file(QStringLiteral("Messdaten/Alt.sqlite"));
    } else {
        LVX_SHARED_PG_SERVER(server);
        QString why;
        static int n = 0;
        const auto db = server->createDatabase(QStringLiteral("alt_%1").arg(++n), &why);
        ASSERT_TRUE(db) << why.toStdString();
        older = *db;
    }
    withPlainConnection(
        [](QSqlDatabase &db) {
            QSqlQuery q(db);
            for (const QString &sql : ArchiveSchema::stepStatements(1)) {
                ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
            }
        },
        older);

    // How it becomes read-only: the files are root's and the test looks as
    // nobody; the server gives a login that may only select.
    std::optional<ScopedUser> asNobody;
    ArchiveLocation reading = where;
    ArchiveLocation readingOlder = older;
    QByteArray before, olderBefore;
    QStringList filesBefore;
    const QString exportTo = folder.file(QStringLiteral("Export"));
    ASSERT_TRUE(QDir().mkpath(exportTo));
    if (where.isSqlite()) {
        // Others may go into the test's folders, but not write there.
        for (QDir up(QDir::tempPath()); !up.isRoot(); up.cdUp()) {
            if (!(QFileInfo(up.path()).permissions() & QFileDevice::ExeOther)) {
                GTEST_SKIP() << "another user cannot reach " << up.path().toStdString();
            }
        }
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder.file(QStringLiteral("Messdaten"))).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder.file(QStringLiteral("Kanaleinteilung"))).constData(), 0755), 0);
        ASSERT_EQ(::chown(QFile::encodeName(exportTo).constData(), ScopedUser::kNobody, ScopedUser::kNobody), 0);
        before = hashOf(where.file);
        olderBefore = hashOf(older.file);
        filesBefore = QDir(folder.file(QStringLiteral("Messdaten"))).entryList(QDir::Files | QDir::Hidden);
        asNobody.emplace();
        if (!asNobody->active()) {
            GTEST_SKIP() << "a file of another user needs the tests to run as root";
        }
    } else {
        LVX_SHARED_PG_SERVER(server);
        QString why;
        static int n = 0;
        const auto login = server->createReadingLogin(where, QStringLiteral("leser_%1").arg(++n), &why);
        ASSERT_TRUE(login) << why.toStdString();
        reading = *login;
        const auto olderLogin = server->createReadingLogin(older, QStringLiteral("leser_%1").arg(++n), &why);
        ASSERT_TRUE(olderLogin) << why.toStdString();
        readingOlder = *olderLogin;
    }

    auto archive = MeasArchive::open(reading, planFolder());
    ASSERT_TRUE(archive) << archive.failure().text.toStdString();
    EXPECT_TRUE((*archive)->readOnly());
    ArchiveQuery q;
    q.point = QStringLiteral("rathaus");
    const auto found = (*archive)->search(q);
    ASSERT_TRUE(found) << found.failure().text.toStdString();
    ASSERT_EQ(found->entries.size(), 2);
    const auto history = (*archive)->history(found->entries.first().pointKey, {QStringLiteral("E21")});
    ASSERT_TRUE(history) << history.failure().text.toStdString();
    EXPECT_EQ(history->rows.size(), 2);
    const auto bytes = (*archive)->fileBytes(rathaus);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, bytesOfFile(folder.file(QStringLiteral("Messdaten/r1.mwd"))));
    const auto exported = (*archive)->exportFiles({rathaus}, exportTo);
    ASSERT_TRUE(exported) << exported.failure().text.toStdString();
    ASSERT_EQ(exported->written.size(), 1);
    EXPECT_EQ(bytesOfFile(exported->written.first()), *bytes);

    const QString refused = QStringLiteral("Das Messarchiv %1 ist schreibgeschützt: Es kann durchsucht, aber nicht "
                                           "ergänzt werden.")
                                .arg(reading.describe());
    const auto added = (*archive)->addFile(folder.file(QStringLiteral("Messdaten/s.mwd")));
    ASSERT_FALSE(added);
    expectSaid(added.failure(), refused, QString(), Failure::Kind::NotWritable, Problem::ReadOnly);
    const auto folderAdded = (*archive)->addFolder(folder.file(QStringLiteral("Messdaten")));
    ASSERT_FALSE(folderAdded);
    EXPECT_EQ(folderAdded.failure().text, refused);

    const auto old = MeasArchive::open(readingOlder, planFolder());
    ASSERT_FALSE(old);
    expectSaid(old.failure(),
               QStringLiteral("Das Messarchiv %1 hat eine ältere Form (Version 1) und müsste erneuert werden, ist aber "
                              "schreibgeschützt.")
                   .arg(readingOlder.describe()),
               QString(), Failure::Kind::NotWritable, Problem::OlderReadOnly);
    archive->reset();
    asNobody.reset();
    if (where.isSqlite()) {
        // Not a byte changed, no journal left beside them.
        EXPECT_EQ(hashOf(where.file), before);
        EXPECT_EQ(hashOf(older.file), olderBefore);
        EXPECT_EQ(QDir(folder.file(QStringLiteral("Messdaten"))).entryList(QDir::Files | QDir::Hidden), filesBefore);
    }
    // Its owner still writes it.
    auto owner = open();
    ASSERT_TRUE(owner);
    EXPECT_FALSE(owner->readOnly());
    EXPECT_TRUE(owner->addFile(write(QStringLiteral("k.mwd"), pointAt(QStringLiteral("Kirche"), QStringLiteral("05.05.2025")),
                                     {{471.25, 61, 0, 1}})));
}

// Exported files get what the umask allows, as every file the program
// makes, and are on the disk before the export says it is done.
TEST_P(ArchiveFaults, ExportedFilesFollowTheUmaskAndAreSynced)
{
    auto archive = open();
    ASSERT_TRUE(archive);
    const QStringList shas = {
        add(*archive, QStringLiteral("a.mwd"), pointAt(QStringLiteral("A"), QStringLiteral("01.02.2024")), {{471.25, 60, 0, 1}}),
        add(*archive, QStringLiteral("b.mwd"), pointAt(QStringLiteral("B"), QStringLiteral("02.02.2024")), {{471.25, 61, 0, 1}}),
    };
    for (const auto &[mask, mode] : {std::pair{mode_t(022), 0644}, std::pair{mode_t(027), 0640}, std::pair{mode_t(002), 0664}}) {
        SCOPED_TRACE(mode);
        const QString target = folder.file(QStringLiteral("Export%1").arg(mode, 0, 8));
        const ScopedUmask umask(mask);
        const DiskSync::ScopedCount syncs;
        const auto exported = archive->exportFiles(shas, target);
        ASSERT_TRUE(exported) << exported.failure().text.toStdString();
        ASSERT_EQ(exported->written.size(), 2);
        for (const QString &path : exported->written) {
            struct stat st{};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
            EXPECT_EQ(int(st.st_mode & 0777), mode) << path.toStdString();
        }
        EXPECT_GE(syncs.syncs(), 2) << "the files and their folder synced before the export returns";
        EXPECT_TRUE(QDir(target).entryList(QDir::Hidden | QDir::Files).size() == 2) << "no staged file left";
    }
}

// The list orders the archive sorts by: every hit sorted before the first
// ones are taken, each way round.
TEST_P(ArchiveFaults, EveryOrderSortsAllHitsInTheArchive)
{
    auto archive = open();
    ASSERT_TRUE(archive);
    Head a = pointAt(QStringLiteral("Anger"), QStringLiteral("03.03.2021"));
    a.street = QStringLiteral("Zeppelinweg");
    a.stored = 2;
    Head b = pointAt(QStringLiteral("Bach"), QStringLiteral("01.01.2020"));
    b.street = QStringLiteral("Amselweg");
    Head c = pointAt(QStringLiteral("Chor"), QStringLiteral("02.02.2022"));
    c.street = QStringLiteral("Mühlgasse");
    add(*archive, QStringLiteral("a.mwd"), a, {{471.25, 60, 0, 1}, {474, 50, 0, 2}});
    add(*archive, QStringLiteral("b.mwd"), b, {{471.25, 60, 0, 1}, {474, 50, 0, 2}, {97.8, 65, 0, 5}});
    add(*archive, QStringLiteral("c.mwd"), c, {{471.25, 60, 0, 1}});
    using Order = ArchiveQuery::Order;
    const struct
    {
        Order order;
        bool reversed;
        QStringList expected;
    } cases[] = {
        {Order::NewestFirst, false, {"Chor", "Anger", "Bach"}}, {Order::NewestFirst, true, {"Bach", "Anger", "Chor"}},
        {Order::OldestFirst, false, {"Bach", "Anger", "Chor"}}, {Order::PointName, true, {"Chor", "Bach", "Anger"}},
        {Order::Address, false, {"Bach", "Chor", "Anger"}},     {Order::Address, true, {"Anger", "Chor", "Bach"}},
        {Order::Unit, true, {"Anger", "Bach", "Chor"}},         {Order::Values, false, {"Chor", "Anger", "Bach"}},
        {Order::Values, true, {"Bach", "Anger", "Chor"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.order) * 10 + c.reversed);
        ArchiveQuery q;
        q.order = c.order;
        q.reversed = c.reversed;
        q.limit = 1; // the first of all, not of some
        const auto found = archive->search(q);
        ASSERT_TRUE(found);
        ASSERT_EQ(found->entries.size(), 1);
        EXPECT_EQ(found->entries.first().pointName, c.expected.first());
        q.limit = 10;
        const auto all = archive->search(q);
        ASSERT_TRUE(all);
        QStringList names;
        for (const ArchiveEntry &e : all->entries) {
            names << e.pointName;
        }
        EXPECT_EQ(names, c.expected);
    }
}

LVX_ARCHIVE_ENGINES(ArchiveFaults);

// The waiting list: a file that cannot be read now (its share is not
// mounted) stays and is said once, with its name; a file that is gone from
// its folder leaves the list and is said; the rest goes in.
TEST(ArchiveWaitingList, KeepsWhatCannotBeReadNowAndDropsWhatIsGone)
{
    TestFolder folder;
    writePlan(folder.file(QStringLiteral("Kanaleinteilung/Plan.dat")), smallPlan());
    TmpfsCard share;
    QString why;
    if (!share.mount("1m", &why)) {
        GTEST_SKIP() << why.toStdString();
    }
    const QString onShare = share.root() + QStringLiteral("Tag1/p.mwd");
    QDir().mkpath(share.root() + QStringLiteral("Tag1"));
    write(onShare, pointAt(QStringLiteral("Auf dem Netz"), QStringLiteral("01.02.2024")), {{471.25, 60, 0, 1}});
    const QString local = folder.file(QStringLiteral("Messdaten/hier.mwd"));
    const QString gone = folder.file(QStringLiteral("Messdaten/weg.mwd"));
    write(local, pointAt(QStringLiteral("Hier"), QStringLiteral("02.02.2024")), {{471.25, 61, 0, 1}});
    write(gone, pointAt(QStringLiteral("Weg"), QStringLiteral("03.02.2024")), {{471.25, 62, 0, 1}});
    const QString list = folder.file(QStringLiteral("Messarchiv_ausstehend.txt"));
    PendingArchive pending(list);
    for (const QString &p : {onShare, local, gone}) {
        ASSERT_TRUE(pending.enqueue(p));
    }
    ASSERT_TRUE(QFile::remove(gone));
    ASSERT_TRUE(share.unmount()); // the share is not there at the program's start

    const ArchiveLocation where = ArchiveLocation::sqlite(folder.file(QStringLiteral("Messdaten/Messarchiv.sqlite")));
    ArchiveConnection connection(where, folder.file(QStringLiteral("Kanaleinteilung/")), list);
    ArchiveNotices notices;
    const auto retried = connection.retryPending();
    ASSERT_TRUE(retried) << retried.failure().text.toStdString();
    EXPECT_EQ(retried->added, 1);
    ASSERT_EQ(retried->gone.size(), 1);
    ASSERT_EQ(retried->unreadable.size(), 1);
    EXPECT_EQ(retried->remaining, 1);
    EXPECT_EQ(pending.entries(), QStringList{onShare}) << "kept: it may come back";
    const QString told = notices.afterRetry(retried, pending.entries().size(), list);
    EXPECT_EQ(told, QStringLiteral("1 Messwertdatei(en), die auf das Messarchiv gewartet haben, wurden aufgenommen.\n\n"
                                   "1 Messwertdatei(en) haben auf das Messarchiv gewartet, sind aber nicht mehr da und "
                                   "wurden von der Liste genommen:\nDie Datei %1 gibt es nicht mehr.\n\n"
                                   "1 Messwertdatei(en) warten auf die Aufnahme ins Messarchiv, können zur Zeit aber "
                                   "nicht gelesen werden. Sie bleiben auf der Liste %2 und werden später wieder "
                                   "versucht:\nDer Ordner der Datei %3 ist zur Zeit nicht da.")
                        .arg(gone, list, onShare));

    // Tried again while the share is still away: kept, not said again.
    const auto again = connection.retryPending();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->unreadable.size(), 1);
    EXPECT_TRUE(notices.afterRetry(again, 1, list).isEmpty());

    // The share is back: the file goes in and leaves the list.
    ASSERT_TRUE(share.mount("1m", &why)) << why.toStdString();
    QDir().mkpath(share.root() + QStringLiteral("Tag1"));
    write(onShare, pointAt(QStringLiteral("Auf dem Netz"), QStringLiteral("01.02.2024")), {{471.25, 60, 0, 1}});
    const auto back = connection.retryPending();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->added, 1);
    EXPECT_TRUE(pending.entries().isEmpty());
    EXPECT_EQ(*(*connection.archive())->count(), 2);
}
