// The archive page's folder runs as the page lives them, without a widget:
// a run's lines while it goes, while it is being cancelled and at its end,
// and the rebuild offered once for a damaged archive.
#include "archive/core/ArchiveFolderRun.h"
#include "archive/core/ArchivePageRuns.h"

#include <gtest/gtest.h>

TEST(ArchivePageRuns, AnAddIsCancelledAndEndsWithItsReport)
{
    ArchivePageRuns runs;
    EXPECT_FALSE(runs.running());
    EXPECT_FALSE(runs.cancel()) << "no run: the button stops the waiting instead";

    EXPECT_EQ(runs.start(false), QStringLiteral("Dateien werden gesucht ..."));
    EXPECT_TRUE(runs.running());
    EXPECT_EQ(runs.progress(12, 340), ArchiveFolderRun::progressText(12, 340));
    EXPECT_EQ(runs.cancel(), std::optional<QString>(QStringLiteral("Wird abgebrochen ...")));
    // The line keeps saying it is being cancelled while the last file goes in.
    EXPECT_FALSE(runs.progress(13, 340));

    ArchiveFolderSummary sum;
    sum.files = 340;
    sum.added = 13;
    sum.cancelled = true;
    const ArchivePageRuns::End end = runs.finish(sum, QString());
    EXPECT_FALSE(runs.running());
    EXPECT_FALSE(end.failed);
    EXPECT_FALSE(end.warning);
    EXPECT_EQ(end.progress, QStringLiteral("Abgebrochen"));
    EXPECT_EQ(end.report, ArchiveFolderRun::summaryText(sum));
    EXPECT_EQ(runs.lastReport(), end.report);

    // The next run is not cancelled by the last one's button.
    runs.start(false);
    EXPECT_TRUE(runs.progress(1, 2));
    sum.cancelled = false;
    sum.unreadable << Failure::make(Failure::Kind::Malformed, QStringLiteral("/m/x.mwd"), QStringLiteral("kaputt"));
    const ArchivePageRuns::End warned = runs.finish(sum, QString());
    EXPECT_TRUE(warned.warning);
    EXPECT_EQ(warned.progress, QStringLiteral("Fertig"));
}

TEST(ArchivePageRuns, ARebuildSaysWhereTheDamagedFileLiesAndAFailureIsItsText)
{
    ArchivePageRuns runs;
    EXPECT_EQ(runs.start(true), QStringLiteral("Das Messarchiv wird neu aufgebaut ..."));
    const ArchiveFolderSummary sum;
    const ArchivePageRuns::End rebuilt = runs.finish(sum, QStringLiteral("/a/archiv.sqlite.beschaedigt-1"));
    EXPECT_EQ(rebuilt.report, QStringLiteral("Das Messarchiv wurde neu aufgebaut. Die beschädigte Datei liegt jetzt "
                                             "unter /a/archiv.sqlite.beschaedigt-1.\n\n")
                                  + ArchiveFolderRun::summaryText(sum));

    runs.start(false);
    const ArchivePageRuns::End failed =
        runs.finish(Failure::make(Failure::Kind::NoSpace, QString(), QStringLiteral("Der Datenträger ist voll.")), QString());
    EXPECT_TRUE(failed.failed);
    EXPECT_EQ(failed.report, QStringLiteral("Der Datenträger ist voll."));
    EXPECT_TRUE(failed.progress.isEmpty());
    EXPECT_FALSE(runs.running());
}

TEST(ArchivePageRuns, TheRebuildIsOfferedOnceUntilTheArchiveAnswersAgain)
{
    ArchivePageRuns runs;
    EXPECT_TRUE(runs.offerRebuild());
    EXPECT_FALSE(runs.offerRebuild());
    runs.archiveAnswered();
    EXPECT_TRUE(runs.offerRebuild());
}
