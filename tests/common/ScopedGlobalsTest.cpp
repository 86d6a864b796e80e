// The guards of the program-wide state: an inner guard puts back what the
// outer one installed, not the program's default, so guards nest (a test's
// own prompter over its fixture's, a second drive table over the fixture's).
#include "common/AppPaths.h"
#include "common/SpreadsheetApp.h"
#include "orders/core/Unit_Laufwerke.h"
#include "orders/core/Unit_MakeFileForMMC.h"
#include "rfpimport/core/Unit_ImportRFP.h"
#include "support/ScriptedPrompter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ScopedGlobals, AnInnerPrompterGivesWayToTheOuterOne)
{
    // Each ScriptedPrompter becomes Prompter::instance() while it lives. When inner goes, messages
    // reach outer again, not the program's default prompter.
    ScriptedPrompter outer;
    {
        ScriptedPrompter inner;
        Prompter::instance().showMessage(QStringLiteral("innen"));
        EXPECT_EQ(inner.texts(), QStringList{QStringLiteral("innen")});
    }
    Prompter::instance().showMessage(QStringLiteral("außen"));
    EXPECT_EQ(outer.texts(), QStringList{QStringLiteral("außen")});
}

TEST(ScopedGlobals, InnerGuardsPutBackTheOuterValues)
{
    QTemporaryDir first;
    QTemporaryDir second;
    const QString a = first.path() + QLatin1Char('/');
    const QString b = second.path() + QLatin1Char('/');

    {
        // The outer guard is given the path without a slash, and programFolder returns it with
        // one, which is why the comparisons use a.
        const AppPaths::ScopedProgramFolder outer(first.path()); // the trailing slash is added
        {
            const AppPaths::ScopedProgramFolder inner(b);
            EXPECT_EQ(AppPaths::programFolder(), b);
        }
        EXPECT_EQ(AppPaths::programFolder(), a);
    }
    // Once both guards are gone, the folder is what it was before the test; the test only requires
    // that it is no longer a.
    EXPECT_NE(AppPaths::programFolder(), a);

    const QVector<TLW::Drive> card{{QLatin1Char('M'), a, QStringLiteral("MMC"), TLW::TypeRemovable}};
    const QVector<TLW::Drive> disk{{QLatin1Char('N'), b, QString(), TLW::TypeFixed}};
    {
        const TLW::ScopedDriveTable outer(card);
        {
            const TLW::ScopedDriveTable inner(disk);
            EXPECT_EQ(TLW::Drives(), disk);
            {
                // std::nullopt installs the system's own table, in which drive C is the root
                // folder. When that guard goes, the inner test table returns.
                const TLW::ScopedDriveTable system(std::nullopt);
                EXPECT_EQ(TLW::RootFolder(QLatin1Char('C')), QStringLiteral("/"));
            }
            EXPECT_EQ(TLW::Drives(), disk);
        }
        EXPECT_EQ(TLW::Drives(), card);
    }
    EXPECT_NE(TLW::Drives(), card);

    {
        // The installed function answers FreeSpace for any path, so 1000 and 5 show which guard is
        // active.
        const MFFM::ScopedFreeSpaceSource outer([](const QString &) { return qint64(1000); });
        {
            const MFFM::ScopedFreeSpaceSource inner([](const QString &) { return qint64(5); });
            EXPECT_EQ(MFFM::FreeSpace(a + QStringLiteral("x.mwd")), 5);
        }
        EXPECT_EQ(MFFM::FreeSpace(a + QStringLiteral("x.mwd")), 1000);
    }
    EXPECT_NE(MFFM::FreeSpace(a + QStringLiteral("x.mwd")), 1000);

    QStringList made;
    // Each creator records its name and returns a null app. The last create runs with no guard and
    // adds nothing, so made holds exactly the inner name, then the outer one.
    const auto factory = [&made](const QString &name) {
        return [&made, name] {
            made << name;
            return std::unique_ptr<SpreadsheetApp>();
        };
    };
    {
        const SpreadsheetApp::ScopedFactory outer(factory(QStringLiteral("außen")));
        {
            const SpreadsheetApp::ScopedFactory inner(factory(QStringLiteral("innen")));
            SpreadsheetApp::create();
        }
        SpreadsheetApp::create();
    }
    SpreadsheetApp::create();
    EXPECT_EQ(made, QStringList({QStringLiteral("innen"), QStringLiteral("außen")}));

    // The default workbook path is taken first, because the check after the guards compares
    // against it rather than against a fixed value.
    const QString before = TIRFP::workbookPath();
    {
        const TIRFP::ScopedWorkbookPath outer(a + QStringLiteral("aussen.xls"));
        {
            const TIRFP::ScopedWorkbookPath inner(b + QStringLiteral("innen.xls"));
            EXPECT_EQ(TIRFP::workbookPath(), b + QStringLiteral("innen.xls"));
        }
        EXPECT_EQ(TIRFP::workbookPath(), a + QStringLiteral("aussen.xls"));
    }
    EXPECT_EQ(TIRFP::workbookPath(), before);
}

} // namespace
