// Two PCs adding to one archive at the same moment: two processes, each
// adding its files one transaction at a time. Nothing is lost, nothing is
// there twice, and neither process fails on the other's work.
#include "ArchiveTestSupport.h"

#include <QProcess>
#include <QRegularExpression>

using namespace EvalFixtures;

namespace {

class ArchiveConcurrency : public ArchiveTestBase
{
protected:
    QString writeList(const QString &name, int from, int to)
    {
        QByteArray lines;
        for (int i = from; i < to; ++i) {
            lines += files[i].toUtf8() + '\n';
        }
        folder.write(name, lines);
        return folder.file(name);
    }
    QStringList files;
};

TEST_P(ArchiveConcurrency, TwoProcessesAddingAtOnceLoseNothingAndAddNothingTwice)
{
    for (int i = 0; i < 1500; ++i) {
        Head h;
        h.name = QStringLiteral("Punkt %1").arg(i);
        h.plan = QStringLiteral("Plan.dat");
        h.date = QStringLiteral("01.%1.2024").arg(i % 12 + 1, 2, 10, QLatin1Char('0'));
        files << write(QStringLiteral("f%1.mwd").arg(i), h,
                       {{471.25, 50.0 + i % 30, 0, 1}, {474.0, 40, 0, 2}, {97.8, 60, 0, 5}});
    }
    // The tables are made by the first open; both processes find them.
    ASSERT_TRUE(open());
    const QString address = where.isSqlite() ? where.file : where.describe();

    struct Round
    {
        const char *what;
        std::pair<int, int> first, second; // file ranges of the two processes
        int addedByBoth;
        qint64 countAfter;
    } rounds[] = {
        {"500 files each", {0, 500}, {500, 1000}, 1000, 1000},
        {"the same 500 files at once", {1000, 1500}, {1000, 1500}, 500, 1500},
    };
    int round = 0;
    for (const Round &r : rounds) {
        SCOPED_TRACE(r.what);
        const QString go = folder.file(QStringLiteral("go%1").arg(++round));
        const QStringList lists{writeList(QStringLiteral("a%1.txt").arg(round), r.first.first, r.first.second),
                                writeList(QStringLiteral("b%1.txt").arg(round), r.second.first, r.second.second)};
        QProcess adders[2];
        for (int p = 0; p < 2; ++p) {
            adders[p].start(QStringLiteral(LVX_ARCHIVE_ADDER), {address, planFolder(), go, lists[p]});
            ASSERT_TRUE(adders[p].waitForStarted());
        }
        folder.write(go.mid(folder.path().size()), "los");
        int added = 0;
        int already = 0;
        for (QProcess &adder : adders) {
            ASSERT_TRUE(adder.waitForFinished(100000));
            ASSERT_EQ(adder.exitCode(), 0) << adder.readAllStandardError().toStdString();
            const auto m = QRegularExpression("added=(\\d+) already=(\\d+)").match(adder.readAllStandardOutput());
            ASSERT_TRUE(m.hasMatch());
            added += m.captured(1).toInt();
            already += m.captured(2).toInt();
        }
        EXPECT_EQ(added, r.addedByBoth);
        EXPECT_EQ(added + already, (r.first.second - r.first.first) + (r.second.second - r.second.first));

        auto archive = open();
        ASSERT_TRUE(archive);
        EXPECT_EQ(*archive->count(), r.countAfter);
        // Every file is found once, with its bytes and its search entries.
        for (int i : {r.first.first, r.second.second - 1}) {
            ArchiveQuery q;
            q.point = QStringLiteral("Punkt %1").arg(i);
            q.channel = QStringLiteral("UKW");
            q.limit = 5000;
            const auto found = archive->search(q);
            ASSERT_TRUE(found);
            const auto exact = std::count_if(found->entries.cbegin(), found->entries.cend(),
                                             [&](const ArchiveEntry &e) { return e.pointName == q.point; });
            EXPECT_EQ(exact, 1) << q.point.toStdString();
        }
    }
    // Every file once: 1 500 entries, 1 500 different points.
    auto archive = open();
    ASSERT_TRUE(archive);
    ArchiveQuery all;
    all.limit = 5000;
    const auto found = archive->search(all);
    ASSERT_TRUE(found);
    QSet<QString> points;
    for (const ArchiveEntry &e : found->entries) {
        points.insert(e.pointName);
    }
    EXPECT_EQ(found->entries.size(), 1500);
    EXPECT_EQ(points.size(), 1500);
}

LVX_ARCHIVE_ENGINES(ArchiveConcurrency);

} // namespace
