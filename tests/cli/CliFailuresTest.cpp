// What each command of the command line does with bad input, a target it
// cannot write and a full or locked card: the exit code and the message on
// stderr, one table per command.
#include "protocols/core/ProtocolVariables.h"
#include "protocols/core/TProtocolDesign.h"
#include "support/CliRun.h"
#include "support/TmpfsCard.h"

#include "common/TStringAlignGrid.h"

#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace {

// One refusal for `run`: a trace label, the full argument list including the command word, the
// expected exit code and a substring of stderr.
struct Case
{
    const char *what;
    QStringList args;
    int exit;
    QString err;            // a part of what stderr says
    // When set, stdout must be completely empty, so a refused command prints no partial result.
    bool quietOut = false;  // nothing on stdout
};

// Relies on the `CliFixture` members `folder`, `card`, `points()`, `plan()`, `scanOrder` and
// `cardFiles`, and adds builders for bad inputs.
struct CliFailures : CliFixture
{
    // Files that are no files of their kind: a text with a zero byte, and
    // bytes that are no measurement file.
    QString garbageText(const QString &name) const
    {
        // The explicit length 14 keeps the zero byte and the two bytes after it. The 9-byte text,
        // 2 bytes of CRLF and 3 more make 14. Without the length the bytes would end at the zero.
        folder.write(QStringLiteral("Messdaten/") + name, QByteArray("Nr.*Kanal\r\n\0\x01\x02", 14));
        return folder.file(QStringLiteral("Messdaten/") + name);
    }
    QString garbageMeasFile() const
    {
        // 700 bytes of 0x7f; the cases expect the reader to reject them with a message containing
        // "Fileversion".
        folder.write(QStringLiteral("Messdaten/kaputt.mwd"), QByteArray(700, '\x7f'));
        return folder.file(QStringLiteral("Messdaten/kaputt.mwd"));
    }
    // Names a path under Messdaten without creating anything, for the missing-file cases.
    QString missing(const QString &name) const { return folder.file(QStringLiteral("Messdaten/") + name); }
    // A regular file where a folder is needed: nothing can be created below it.
    QString underAFile(const QString &name) const
    {
        // `datei` is written as a regular file, so any target path below it cannot be created. The
        // cases expect exit 3.
        folder.write(QStringLiteral("Messdaten/datei"), "x");
        return folder.file(QStringLiteral("Messdaten/datei/") + name);
    }
    // An order of two points written onto `cardPath`.
    void order(const QString &cardPath) const
    {
        const CliRun r = cli(scanOrder(cardPath));
        // A failure here stops the test, since every later case assumes the two-point order is on
        // the card.
        ASSERT_EQ(r.exit, 0) << r.err.toStdString();
    }

    // Each case runs the tool afresh, and a failed check does not stop the loop. Exit code and
    // stderr substring are checked for every case, stdout emptiness only when `quietOut` is set.
    static void run(const std::vector<Case> &cases)
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            const CliRun r = cli(c.args);
            EXPECT_EQ(r.exit, c.exit) << c.args.join(' ').toStdString() << "\n" << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(c.err)) << "expected: " << c.err.toStdString() << "\nstderr: "
                                               << r.err.toStdString();
            if (c.quietOut) {
                EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
            }
        }
    }
};

// A card of its own, mounted for one test; skipped, saying why, without root.
#define MOUNT_OR_SKIP(card, size)                                                                                      \
    do {                                                                                                               \
        QString why;                                                                                                   \
        if (!(card).mount(size, &why)) {                                                                               \
            GTEST_SKIP() << why.toStdString();                                                                         \
        }                                                                                                              \
    } while (false)

QString notLoaded(const QString &path)
{
    // The exact loader message including the path; used for point lists, plans and measurement
    // files.
    return QStringLiteral("Fehler: Die Datei ") + path + QStringLiteral(" konnte nicht geladen werden!!");
}

} // namespace

TEST_F(CliFailures, Auftrag)
{
    const QString badPoints = garbageText(QStringLiteral("punkte.mv1"));
    const QString badPlan = garbageText(QStringLiteral("plan.dat"));
    const QString badList = garbageText(QStringLiteral("liste.klt"));
    const auto with = [&](const QString &option, const QString &value) {
        // Starts from the valid order arguments and changes only the value after `option`.
        // `option` must occur in `scanOrder`'s list, or `indexOf` returns -1 and the first
        // argument is replaced.
        QStringList a = scanOrder(card.path());
        a[a.indexOf(option) + 1] = value;
        return a;
    };
    const auto channels = [&](const QString &option, const QString &value) {
        // Builds the order arguments itself so a channel or frequency list option can be added,
        // keeping `--ersetzen`.
        return QStringList{"auftrag", "--punkte", points(), "--plan", plan(), option, value, "--karte",
                           card.path(), "--ersetzen"};
    };
    QStringList undecided = scanOrder(card.path());
    // Without `--ersetzen` the order is refused with exit 1 and the option named on stderr.
    undecided.removeAll(QStringLiteral("--ersetzen"));
    run({
        {"missing point list", with("--punkte", missing("fehlt.mv1")), 2, notLoaded(missing("fehlt.mv1")), true},
        {"garbage point list", with("--punkte", badPoints), 2, notLoaded(badPoints), true},
        {"missing plan", with("--plan", missing("fehlt.dat")), 2, notLoaded(missing("fehlt.dat")), true},
        {"garbage plan", with("--plan", badPlan), 2, notLoaded(badPlan), true},
        // The list's message leaves the file to its dialog: the command line names it.
        {"missing channel list", channels("--kanalliste", missing("fehlt.klt")), 2,
         "Fehler bei der ausgewählten Datei! Es ist keine Kanaleinteilung (" + missing("fehlt.klt") + ")", true},
        {"garbage channel list", channels("--kanalliste", badList), 2,
         "Fehler bei der ausgewählten Datei! Es ist keine Kanaleinteilung (" + badList + ")", true},
        {"missing frequency list", channels("--frequenzliste", missing("fehlt.fql")), 2, missing("fehlt.fql"), true},
        {"missing card folder", with("--karte", missing("karte")), 2, "existiert nicht", true},
        {"no word on an earlier order", undecided, 1, "--ersetzen", true},
    });
    // The card was empty at the start, so any file here would come from a run that was refused.
    EXPECT_TRUE(cardFiles(card.path()).isEmpty()); // nothing refused touched the card
}

TEST_F(CliFailures, AuftragOnALockedCard)
{
    TmpfsCard locked;
    // Mounting a tmpfs needs root; the macro's `GTEST_SKIP` ends the test with the reason instead
    // of failing.
    MOUNT_OR_SKIP(locked, "1m");
    QString why;
    // The card must be mounted read-only before the order runs, so creating its files fails with
    // exit 3.
    ASSERT_TRUE(locked.remountReadOnly(&why)) << why.toStdString();
    run({{"locked card", scanOrder(locked.path()), 3, "konnte nicht angelegt werden", true}});
}

TEST_F(CliFailures, Info)
{
    // Writes skmw0001.mwd and skmw0002.mwd onto the card, so there is a real file to read.
    order(card.path());
    const QString good = card.filePath(QStringLiteral("skmw0001.mwd"));
    const QString bad = garbageMeasFile();
    run({
        {"missing file", {"info", missing("fehlt.mwd")}, 2, missing("fehlt.mwd"), true},
        {"garbage file", {"info", bad}, 2, "Fileversion", true},
        {"a folder", {"info", folder.file(QStringLiteral("Messdaten"))}, 2, "konnte nicht", true},
        {"no file", {"info"}, 1, "keine Messwertdatei", true},
    });
    // A bad file among good ones: the good ones are shown, the run is not a success.
    const CliRun mixed = cli({"info", good, missing("fehlt.mwd")});
    // One missing file among good ones still makes the whole run exit 2.
    EXPECT_EQ(mixed.exit, 2);
    // The good file's data is printed even though the run fails.
    EXPECT_TRUE(mixed.out.contains(QStringLiteral("Messpunkt: Rathaus"))) << mixed.out.toStdString();
}

TEST_F(CliFailures, Export)
{
    order(card.path());
    const QString good = card.filePath(QStringLiteral("skmw0001.mwd"));
    const QString badPlan = garbageText(QStringLiteral("plan.dat"));
    run({
        {"missing file", {"export", good, missing("fehlt.mwd")}, 2, missing("fehlt.mwd"), true},
        {"garbage file", {"export", garbageMeasFile(), good}, 2, "Fileversion", true},
        {"missing plan", {"export", "--plan", missing("fehlt.dat"), good}, 2, notLoaded(missing("fehlt.dat")), true},
        {"garbage plan", {"export", "--plan", badPlan, good}, 2, notLoaded(badPlan), true},
        {"unknown unit", {"export", "--einheit", "dB", good}, 1, "Unbekannte Einheit", true},
    });
    // The file's plan is not in the standard folder and no --plan says which:
    // the values go out without channels, and stderr says why once.
    const CliRun r = cli({"export", good, card.filePath(QStringLiteral("skmw0002.mwd"))});
    // A plan that cannot be found is not an error; the run still succeeds.
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    // Both files name the same plan, and the warning must appear once, not once per file.
    EXPECT_EQ(r.err.count(QStringLiteral("Test.dat")), 1) << r.err.toStdString();
    // The Rathaus row ends in "-" columns where channel fields would be, with decimal commas and
    // CRLF.
    EXPECT_TRUE(r.out.contains(QStringLiteral(";Rathaus;474,00;-30,0;dbµV;-;-\r\n"))) << r.out.toStdString();
}

TEST_F(CliFailures, KarteListe)
{
    QTemporaryDir empty;
    QTemporaryDir garbage;
    QFile order(garbage.filePath(QStringLiteral("startmmc.txt")));
    ASSERT_TRUE(order.open(QIODevice::WriteOnly));
    // Three 0x01 bytes as the order file, so the folder has an order that cannot be parsed.
    order.write(QByteArray(3, '\x01'));
    order.close();
    run({
        {"missing folder", {"karte", "liste", missing("karte")}, 2, "existiert nicht", true},
        {"no order on the card", {"karte", "liste", empty.path()}, 2, "Fehler", true},
        {"garbage order file", {"karte", "liste", garbage.path()}, 2,
         "Die Messdaten - Datei " + garbage.filePath(QStringLiteral("startmmc.txt")) + " konnte nicht geladen werden",
         true},
        {"two folders", {"karte", "liste", empty.path(), garbage.path()}, 1, "Genau einen Kartenordner", true},
    });
}

TEST_F(CliFailures, KarteSpeichern)
{
    order(card.path());
    QTemporaryDir disk;
    const QString target = disk.filePath(QStringLiteral("Messdaten"));
    // This first save puts both files in the target. The "refused overwrite" case then finds 2
    // existing files. Moving this call would change that case's result.
    ASSERT_EQ(cli({"karte", "speichern", card.path(), "--nach", target}).exit, 0);
    run({
        {"missing card", {"karte", "speichern", missing("karte"), "--nach", target}, 2, "existiert nicht", true},
        {"target under a file", {"karte", "speichern", card.path(), "--nach", underAFile("ziel")}, 3,
         "konnte nicht angelegt werden", true},
        {"refused overwrite", {"karte", "speichern", card.path(), "--nach", target}, 2,
         "2 vorhandene Dateien wurden nicht ersetzt; --ueberschreiben ersetzt sie.", true},
        {"a file not on the card", {"karte", "speichern", card.path(), "--nach", target, "--dateien", "skmw0007.mwd"},
         2, "skmw0007.mwd steht nicht im Auftrag", true},
        {"unknown name part", {"karte", "speichern", card.path(), "--nach", target, "--namen", "farbe"}, 1,
         "Unbekannter Namensteil farbe", true},
    });
}

TEST_F(CliFailures, KarteSpeichernOntoAFullOrLockedDisk)
{
    order(card.path());
    TmpfsCard full;
    MOUNT_OR_SKIP(full, "4k");
    // One file fits, the second does not.
    QFile filler(full.path() + QStringLiteral("/fueller"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    // The mount holds 4096 bytes; the 3072-byte filler leaves 1024 free, which the comment above
    // takes as room for one file only.
    const qint64 room = 4096 - 1024;
    filler.write(QByteArray(room > 0 ? room : 0, 'x'));
    filler.close();
    const CliRun r = cli({"karte", "speichern", card.path(), "--nach", full.path()});
    // A save that stops part way is a write failure (3), not an input error (2).
    EXPECT_EQ(r.exit, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Dateien konnten nicht auf der Festplatte gespeichert werden")))
        << r.err.toStdString();

    TmpfsCard locked;
    MOUNT_OR_SKIP(locked, "1m");
    QString why;
    // A second, empty mount made read-only; both files must be reported as not saved.
    ASSERT_TRUE(locked.remountReadOnly(&why)) << why.toStdString();
    run({{"locked disk", {"karte", "speichern", card.path(), "--nach", locked.path()}, 3,
          "kann nicht geschrieben werden (schreibgeschützt oder keine Berechtigung). 2 Dateien wurden nicht "
          "gespeichert.",
          true}});
}

TEST_F(CliFailures, KarteLoeschenUndDatum)
{
    order(card.path());
    run({
        {"delete: missing card", {"karte", "loeschen", missing("karte"), "--dateien", "skmw0001.mwd"}, 2,
         "existiert nicht", true},
        {"delete: a file not on the card", {"karte", "loeschen", card.path(), "--dateien", "skmw0009.mwd"}, 2,
         "skmw0009.mwd steht nicht im Auftrag", true},
        {"delete: no files named", {"karte", "loeschen", card.path()}, 1, "--dateien", true},
        {"date: missing card", {"karte", "datum", missing("karte"), "01.02.2025", "--alle"}, 2, "existiert nicht",
         true},
        {"date: no date", {"karte", "datum", card.path(), "1.2.25", "--alle"}, 2, "kein Datum der Form TT.MM.JJJJ",
         true},
        {"date: all and some", {"karte", "datum", card.path(), "01.02.2025", "--alle", "--dateien", "skmw0001.mwd"},
         1, "genau eines von --alle und --dateien", true},
    });
    // The refused deletes and date changes left the file set as the order wrote it. Only names are
    // compared, not contents.
    EXPECT_EQ(cardFiles(card.path()), QStringList({"skmw0001.mwd", "skmw0002.mwd", "startmmc.txt"}));
}

TEST_F(CliFailures, KarteLoeschenUndDatumOnALockedCard)
{
    TmpfsCard locked;
    MOUNT_OR_SKIP(locked, "1m");
    // The order must be written while the mount is still writable; only then can the commands
    // reach their write step and fail with exit 3.
    order(locked.path());
    QString why;
    ASSERT_TRUE(locked.remountReadOnly(&why)) << why.toStdString();
    run({
        {"delete on a locked card", {"karte", "loeschen", locked.path(), "--dateien", "skmw0001.mwd"}, 3, "Fehler",
         true},
        {"date on a locked card", {"karte", "datum", locked.path(), "01.02.2025", "--alle"}, 3, "Fehler", true},
    });
    // No file was removed from the read-only card.
    EXPECT_EQ(cardFiles(locked.path()), QStringList({"skmw0001.mwd", "skmw0002.mwd", "startmmc.txt"}));
}

TEST_F(CliFailures, Protokoll)
{
    order(card.path());
    const QString good = card.filePath(QStringLiteral("skmw0001.mwd"));
    // Row 0 holds a literal label and row 1 the point name variable, enough for a design
    // `protokoll` accepts.
    TStringAlignGrid grid(4, 3);
    grid.setCell(0, 1, QStringLiteral("Messpunkt"));
    grid.setCell(1, 1, ProtocolVariables::PointText(ProtocolVariables::Right, 0));
    // An empty plan name is stored in the design; the "missing plan" case names its plan with
    // `--plan`.
    folder.write(QStringLiteral("DesignProtokoll/Test.dpd"), TProtocolDesign::fromGrid(grid, QString()).toBytes());
    const QString design = folder.file(QStringLiteral("DesignProtokoll/Test.dpd"));
    // 300 bytes of 0x01 as a design file that cannot be parsed; the case expects its name on
    // stderr.
    folder.write(QStringLiteral("DesignProtokoll/kaputt.dpd"), QByteArray(300, '\x01'));
    const QString badDesign = folder.file(QStringLiteral("DesignProtokoll/kaputt.dpd"));
    QTemporaryDir disk;
    const QString out = disk.filePath(QStringLiteral("p.xls"));
    // Only the design, target and measurement file change between cases, and no `--plan` is given.
    const auto call = [](const QString &d, const QString &target, const QString &file) {
        return QStringList{"protokoll", "--design", d, "--aus", target, file};
    };
    run({
        {"missing design", call(missing("fehlt.dpd"), out, good), 2, "fehlt.dpd", true},
        {"garbage design", call(badDesign, out, good), 2, "kaputt.dpd", true},
        {"missing file", call(design, out, missing("fehlt.mwd")), 2, "fehlt.mwd", true},
        // The reader's message first, then the fill's.
        {"garbage file", call(design, out, garbageMeasFile()), 2,
         "ausgewertet werden!! --> Abbruch (" + garbageMeasFile() + ")\nFehler --> Abbruch", true},
        {"missing plan", {"protokoll", "--design", design, "--plan", missing("fehlt.dat"), "--aus", out, good}, 2,
         notLoaded(missing("fehlt.dat")), true},
        {"target under a file", call(design, underAFile("p.xls"), good), 3,
         "Datei " + underAFile("p.xls") + " konnte nicht angelegt werden", true},
    });
    // Every refusal left the valid target `p.xls` uncreated.
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(CliFailures, ProtokollOntoAFullDisk)
{
    order(card.path());
    TStringAlignGrid grid(4, 3);
    // A minimal design: just the point name variable in row 1.
    grid.setCell(1, 1, ProtocolVariables::PointText(ProtocolVariables::Right, 0));
    folder.write(QStringLiteral("DesignProtokoll/Test.dpd"), TProtocolDesign::fromGrid(grid, QString()).toBytes());
    TmpfsCard full;
    MOUNT_OR_SKIP(full, "4k");
    QFile filler(full.path() + QStringLiteral("/fueller"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    // 4096 bytes on a 4k mount leave no room for the protocol file.
    filler.write(QByteArray(4096, 'x'));
    filler.close();
    const QString target = full.path() + QStringLiteral("/p.xls");
    run({{"full disk",
          {"protokoll", "--design", folder.file(QStringLiteral("DesignProtokoll/Test.dpd")), "--aus", target,
           card.filePath(QStringLiteral("skmw0001.mwd"))},
          3,
          "Datei " + target + " konnte nicht angelegt werden",
          true}});
    // A failed write leaves no partial `p.xls` behind.
    EXPECT_FALSE(QFile::exists(target));
}
