// `bericht`: the acceptance report from the command line, run from a program
// folder with the points' plan and the installed profile: its exit codes,
// the refusals that write nothing, and a full volume that keeps the old
// report.
#include "support/CliRun.h"
#include "support/LimitFixtures.h"
#include "support/PdfCheck.h"
#include "support/TestFolder.h"
#include "support/TmpfsCard.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// Runs bericht in the fixture's program folder over several sets of files and options, checking
// the exit code, stdout, stderr and whether the PDF exists.
TEST(CliReport, ExitCodesAndRefusals)
{
    TestFolder folder;
    // Three points are added to the program folder; the next call adds a point that was never
    // measured and a cable scan.
    LimitFixtures::Folder f = LimitFixtures::threePoints(folder.path());
    LimitFixtures::addUnmeasuredPointAndCableScan(f);
    // One PDF path for all cases; it is removed before each one.
    const QString pdf = folder.file(QStringLiteral("bericht.pdf"));
    // A file that is never created.
    const QString missing = folder.file(QStringLiteral("fehlt.mwd"));

    // inOut and inErr are substrings to find. An empty string is contained in any text, so it
    // checks nothing.
    struct Case { const char *what; QStringList args; int exit; QString inOut; QString inErr; bool written; };
    // The exit codes the table expects: 0 for a passed installation, 4 for failed limits, 5 for an
    // incomplete evaluation, 2 for an input or profile that cannot be read, and 1 for a call
    // missing --pdf or a file. With 4 and 5 the report is still written.
    const Case cases[] = {
        {"a day with a failing point", QStringList{"--pdf", pdf} + f.files, 4,
         "Anlage nicht bestanden: Grenzwerte nicht eingehalten: Punkt 3. Nicht bewertet: Punkt 4 (nicht gemessen).", "",
         true},
        {"the passing points", QStringList{"--pdf", pdf, f.files[0], f.files[1]}, 0, "Anlage bestanden", "", true},
        {"a point not measured", QStringList{"--pdf", pdf, f.files[0], f.files[3]}, 5,
         "Anlage nicht vollständig bewertet", "", true},
        {"a profile by its name", QStringList{"--pdf", pdf, "--grenzwerte", "EN 60728-1 Anschlussdose", f.files[1]}, 0,
         "Anlage bestanden", "", true},
        {"a file that cannot be read", QStringList{"--pdf", pdf, f.files[0], missing}, 2, "",
         "Der Abnahmebericht wurde nicht geschrieben.", false},
        {"a profile not there", QStringList{"--pdf", pdf, "--grenzwerte", "Gibtsnicht", f.files[0]}, 2, "",
         "Gibtsnicht.grw", false},
        {"no --pdf", QStringList{f.files[0]}, 1, "", "--pdf muss angegeben werden.", false},
        {"no file", QStringList{"--pdf", pdf}, 1, "", "Es wurde keine Messwertdatei angegeben.", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the PDF first makes the existence check below reflect this case alone.
        QFile::remove(pdf);
        // Run from the program folder, where a profile named by --grenzwerte is looked up; the
        // missing profile is reported by its .grw file name.
        const CliRun r = cliIn(f.programFolder, QStringList{QStringLiteral("bericht")} + c.args);
        EXPECT_EQ(r.exit, c.exit) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(c.inOut)) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(c.inErr)) << r.err.toStdString();
        // Only runs that write a report leave a PDF. Refusals and read failures leave none.
        EXPECT_EQ(QFile::exists(pdf), c.written);
        if (c.written) {
            // When a report is written, stdout begins with its path on a line of its own, ahead of
            // the verdict.
            EXPECT_TRUE(r.out.startsWith(pdf + QLatin1Char('\n'))) << r.out.toStdString();
        }
    }

    // The options name the installation, the client and the remarks.
    const CliRun named = cliIn(f.programFolder, {"bericht", "--pdf", pdf, "--anlage", "Haus Nord", "--auftraggeber",
                                                 "Wohnbau GmbH", "--bemerkung", "Alles nachgemessen.", f.files[0]});
    // On failure, prints stderr.
    ASSERT_EQ(named.exit, 0) << named.err.toStdString();
    // simplified() folds line breaks and runs of spaces into single spaces, so texts split across
    // PDF lines still match.
    const QString text = PdfCheck::pageTexts(pdf).join(QLatin1Char('\n')).simplified();
    // The options' values appear in the fields and in the title, and the report of one file runs
    // to two pages.
    for (const char *s : {"Anlage / Objekt Haus Nord", "Auftraggeber Wohnbau GmbH", "Alles nachgemessen.",
                          "Abnahmebericht – Haus Nord", "Seite 2 von 2"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    }
    // The help names --auftraggeber among its options.
    const CliRun help = cliIn(f.programFolder, {"bericht", "--help"});
    EXPECT_EQ(help.exit, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--auftraggeber"))) << help.out.toStdString();
}

// Fills a small volume almost to the brim and checks that a report which cannot be written leaves
// the earlier file as it was.
TEST(CliReport, AFullVolumeKeepsTheOldReport)
{
    TmpfsCard volume;
    QString why;
    // Mounts a tmpfs of 320k; the test is skipped when no tmpfs can be mounted.
    if (!volume.mount("320k", &why)) {
        GTEST_SKIP() << "no tmpfs to fill: " << why.toStdString();
    }
    TestFolder folder;
    const LimitFixtures::Folder f = LimitFixtures::threePoints(folder.path());
    // root() is joined to the file name directly, without a separator.
    const QString target = volume.root() + QStringLiteral("Abnahme.pdf");
    // Not a real PDF: only bytes to compare after the failed run.
    const QByteArray old = "%PDF-1.4 der Bericht von gestern";
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    // Leaves 8192 bytes free on the volume, and the test then expects the report not to fit.
    ASSERT_TRUE(volume.fillUpLeaving(8192));
    const CliRun r = cliIn(f.programFolder, QStringList{"bericht", "--pdf", target} + f.files);
    // Exit code 3 for a file that cannot be created, as also with protokoll when its output folder
    // is missing.
    EXPECT_EQ(r.exit, 3);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Datei ") + target
                               + QStringLiteral(" konnte nicht angelegt werden: zu wenig freier Speicher")))
        << r.err.toStdString();
    // The message also says that the existing file was not changed.
    EXPECT_TRUE(r.err.contains(QStringLiteral("Die vorhandene Datei ist unverändert geblieben."))) << r.err.toStdString();
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The old bytes survive unchanged, so the report did not overwrite the target while it was
    // being written.
    EXPECT_EQ(kept.readAll(), old);
    // Hidden files are counted too, so a leftover hidden temporary file would raise the count
    // above two.
    EXPECT_EQ(QDir(volume.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file left";
}
