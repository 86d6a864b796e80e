#pragma once

#include "archive/core/ArchiveLocation.h"
#include "archive/core/MeasArchive.h"

#include "support/EvalFixtures.h"
#include "support/PgServer.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

// An archive for one test, on either engine: an SQLite file in the test's
// program folder, or a new database on the shared private PostgreSQL server
// (skipped, saying why, when that cannot run outside CI). The plan folder
// holds the small plan as "Plan.dat".
class ArchiveTestBase : public ::testing::TestWithParam<ArchiveLocation::Engine>
{
protected:
    void SetUp() override
    {
        EvalFixtures::writePlan(planFolder() + QStringLiteral("Plan.dat"), EvalFixtures::smallPlan());
        if (GetParam() == ArchiveLocation::Engine::SQLite) {
            where = ArchiveLocation::sqlite(folder.file(QStringLiteral("Messdaten/Messarchiv.sqlite")));
            return;
        }
        LVX_SHARED_PG_SERVER(server);
        QString why;
        static int databases = 0;
        const auto db = server->createDatabase(QStringLiteral("archiv_%1").arg(++databases), &why);
        ASSERT_TRUE(db) << why.toStdString();
        where = *db;
    }

    QString planFolder() const { return folder.file(QStringLiteral("Kanaleinteilung/")); }

    std::unique_ptr<MeasArchive> open()
    {
        auto archive = MeasArchive::open(where, planFolder());
        EXPECT_TRUE(archive) << archive.failure().text.toStdString();
        return archive ? std::move(*archive) : nullptr;
    }

    // Writes a measurement file below Messdaten with the program's writer.
    QString write(const QString &relative, const EvalFixtures::Head &head, const QVector<EvalFixtures::Value> &values)
    {
        const QString path = folder.file(QStringLiteral("Messdaten/") + relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EvalFixtures::write(path, head, values);
        return path;
    }

    // Runs `work` on a plain connection to the test's database (or to
    // `other`), past the archive (a layout of another version, a changed row).
    void withPlainConnection(const std::function<void(QSqlDatabase &)> &work,
                             const std::optional<ArchiveLocation> &other = std::nullopt)
    {
        const QString name = QStringLiteral("plain");
        const ArchiveLocation &at = other ? *other : where;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(at.isSqlite() ? "QSQLITE" : "QPSQL", name);
            db.setDatabaseName(at.isSqlite() ? at.file : at.database);
            db.setHostName(at.host);
            db.setPort(at.port);
            db.setUserName(at.user);
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            work(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    TestFolder folder;
    ArchiveLocation where;
};

inline std::string engineName(const ::testing::TestParamInfo<ArchiveLocation::Engine> &info)
{
    return info.param == ArchiveLocation::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

#define LVX_ARCHIVE_ENGINES(suite)                                                                             \
    INSTANTIATE_TEST_SUITE_P(Engines, suite,                                                                   \
                             ::testing::Values(ArchiveLocation::Engine::SQLite,                                \
                                               ArchiveLocation::Engine::PostgreSQL),                           \
                             engineName)
