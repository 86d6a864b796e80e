// The command line program run as a user runs it: the real binary over files
// made by the test.
#include "common/GridTextFile.h"
#include "download/core/StoreFileName.h"
#include "common/TStringAlignGrid.h"
#include "common/TextGrid.h"
#include "orders/core/MeasCodes.h"
#include "protocols/core/ProtocolFill.h"
#include "protocols/core/ProtocolVariables.h"
#include "protocols/core/TProtocolDesign.h"
#include "protocols/core/XLSfile.h"
#include "orders/core/TMeasFile.h"
#include "orders/core/Unit_MakeFileForMMC.h"
#include "support/BigMeasFile.h"
#include "support/CliRun.h"
#include "support/OpenGate.h"
#include "support/ProcessPeak.h"
#include "support/Sanitizers.h"
#include "support/TestCard.h"
#include "support/TestFolder.h"

#include <QDate>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

TEST_F(CliFixture, ScanOrderThenInfoOfAMeasuredFile)
{
    // The fixture's scan order; other tests show that it carries the date 09.12.2024, a raster of
    // 2 and --ersetzen.
    const CliRun order = cli(scanOrder(card.path()));
    ASSERT_EQ(order.exit, 0) << order.err.toStdString();
    // Two points give two measurement files and an order file.
    EXPECT_EQ(cardFiles(card.path()), QStringList({"skmw0001.mwd", "skmw0002.mwd", "startmmc.txt"}));
    // stdout names each file written by its full path, one per line.
    EXPECT_TRUE(order.out.contains(card.path() + "/skmw0001.mwd\n")) << order.out.toStdString();

    // The meter measures: levels filled in, the measured bit set.
    const QString path = card.filePath(QStringLiteral("skmw0001.mwd"));
    TMeasFile file;
    // Plays the meter: reads the file the order wrote so its values can be filled in.
    ASSERT_EQ(MFFM::ReadWholeMeasFile(path, file), MFFM::ReadResult::Ok);
    // 470 to 478 MHz in steps of 2 gives five values.
    ASSERT_EQ(file.values.size(), 5); // 470, 472, ..., 478
    for (int i = 0; i < file.values.size(); ++i) {
        // Levels 600 to 604, one per value, so the file holds something that looks measured.
        file.values[i].level = quint16(600 + i);
    }
    // The measured bit is what makes info print "Gemessen: ja" for this file.
    file.header.setStatusBits(MeasCodes::kMeasuredBit);
    // Writes the header and values back in card format, so info reads the same layout the order
    // wrote.
    ASSERT_TRUE(MFFM::WriteCardMeasFile(path, file.header, file.values).ok());

    // info prints one "Name: value" line per field, with frequencies in MHz using a decimal comma.
    const CliRun info = cli({"info", path});
    ASSERT_EQ(info.exit, 0) << info.err.toStdString();
    for (const char *line : {"Messpunkt: Rathaus\n", "Ort: Köln-Süd\n", "Datum: 09.12.2024\n",
                             "Kanaleinteilung: Test.dat\n", "Gerät: LVX\n", "Pegeleinheit gespeichert: dbµV\n",
                             "Messart: 2\n", "Erste Frequenz (MHz): 470,00\n", "Letzte Frequenz (MHz): 478,00\n",
                             "Raster (MHz): 2,00\n", "Anzahl Werte: 5\n", "Gemessen: ja\n"}) {
        EXPECT_TRUE(info.out.contains(QString::fromUtf8(line))) << line << info.out.toStdString();
    }

    // With --json and two files, the output is one array with one object per file, in the order
    // the files were given.
    const CliRun json = cli({"info", "--json", path, card.filePath(QStringLiteral("skmw0002.mwd"))});
    ASSERT_EQ(json.exit, 0) << json.err.toStdString();
    const QJsonArray files = QJsonDocument::fromJson(json.out.toUtf8()).array();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].toObject()["messpunkt"].toString(), QStringLiteral("Rathaus"));
    // Only the first file had its measured bit set.
    EXPECT_EQ(files[0].toObject()["gemessen"].toBool(), true);
    EXPECT_EQ(files[1].toObject()["messpunkt"].toString(), QStringLiteral("Schule"));
    EXPECT_EQ(files[1].toObject()["gemessen"].toBool(), false);
    // The file that was never measured still reports its five announced values.
    EXPECT_EQ(files[1].toObject()["anzahl_werte"].toInt(), 5);
    // Frequencies are JSON numbers, as in the export.
    for (const char *key : {"erste_frequenz_mhz", "letzte_frequenz_mhz", "raster_mhz"}) {
        // isDouble means the frequencies are JSON numbers, not texts carrying a decimal comma.
        EXPECT_TRUE(files[0].toObject()[key].isDouble()) << key << json.out.toStdString();
    }
    EXPECT_DOUBLE_EQ(files[0].toObject()["erste_frequenz_mhz"].toDouble(), 470.0);
    EXPECT_DOUBLE_EQ(files[0].toObject()["raster_mhz"].toDouble(), 2.0);
}

// The carriers alone order every channel of the plan, as "Alle" on the page.
TEST_F(CliFixture, CarriersAloneOrderEveryChannelOfThePlan)
{
    // --traeger with no --kanalliste, --frequenzliste or --scan, and one point, so a single file
    // is written.
    const CliRun r = cli({"auftrag", "--punkte", points(), "--punkt", "Rathaus", "--plan", plan(), "--traeger",
                          "bild,ton1", "--karte", card.path(), "--ersetzen"});
    ASSERT_EQ(r.exit, 0) << r.err.toStdString();
    TMeasFile file;
    ASSERT_EQ(MFFM::ReadWholeMeasFile(card.filePath(QStringLiteral("skmw0001.mwd")), file),
              MFFM::ReadResult::Ok);
    QVector<int> codes;
    // std::as_const keeps the loop from detaching the QVector.
    for (const TMeasValue &v : std::as_const(file.values)) {
        codes << v.frequency;
    }
    // E3: picture carrier 55,25 and sound carrier 60,75; K21 (digital): its centre 474,00.
    EXPECT_EQ(codes, (QVector<int>{1105, 1215, 9480}));
    // The header keeps the plan's file name without its folder.
    EXPECT_EQ(file.header.shownText(TMeasHeader::Text::PlanName), QStringLiteral("Test.dat"));

    const CliRun help = cli({"auftrag", "--help"});
    // simplified() joins the help's wrapped lines, so the phrase is found even if it is broken
    // across a line.
    EXPECT_TRUE(help.out.simplified().contains(QStringLiteral("allein für alle Kanäle"))) << help.out.toStdString();
}

// A text longer than its field on the card is written as the card holds it
// and said on the error output before; the order still succeeds.
TEST_F(CliFixture, CutTextsAreSaidAndWrittenAsTheCardHoldsThem)
{
    // The point's texts are written as single Latin-1 bytes; the expected message shows them as
    // "Böhm".
    folder.write(QStringLiteral("Messpunktverwaltung/punkte.mv1"),
                 "Index*Messpunkt - Name********\r\n1*B\xF6hm*Lindenweg*4*3. OG links*79098*Freiburg**Anja*Gro\xDF\r\n");
    // The order must still succeed with exit code 0.
    const CliRun r = cli(scanOrder(card.path()));
    ASSERT_EQ(r.exit, 0) << r.err.toStdString();
    // The flat number field holds 5 characters on the card: "3. OG links" has 11 and is cut to "3.
    // OG". The note names the point, the field and its size.
    EXPECT_TRUE(r.err.contains(QStringLiteral(
        "Hinweis: Messpunkt \"Böhm\", Wohnungsnr. (5 Zeichen auf der Karte): \"3. OG links\" wird zu \"3. OG\"")))
        << r.err.toStdString();
    const auto header = MFFM::readMeasHeader(card.filePath(QStringLiteral("skmw0001.mwd")));
    ASSERT_TRUE(header.ok());
    // The header holds the shortened text, exactly as the message announced.
    EXPECT_EQ(header->shownText(TMeasHeader::Text::FlatNo), QStringLiteral("3. OG"));
}

TEST_F(CliFixture, AppendAndReplaceAnEarlierOrder)
{
    // The first order leaves two measurement files and the order file.
    ASSERT_EQ(cli(scanOrder(card.path())).exit, 0);
    // Appending adds two more measurement files, so the card holds 2 + 2 + 1 = 5 files.
    ASSERT_EQ(cli(scanOrder(card.path(), "--anhaengen")).exit, 0);
    EXPECT_EQ(cardFiles(card.path()).size(), 5);
    auto order = MFFM::readOrderFile(card.filePath(QStringLiteral("startmmc.txt")));
    ASSERT_TRUE(order.ok());
    // After appending, the order file lists all four measurement files.
    EXPECT_EQ(order->header.count(), 4);

    // Replacing removes the earlier files, and the numbering starts again at 0001.
    ASSERT_EQ(cli(scanOrder(card.path(), "--ersetzen")).exit, 0);
    EXPECT_EQ(cardFiles(card.path()), QStringList({"skmw0001.mwd", "skmw0002.mwd", "startmmc.txt"}));
}

TEST_F(CliFixture, ExitCodes)
{
    // An empty folder: the missing file and the missing card folder below are named inside it and
    // never created.
    QTemporaryDir empty;
    const QString missingFile = empty.filePath(QStringLiteral("fehlt.mwd"));
    QStringList onlyTurm = scanOrder(card.path());
    // A point name that is not in the points file; the order is refused with exit code 2.
    onlyTurm << "--punkt" << "Turm";
    QStringList badRaster = scanOrder(card.path());
    // Replaces the first argument that equals "2", taken here as the raster, with a raster the
    // order refuses.
    badRaster[badRaster.indexOf("2")] = "0,03";
    QStringList noMode = scanOrder(card.path());
    // Without --ersetzen or --anhaengen the call is refused with exit code 1 and a message naming
    // --ersetzen.
    noMode.removeAll("--ersetzen");
    // Exit code 1 marks a call that is wrong in itself, 2 an input that fails when checked or
    // read, and 0 the help. An empty err string matches any stderr.
    const struct { QStringList args; int exit; const char *err; } cases[] = {
        {{}, 1, ""},
        {{"unbekannt"}, 1, "Unbekannter Befehl"},
        {{"info"}, 1, "keine Messwertdatei"},
        {{"info", "--gibtsnicht", missingFile}, 1, "gibtsnicht"},
        {{"info", missingFile}, 2, "konnte nicht"},
        {{"auftrag", "--punkte", points()}, 1, "--karte"},
        {noMode, 1, "--ersetzen"},
        {onlyTurm, 2, "Der Messpunkt Turm steht nicht in der Liste"},
        {badRaster, 2, "Fehler bei der Scan - Raster - Frequenz"},
        {{"auftrag", "--punkte", points(), "--plan", plan(), "--scan", "470", "478", "x", "--karte", card.path(),
          "--ersetzen"}, 2, "keine Zahl"},
        {{"auftrag", "--punkte", points(), "--plan", plan(), "--scan", "470", "478", "2", "--karte",
          empty.filePath("nicht-da"), "--ersetzen"}, 2, "existiert nicht"},
        {{"info", "--help"}, 0, ""},
        // One date check for every command: no 31st of February.
        {[&] {
             // A copy of the scan order with only its date replaced.
             QStringList a = scanOrder(card.path());
             a[a.indexOf("09.12.2024")] = "31.02.2024";
             return a;
         }(),
         2, "31.02.2024 ist kein Datum der Form TT.MM.JJJJ"},
        {[&] {
             QStringList a = scanOrder(card.path());
             // A one-digit day does not match TT.MM.JJJJ, even though the day exists.
             a[a.indexOf("09.12.2024")] = "9.12.2024";
             return a;
         }(),
         2, "kein Datum"},
        {{"karte", "datum", card.path(), "31.02.2024", "--alle"}, 2, "31.02.2024 ist kein Datum der Form TT.MM.JJJJ"},
    };
    for (const auto &c : cases) {
        // Each case is a separate run of the real binary on the same card folder.
        const CliRun r = cli(c.args);
        // On failure, prints the whole call and stderr.
        EXPECT_EQ(r.exit, c.exit) << c.args.join(' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.err))) << c.args.join(' ').toStdString() << "\n"
                                                              << r.err.toStdString();
    }
    // Even the calls that got past the parse and failed later left the card empty.
    EXPECT_TRUE(cardFiles(card.path()).isEmpty()); // no refused order touched the card
}

TEST_F(CliFixture, AFullCardGivesThreeAndListsOnlyWholeFiles)
{
    // Mounting a tmpfs needs root, so the test is skipped for other users.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "mounting a tmpfs as a full card needs root";
    }
    // Converts the path to the local 8-bit encoding for mount and umount2.
    const QByteArray where = QFile::encodeName(card.path());
    // A 64k tmpfs over the card folder serves as a nearly full card.
    if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "mount -t tmpfs refused: " << std::strerror(errno);
    }
    // A total scan of every 50 kHz step: far more than 64 KB per file.
    const CliRun r = cli({"auftrag", "--punkte", points(), "--plan", plan(), "--scan", "4", "2150", "0,05", "--karte",
                       card.path(), "--ersetzen"});
    // Both the listing and the order file are read before unmounting, because afterwards the
    // folder no longer shows the tmpfs.
    const QStringList left = cardFiles(card.path());
    const auto order = MFFM::readOrderFile(card.filePath(QStringLiteral("startmmc.txt")));
    // MNT_DETACH unmounts even if something still holds the mount.
    EXPECT_EQ(::umount2(where.constData(), MNT_DETACH), 0);
    // Exit code 3 for a full card.
    EXPECT_EQ(r.exit, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("MMC - Karte voll")) << r.err.toStdString();
    // No file is named on stdout, because none was written whole.
    EXPECT_TRUE(r.out.isEmpty());
    // No file of the order fits: the order file lists none and none is left half-written.
    EXPECT_EQ(left, QStringList({"startmmc.txt"}));
    ASSERT_TRUE(order.ok());
    // The order file on the card lists no measurement file.
    EXPECT_EQ(order->header.count(), 0);
}

// A card pulled while `karte speichern` runs: stdout names the files stored
// before, stderr says once that the card cannot be reached. The card is a
// tmpfs whose 16th file is a pipe: the store waits on it, and the test pulls
// the card exactly then.
TEST_F(CliFixture, ACardPulledWhileStoringNamesWhatWasStored)
{
    // Mounting the tmpfs needs root, so the test is skipped for other users.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "mounting a tmpfs as a card needs root";
    }
    const QByteArray where = QFile::encodeName(card.path());
    // 4 MB of tmpfs is room enough for the 40 measurement files.
    if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=4m") != 0) {
        GTEST_SKIP() << "mount -t tmpfs refused: " << std::strerror(errno);
    }
    // 40 files are on the card, and the 16th is where the card is pulled.
    const int n = 40;
    const int pulledAt = 16;
    // TestCard is given the card folder with a trailing slash.
    TestCard meter(card.path() + QLatin1Char('/'));
    meter.fill(n);
    // The store is held at its opening of the sixteenth file (the listing
    // opened it once before), the card pulled, and that open refused as a
    // pulled card refuses it.
    OpenGate gate(meter.path(pulledAt));
    // Without open permission events there is nothing to hold the store at. The mount is released
    // before skipping, so the folder is not left mounted.
    if (!gate.ok()) {
        ::umount2(where.constData(), MNT_DETACH);
        GTEST_SKIP() << "the kernel offers no open permission events: " << std::strerror(errno);
    }

    QTemporaryDir disk;
    // A folder that does not exist yet, under a temporary folder, as the store's target.
    const QString target = disk.filePath(QStringLiteral("Messdaten"));
    QProcess p;
    // Started without waiting, so the test can act while the store runs.
    p.start(QStringLiteral(LVX_CLI_EXE), {"karte", "speichern", card.path(), "--nach", target});
    // Waits, for up to 30 s, for the second open of the 16th file.
    EXPECT_TRUE(gate.holdOpen(2, 30000));
    // Pulls the card while the store is held at that open.
    EXPECT_EQ(::umount2(where.constData(), MNT_DETACH), 0);
    // Refuses the held open, so the store sees it fail as it would on a card that is gone.
    gate.answer(false);
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());

    StoreFileName::Items items{};
    // Point name and measurement date: the same name parts the store writes by default here.
    items[StoreFileName::MeasPointName] = items[StoreFileName::MeasDate] = true;
    QString expected;
    // Files 1 to 15 were stored before the card was pulled.
    for (int i = 1; i < pulledAt; ++i) {
        expected += StoreFileName::MakeStoreFileName(target, TestCard::header(QStringLiteral("Punkt %1").arg(i)), items)
                    + "\n";
        // TestCard's headers carry the date 15.03.2004, which ends up in each stored name.
        EXPECT_TRUE(QFile::exists(target + QStringLiteral("/Punkt %1_15.03.2004.mwd").arg(i))) << i;
    }
    // Exit code 2 for a card that cannot be reached.
    EXPECT_EQ(p.exitCode(), 2);
    // stdout names exactly the 15 files stored before the pull.
    EXPECT_EQ(out, expected);
    // stderr holds this single line and nothing else, so the error is said once.
    EXPECT_EQ(err, QStringLiteral("Fehler: Es ist kein Zugriff auf die MMC-Card möglich !\n"));
}

TEST_F(CliFixture, ExportAsCsvAndJson)
{
    ASSERT_EQ(cli(scanOrder(card.path())).exit, 0);
    const QString path = card.filePath(QStringLiteral("skmw0001.mwd"));
    TMeasFile file;
    ASSERT_EQ(MFFM::ReadWholeMeasFile(path, file), MFFM::ReadResult::Ok);
    ASSERT_EQ(file.values.size(), 5);
    // 470 .. 478 MHz in K21 (offset -30 dB); 474 is its centre. 323 with -48 is exactly 27,5.
    const quint16 levels[] = {700, 655, 323, 0, 612};
    for (int i = 0; i < 5; ++i) {
        file.values[i].level = levels[i];
    }
    // Only the third value, at 474 MHz, gets its own level offset.
    file.values[2].levelOffset = -48;
    // Sets the measured bit on the header.
    file.header.setStatusBits(MeasCodes::kMeasuredBit);
    ASSERT_TRUE(MFFM::WriteCardMeasFile(path, file.header, file.values).ok());

    // With --plan, each row also names its channel and whether it is a carrier.
    const CliRun csv = cli({"export", "--plan", plan(), path});
    ASSERT_EQ(csv.exit, 0) << csv.err.toStdString();
    // A UTF-8 byte order mark, ';' between fields, a decimal comma and CRLF line ends. Only
    // 474,00, K21's centre, is marked as the centre frequency.
    const QString expected = QString::fromUtf8("\xEF\xBB\xBF") + "Datei;Messpunkt;Frequenz (MHz);Pegel;Einheit;Kanal;Träger\r\n"
                             + path + ";Rathaus;470,00;40,0;dbµV;K21;-\r\n"
                             + path + ";Rathaus;472,00;35,5;dbµV;K21;-\r\n"
                             + path + ";Rathaus;474,00;27,5;dbµV;K21;Mittenfrequenz\r\n"
                             + path + ";Rathaus;476,00;-30,0;dbµV;K21;-\r\n"
                             + path + ";Rathaus;478,00;31,2;dbµV;K21;-\r\n";
    EXPECT_EQ(csv.out, expected);

    // --dezimalpunkt switches to ',' between fields and '.' in numbers. In dBmV the level is 60
    // lower: 27,5 dBµV becomes -32.5.
    const CliRun dot = cli({"export", "--dezimalpunkt", "--einheit", "dbmV", "--plan", plan(), path});
    ASSERT_EQ(dot.exit, 0) << dot.err.toStdString();
    EXPECT_TRUE(dot.out.contains(path + ",Rathaus,474.00,-32.5,dbmV,K21,Mittenfrequenz\r\n")) << dot.out.toStdString();

    // Without the plan the channels are "-"; JSON numbers use the point.
    const CliRun json = cli({"export", "--format", "json", path});
    ASSERT_EQ(json.exit, 0) << json.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(json.out.toUtf8()).array();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_DOUBLE_EQ(rows[2].toObject()["pegel"].toDouble(), 27.5);
    EXPECT_DOUBLE_EQ(rows[2].toObject()["frequenz_mhz"].toDouble(), 474.0);
    EXPECT_EQ(rows[2].toObject()["kanal"].toString(), QStringLiteral("-"));

    // A unit the file's levels cannot be given in: refused before any output.
    const CliRun refused = cli({"export", "--einheit", "dbµV/m", path});
    EXPECT_EQ(refused.exit, 2);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_TRUE(refused.err.contains("lassen sich nicht in dbµV/m angeben")) << refused.err.toStdString();

    // What a German spreadsheet reads from the CSV: numbers, not texts.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // Without LibreOffice the spreadsheet part is skipped; everything above has already been
    // checked.
    if (soffice.isEmpty()) {
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the CSV was not opened by a spreadsheet";
    }
    QTemporaryDir work;
    QFile out(work.filePath(QStringLiteral("werte.csv")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The CSV output is written as UTF-8, byte order mark included.
    out.write(csv.out.toUtf8());
    out.close();
    QProcess office;
    office.setWorkingDirectory(work.path());
    // Runs headless with its own user profile inside the work folder and converts the CSV, read
    // with the given import filter options, to a flat ODS file.
    office.start(soffice, {"--headless", "-env:UserInstallation=file://" + work.path() + "/profil",
                           "--infilter=CSV:59,34,76,1,,1031", "--convert-to", "fods", "--outdir", work.path(),
                           out.fileName()});
    // Allows up to 120 s for the conversion.
    ASSERT_TRUE(office.waitForFinished(120000));
    QFile fods(work.filePath(QStringLiteral("werte.fods")));
    // On failure, prints LibreOffice's stderr.
    ASSERT_TRUE(fods.open(QIODevice::ReadOnly)) << office.readAllStandardError().toStdString();
    const QByteArray sheet = fods.readAll();
    // An office:value attribute marks a numeric cell. Negative values and fractions must arrive as
    // numbers too.
    for (const char *value : {"office:value=\"474\"", "office:value=\"27.5\"", "office:value=\"-30\"",
                              "office:value=\"31.2\""}) {
        EXPECT_TRUE(sheet.contains(value)) << value;
    }
}

// A file cut short: its values are exported and it is named once on stderr.
// A file whose value count is inflated far beyond what it holds: the export
// holds a piece at a time, so its memory does not grow with the file.
TEST_F(CliFixture, ExportOfFilesCutShortOrOfAnyLength)
{
    ASSERT_EQ(cli(scanOrder(card.path())).exit, 0);
    const QString path = card.filePath(QStringLiteral("skmw0001.mwd"));
    {
        QFile f(path);
        // Cuts the file to its header, two whole values and 5 bytes of a third.
        ASSERT_TRUE(f.resize(TMeasHeader::Size + 2 * TMeasValue::Size + 5));
    }
    // The cut file and a whole one are exported together.
    const CliRun cut = cli({"export", "--plan", plan(), path, card.filePath(QStringLiteral("skmw0002.mwd"))});
    ASSERT_EQ(cut.exit, 0) << cut.err.toStdString();
    // One header line, the 2 values left in the cut file and the 5 values of the whole file: 8
    // CRLF line ends.
    EXPECT_EQ(cut.out.count(QStringLiteral("\r\n")), 1 + 2 + 5) << cut.out.toStdString();
    // The second value, at 472 MHz, is exported; the third, at 474 MHz, is cut and missing.
    EXPECT_TRUE(cut.out.contains(path + ";Rathaus;472,00;")) << cut.out.toStdString();
    EXPECT_FALSE(cut.out.contains(path + ";Rathaus;474,00;"));
    // The note names the file and the 2 values found out of the 5 it announces.
    const QString note = QStringLiteral("Hinweis: Die Messwertdatei ") + path
                         + QStringLiteral(" enthält nur 2 von 5 angekündigten Messwerten; verwendet werden die vorhandenen.");
    EXPECT_EQ(cut.err.count(note), 1) << cut.err.toStdString();
    // The note comes exactly once, and the whole file gives no note of its own.
    EXPECT_EQ(cut.err.count(QStringLiteral("Hinweis")), 1) << cut.err.toStdString();

    // Memory figures are not compared under AddressSanitizer.
    if (kAddressSanitizer) {
        GTEST_SKIP() << kNoMemoryFiguresUnderAsan;
    }
    // 1 MB and 24 MB of values, each file announcing 100 million of them.
    const auto big = [&](const QString &name, int megabytes) {
        const QString file = folder.file(QStringLiteral("Messdaten/") + name);
        EXPECT_TRUE(writeBigMeasFile(file, megabytes, QStringLiteral("Test.dat")));
        return file;
    };
    // Peak memory in KB of an export of the 1 MB file.
    const long small = processPeakKb(QStringLiteral(LVX_CLI_EXE), {"export", "--plan", plan(), big("klein.mwd", 1)});
    const long large = processPeakKb(QStringLiteral(LVX_CLI_EXE), {"export", "--plan", plan(), big("gross.mwd", 24)});
    // A peak of 0 would mean nothing was measured.
    ASSERT_GT(small, 0);
    ASSERT_GT(large, 0);
    // 23 MB more data must raise the peak by less than 16 MB, so the export does not hold the
    // whole file in memory.
    EXPECT_LT(large, small + 16 * 1024) << small << " KB for 1 MB, " << large << " KB for 24 MB";
}

TEST_F(CliFixture, ProtocolFilledAsTheCoreFillsIt)
{
    ASSERT_EQ(cli(scanOrder(card.path())).exit, 0);
    const QStringList files = {card.filePath(QStringLiteral("skmw0001.mwd")), card.filePath(QStringLiteral("skmw0002.mwd"))};

    // A design naming the test plan: the point names running right, K21's centre level.
    TStringAlignGrid designGrid(6, 4);
    designGrid.setCell(0, 1, QStringLiteral("Messpunkt"));
    designGrid.setCell(1, 1, ProtocolVariables::PointText(ProtocolVariables::Right, 0));
    designGrid.setCell(0, 2, QStringLiteral("K21"));
    designGrid.setCell(1, 2, ProtocolVariables::ChannelText(ProtocolVariables::Right, 1, 0));
    const QString designPath = folder.file(QStringLiteral("DesignProtokoll/Test.dpd"));
    // The design names Test.dat as its plan.
    folder.write(QStringLiteral("DesignProtokoll/Test.dpd"),
                 TProtocolDesign::fromGrid(designGrid, QStringLiteral("Test.dat")).toBytes());

    // What the core gives for the same inputs.
    TStringAlignGrid expectedGrid;
    // The core reads the design back from the bytes just written, exactly as the command line
    // reads it.
    TProtocolDesign design = *TProtocolDesign::fromBytes(folder.read(QStringLiteral("DesignProtokoll/Test.dpd")));
    TextGrid planGrid(12, 1);
    // The core is given the plan loaded as a text grid.
    ASSERT_TRUE(GridTextFile::load(plan(), planGrid));
    QString planLabel = plan();
    // The core's fill is given the same files, program folder and plan, with the fixed pitch size.
    ASSERT_TRUE(ProtocolFill::FillProtocol(design, files, folder.path(), expectedGrid, planGrid, planLabel,
                                           ProtocolFill::FixedPitchSize));
    TXLSfile xls;
    const QString expectedPath = folder.file(QStringLiteral("Messdaten/erwartet.xls"));
    // The core's grid is written as .xls, to be compared below.
    ASSERT_TRUE(WriteGridAsXls(expectedGrid.text(), expectedPath, xls));
    // The second point's name fills the cell to the right, as PointText Right asks.
    EXPECT_EQ(expectedGrid.cell(2, 1).trimmed(), QStringLiteral("Schule"));

    // The plan is not in the command line's plan folder: --plan answers.
    const QString out = folder.file(QStringLiteral("Messdaten/protokoll"));
    // --plan names the plan file directly, because it is not in the plan folder the command line
    // uses.
    const CliRun r = cli({"protokoll", "--design", designPath, "--plan", plan(), "--aus", out, files[0], files[1]});
    ASSERT_EQ(r.exit, 0) << r.err.toStdString();
    // A name given without an extension gets .xls, and stdout prints the full path.
    EXPECT_EQ(r.out, out + ".xls\n");
    // The command line's file is byte for byte the core's.
    EXPECT_EQ(folder.read(QStringLiteral("Messdaten/protokoll.xls")), folder.read(QStringLiteral("Messdaten/erwartet.xls")));

    // A .pdf target is refused with exit code 1. A missing design, a missing plan or a missing
    // file gives 2. An output folder that does not exist gives 3.
    const struct { QStringList args; int exit; QString err; } cases[] = {
        {{"protokoll", "--design", designPath, "--plan", plan(), "--aus", out + ".pdf", files[0]}, 1, ".xls"},
        {{"protokoll", "--design", folder.file("fehlt.dpd"), "--plan", plan(), "--aus", out, files[0]}, 2, "fehlt.dpd"},
        {{"protokoll", "--design", designPath, "--aus", out, files[0]}, 2, "--plan angeben"},
        {{"protokoll", "--design", designPath, "--plan", plan(), "--aus", out, folder.file("fehlt.mwd")}, 2, "fehlt.mwd"},
        {{"protokoll", "--design", designPath, "--plan", plan(), "--aus", folder.file("fehlt/p.xls"), files[0]},
         3,
         "Datei " + folder.file("fehlt/p.xls") + " konnte nicht angelegt werden"},
    };
    for (const auto &c : cases) {
        // Each case is a separate run of the real binary.
        const CliRun run = cli(c.args);
        // On failure, prints the whole call and stderr.
        EXPECT_EQ(run.exit, c.exit) << c.args.join(' ').toStdString() << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.err)) << run.err.toStdString();
    }
}

TEST_F(CliFixture, CardListStoreDateAndDelete)
{
    ASSERT_EQ(cli(scanOrder(card.path())).exit, 0);
    // Lists the card's files.
    const CliRun listed = cli({"karte", "liste", card.path()});
    ASSERT_EQ(listed.exit, 0) << listed.err.toStdString();
    // One tab-separated line per file: its number, its name, "offen" for a file not yet measured,
    // and the point name.
    EXPECT_EQ(listed.out, QStringLiteral("1\tskmw0001.mwd\toffen\tRathaus\n2\tskmw0002.mwd\toffen\tSchule\n"));

    // Stored under the names the download page gives them.
    QTemporaryDir disk;
    const QString target = disk.filePath(QStringLiteral("Messdaten"));
    // --namen takes the name parts as a comma-separated list.
    const CliRun stored = cli({"karte", "speichern", card.path(), "--nach", target, "--namen", "messpunktnamen,messdatum"});
    ASSERT_EQ(stored.exit, 0) << stored.err.toStdString();
    StoreFileName::Items items{};
    items[StoreFileName::MeasPointName] = items[StoreFileName::MeasDate] = true;
    QString expected;
    for (const char *name : {"skmw0001.mwd", "skmw0002.mwd"}) {
        const QString path = card.filePath(QLatin1String(name));
        // Each expected line is the name the download page's rule gives for that file's header.
        expected += StoreFileName::MakeStoreFileName(target, *MFFM::readMeasHeader(path), items) + "\n";
    }
    // stdout lists the stored files, one per line, in the card's order.
    EXPECT_EQ(stored.out, expected);
    EXPECT_TRUE(QFile::exists(target + "/Rathaus_09.12.2024.mwd"));

    // A second store would replace files: only with --ueberschreiben. What
    // it did write is listed, what it kept is not, and nothing calls the
    // run a success.
    ASSERT_TRUE(QFile::remove(target + "/Schule_09.12.2024.mwd"));
    const CliRun kept = cli({"karte", "speichern", card.path(), "--nach", target});
    // Exit code 2 whenever an existing file was kept.
    EXPECT_EQ(kept.exit, 2);
    // Only the file actually written is listed.
    EXPECT_EQ(kept.out, target + "/Schule_09.12.2024.mwd\n");
    EXPECT_FALSE(kept.err.contains("erfolgreich")) << kept.err.toStdString();
    // stderr ends with the count of files kept and names --ueberschreiben.
    EXPECT_TRUE(kept.err.endsWith("Fehler: 1 vorhandene Datei wurde nicht ersetzt; --ueberschreiben ersetzt sie.\n"))
        << kept.err.toStdString();
    // With --ueberschreiben both files are written again and both are listed.
    const CliRun replaced = cli({"karte", "speichern", card.path(), "--nach", target, "--ueberschreiben"});
    EXPECT_EQ(replaced.exit, 0);
    EXPECT_EQ(replaced.out, expected);

    // The file name is given in capitals and still matches skmw0002.mwd on the card.
    const CliRun dated = cli({"karte", "datum", card.path(), "01.02.2025", "--dateien", "SKMW0002.MWD"});
    ASSERT_EQ(dated.exit, 0) << dated.err.toStdString();
    EXPECT_EQ(MFFM::readMeasHeader(card.filePath("skmw0002.mwd"))->text(TMeasHeader::Text::Date), "01.02.2025");
    // The other file keeps its date.
    EXPECT_EQ(MFFM::readMeasHeader(card.filePath("skmw0001.mwd"))->text(TMeasHeader::Text::Date), "09.12.2024");
    // "1.2.25" is not of the form TT.MM.JJJJ, so the call gives exit code 2.
    EXPECT_EQ(cli({"karte", "datum", card.path(), "1.2.25", "--alle"}).exit, 2);
    // Deleting a file that is not on the card gives exit code 2.
    EXPECT_EQ(cli({"karte", "loeschen", card.path(), "--dateien", "skmw0009.mwd"}).exit, 2);

    // Deletes skmw0001.mwd from the card.
    const CliRun deleted = cli({"karte", "loeschen", card.path(), "--dateien", "skmw0001.mwd"});
    ASSERT_EQ(deleted.exit, 0) << deleted.err.toStdString();
    EXPECT_EQ(cardFiles(card.path()), QStringList({"skmw0002.mwd", "startmmc.txt"}));
    // The list then numbers the remaining file as 1.
    EXPECT_EQ(cli({"karte", "liste", card.path()}).out, QStringLiteral("1\tskmw0002.mwd\toffen\tSchule\n"));
}

// Whatever sits where a measurement file is expected, every command that
// reads one ends by itself with a message and stays small: a link to
// /dev/zero (a device, never read) and a 64 MB file announcing four billion
// values (what it holds is read, and said to be fewer).
TEST_F(CliFixture, MemoryStaysBoundedWhateverTheInput)
{
    // Memory figures are not compared under AddressSanitizer.
    if (kAddressSanitizer) {
        GTEST_SKIP() << kNoMemoryFiguresUnderAsan;
    }
    const QString zeroFolder = folder.file(QStringLiteral("Messdaten/Null"));
    const QString bigFolder = folder.file(QStringLiteral("Messdaten/Gross"));
    // Each bad file sits in its own folder, so archiv aufnehmen, which takes folders, meets only
    // that one file.
    QDir().mkpath(zeroFolder);
    QDir().mkpath(bigFolder);
    const QString zero = zeroFolder + QStringLiteral("/null.mwd");
    // A link named like a measurement file that points at a device.
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(zero).constData()), 0);
    const QString big = bigFolder + QStringLiteral("/gross.mwd");
    // A 64 MB file for the Test.dat plan.
    ASSERT_TRUE(writeBigMeasFile(big, 64, QStringLiteral("Test.dat")));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(TMeasHeader::OffValueCount));
        // The four count bytes set to 0xFF announce far more values than 64 MB holds.
        ASSERT_EQ(f.write(QByteArray(4, char(0xFF))), 4); // 4 294 967 295 values
    }
    const QString db = folder.file(QStringLiteral("archiv.sqlite"));
    // readable tells whether the command should use some of the file, or refuse it as unopenable.
    struct Case { QStringList args; bool readable; };
    const Case cases[] = {
        {{"info", zero}, false},
        {{"pruefen", zero}, false},
        {{"export", zero}, false},
        {{"archiv", "aufnehmen", zeroFolder, "--db", db}, false},
        {{"info", big}, true},
        {{"pruefen", big}, true},
        {{"export", "--plan", plan(), big}, true},
        {{"archiv", "aufnehmen", bigFolder, "--db", db}, true},
    };
    // Each command runs against each bad file: first under a peak memory probe, then again to read
    // its output.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        int exitCode = -1;
        // Measures the peak in KB and keeps the run's exit code.
        const long peak = processPeakKb(QStringLiteral(LVX_CLI_EXE), c.args, &exitCode);
        EXPECT_GT(peak, 0);
        // The peak must stay below 200 MB, far below what the announced count would need.
        EXPECT_LT(peak, 200 * 1024) << peak << " KB";
        const CliRun run = cli(c.args);
        // The run that reads the output must end the same way as the measured one.
        EXPECT_EQ(run.exit, exitCode) << "the same run twice";
        if (!c.readable) {
            // The link to /dev/zero must be refused: a nonzero exit and a message naming the
            // link's path.
            EXPECT_NE(exitCode, 0);
            EXPECT_TRUE(run.err.contains(QStringLiteral("Die Messwertdatei konnte nicht geöffnet werden"))
                        && run.err.contains(zero))
                << run.err.toStdString();
        } else if (c.args.first() != QLatin1String("info") && c.args.first() != QLatin1String("archiv")) {
            // What was used of it is said once.
            const QString note = QStringLiteral("Hinweis: Die Messwertdatei ") + big;
            // For pruefen and export, the note about what was used of the big file comes exactly
            // once, counted over stdout and stderr together.
            EXPECT_EQ(run.err.count(note) + run.out.count(note), 1) << run.err.toStdString();
        }
    }
}
