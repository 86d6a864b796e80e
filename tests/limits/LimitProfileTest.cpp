/*
 * Tests the limit-profile format: star-separated rows of norm, min, max and remark below a title
 * row, with levels held as integer tenths of a dB and written with a comma decimal. Reading the
 * installed profile and saving it again must give the same bytes, with CRLF line ends and ü
 * written as the single byte 0xFC. Each refused read or save is checked as a Failure whose kind,
 * path and German text name the file and line, and the file on disk must stay as it was. Further
 * tests cover parsing and formatting tenths, remembering the active profile relative to the
 * program folder, and building a profile from the profile page's table.
 */
#include "limits/core/LimitProfile.h"

#include "common/GridTextFile.h"
#include "common/IniSettings.h"
#include "support/TestFolder.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// LVX_SOURCE_DIR sits next to a string literal, so it must expand to a literal that concatenates
// into one path under the source tree's data folder.
const QString kInstalled =
    QStringLiteral(LVX_SOURCE_DIR "/data/Grenzwerte/EN 60728-1 Anschlussdose.grw");

// An open failure returns an empty array, so a missing file compares equal to an expected empty
// content.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The installed profile holds the standard's useful levels at the outlet and
// is written exactly as the program writes profiles.
TEST(LimitProfile, InstalledDefaultHoldsTheOutletLevelsAndRoundTripsByteForByte)
{
    // The failure text is streamed only on failure, so a broken installed file shows why it was
    // refused.
    const Outcome<LimitProfile> read = LimitProfile::Read(kInstalled);
    ASSERT_TRUE(read) << read.failure().text.toStdString();
    struct Expected { const char *norm; int min; int max; };
    const Expected expected[] = {
        {"FM", 500, 700},    {"PAL", 600, 770}, {"SECAM (L-Norm)", 600, 770},
        {"QAM", 470, 670},   {"DVB-T", 450, 740}, {"DAB", 280, 940},
    };
    // The count must be exactly six, so an extra norm in the installed file fails even when every
    // expected norm is found.
    ASSERT_EQ(read->rows.size(), std::size(expected));
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.norm);
        const LimitRow *row = read->find(QString::fromUtf8(e.norm));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->minTenths, e.min);
        EXPECT_EQ(row->maxTenths, e.max);
    }
    EXPECT_TRUE(read->find(QStringLiteral("FM"))->remark.contains(QStringLiteral("Mono 40 bis 70")));
    EXPECT_EQ(read->find(QStringLiteral("DVB-T"))->remark, QStringLiteral("64-QAM, FEC 2/3"));
    // NameOf gives the file name without its folder and without the .grw suffix.
    EXPECT_EQ(LimitProfile::NameOf(kInstalled), QStringLiteral("EN 60728-1 Anschlussdose"));

    TestFolder folder;
    const QString copy = folder.file(QStringLiteral("Kopie.grw"));
    ASSERT_TRUE(read->Save(copy));
    // Saving what was read must reproduce the installed file byte for byte, which ties the shipped
    // file to the writer's format.
    EXPECT_EQ(readBytes(copy), readBytes(kInstalled));
}

TEST(LimitProfile, OwnProfileRoundTripsWithDecimalsSignsUmlautsAndTitle)
{
    TestFolder folder;
    LimitProfile profile;
    // The title row is written as given, as the first line of the expected bytes shows.
    profile.title = {QStringLiteral("Typ"), QStringLiteral("von"), QStringLiteral("bis"), QStringLiteral("Hinweis")};
    // Tenths are written as dB: 540 as "54", 395 as "39,5" and -5 as "-0,5"; an empty remark
    // leaves the line ending in a star.
    profile.rows = {
        {QStringLiteral("QAM"), 540, 740, QStringLiteral("256-QAM, Hausregel Müller")},
        {QStringLiteral("DVB-T"), 395, 740, QString()},
        {QStringLiteral("DAB"), -5, 0, QStringLiteral("Prüfwert")},
    };
    const QString path = folder.file(QStringLiteral("Grenzwerte/Haus.grw"));
    ASSERT_TRUE(profile.Save(path));
    const QByteArray bytes = readBytes(path);
    EXPECT_EQ(bytes, QByteArray("Typ*von*bis*Hinweis\r\n"
                                "QAM*54*74*256-QAM, Hausregel M\xFCller\r\n"
                                "DVB-T*39,5*74*\r\n"
                                "DAB*-0,5*0*Pr\xFC" "fwert\r\n"));
    const Outcome<LimitProfile> back = LimitProfile::Read(path);
    ASSERT_TRUE(back) << back.failure().text.toStdString();
    EXPECT_EQ(back->title, profile.title);
    EXPECT_EQ(back->rows, profile.rows);
    // A second save of what was read back must give the same bytes again.
    ASSERT_TRUE(back->Save(path));
    EXPECT_EQ(readBytes(path), bytes);

    // What a person may type by hand reads too: blanks, a trailing zero
    // decimal, an empty line at the end.
    const Outcome<LimitProfile> typed =
        LimitProfile::Parse("Norm*Min*Max*Bemerkung\r\nFM* 50,0 *70,50*\r\n\r\n", path);
    ASSERT_TRUE(typed) << typed.failure().text.toStdString();
    EXPECT_EQ(typed->rows, (QVector<LimitRow>{{QStringLiteral("FM"), 500, 705, QString()}}));
}

// Every malformed file is refused with a message that names the file and the
// line, and neither the file nor a profile read before changes.
TEST(LimitProfile, MalformedFilesAreRefusedNamingFileAndLine)
{
    TestFolder folder;
    const QString path = folder.file(QStringLiteral("Grenzwerte/Test.grw"));
    // This is a valid four-column title with µ as the byte 0xB5, so each case below fails only on
    // what follows it.
    const QByteArray title = "Norm*Min dB\xB5V*Max dB\xB5V*Bemerkung\r\n";
    struct Case { const char *what; QByteArray bytes; QString message; };
    const Case cases[] = {
        {"unknown type", title + "PAL*60*77*\r\nDVB-C*47*67*\r\n",
         "ist fehlerhaft (Zeile 3): unbekannte Norm „DVB-C“"},
        {"missing number", title + "PAL**77*\r\n", "ist fehlerhaft (Zeile 2): Min fehlt"},
        {"garbled number", title + "PAL*60*7x*\r\n", "(Zeile 2): Max „7x“ ist keine Zahl"},
        {"decimal point", title + "PAL*60.5*77*\r\n", "(Zeile 2): Min „60.5“ ist keine Zahl"},
        {"two decimals", title + "PAL*60,55*77*\r\n", "(Zeile 2): Min „60,55“ ist keine Zahl"},
        {"min above max", title + "QAM*67,1*67*\r\n", "(Zeile 2): Min 67,1 ist größer als Max 67"},
        {"duplicate type", title + "FM*50*70*\r\nDAB*28*94*\r\nFM*40*70*\r\n",
         "(Zeile 4): die Norm „FM“ steht schon in Zeile 2"},
        {"three columns", title + "FM*50*70\r\n", "(Zeile 2): die Zeile hat 3 statt 4 Spalten"},
        {"five columns", title + "FM*50*70**x\r\n", "(Zeile 2): die Zeile hat 5 statt 4 Spalten"},
        {"title of two columns", "Norm*Min\r\nFM*50*70*\r\n", "(Zeile 1): die Zeile hat 2 statt 4 Spalten"},
        {"no title row", "FM*50*70*\r\nPAL*60*77*\r\n", "(Zeile 1): die erste Zeile muss die Titelzeile sein"},
        {"out of range", title + "DAB*28*2000,1*\r\n", "(Zeile 2): Max 2000,1 liegt nicht zwischen -100 und 200"},
        {"empty file", QByteArray(), "ist leer: die Titelzeile fehlt."},
        {"zero byte", title + "FM*50*70*Mo" + QByteArray(1, '\0') + "no\r\n", "enthält ein Nullbyte"},
    };
    const QByteArray good = title + "FM*50*70*\r\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        folder.write(QStringLiteral("Grenzwerte/Test.grw"), c.bytes);
        const Outcome<LimitProfile> read = LimitProfile::Read(path);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.failure().kind, Failure::Kind::Malformed);
        EXPECT_EQ(read.failure().path, path);
        // Only the prefix with the path and a space is fixed; each case's message is matched by
        // contains, so only its distinctive part is listed.
        EXPECT_TRUE(read.failure().text.startsWith(QStringLiteral("Die Grenzwertdatei ") + path + QLatin1Char(' ')))
            << read.failure().text.toStdString();
        EXPECT_TRUE(read.failure().text.contains(c.message)) << read.failure().text.toStdString();
        // A refused read must never rewrite the file.
        EXPECT_EQ(readBytes(path), c.bytes) << "the file is left as it was";
    }
    // A valid file at the same path still reads, so each refusal came from that file's content and
    // not from the folder or the path.
    folder.write(QStringLiteral("Grenzwerte/Test.grw"), good);
    EXPECT_TRUE(LimitProfile::Read(path));
}

TEST(LimitProfile, MissingAndOversizeFilesAreRefusedUnread)
{
    TestFolder folder;
    const QString missing = folder.file(QStringLiteral("Grenzwerte/fehlt.grw"));
    const Outcome<LimitProfile> none = LimitProfile::Read(missing);
    ASSERT_FALSE(none);
    // A missing file is of kind Missing, not Malformed, and its message ends with "existiert
    // nicht.".
    EXPECT_EQ(none.failure().kind, Failure::Kind::Missing);
    EXPECT_EQ(none.failure().text, QStringLiteral("Die Grenzwertdatei ") + missing + QStringLiteral(" existiert nicht."));

    // Beyond the largest text file (sparse: costs no disk space).
    const QString big = folder.file(QStringLiteral("Grenzwerte/gross.grw"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Norm*Min*Max*Bemerkung\r\n");
        // Resizing extends the file with zero bytes without writing them.
        ASSERT_TRUE(f.resize(GridTextFile::kMaxBytes + 1));
    }
    // The expected text is the size message and not the null-byte one, so the size check must run
    // before the content is parsed.
    const Outcome<LimitProfile> oversize = LimitProfile::Read(big);
    ASSERT_FALSE(oversize);
    EXPECT_EQ(oversize.failure().kind, Failure::Kind::Malformed);
    EXPECT_EQ(oversize.failure().text,
              QStringLiteral("Die Grenzwertdatei ") + big + QStringLiteral(" ist zu groß für eine Grenzwertdatei."));
}

// A profile that would not read back is not saved, and the file there stays.
TEST(LimitProfile, SavingRefusesWhatWouldNotReadBackAndKeepsTheOldFile)
{
    TestFolder folder;
    const QString path = folder.file(QStringLiteral("Grenzwerte/Haus.grw"));
    // The old file is a copy of the installed profile, so any partial write would show up as a
    // changed byte.
    const QByteArray old = readBytes(kInstalled);
    folder.write(QStringLiteral("Grenzwerte/Haus.grw"), old);

    const LimitRow fm{QStringLiteral("FM"), 500, 700, QString()};
    struct Case { const char *what; QVector<LimitRow> rows; QString message; };
    // Save checks rows as Read would, numbering them as file lines after the title; a star or a
    // line break would add columns or lines, and "≥" has no byte in the file's one-byte text.
    const Case cases[] = {
        {"star in a remark", {{QStringLiteral("FM"), 500, 700, QStringLiteral("a*b")}}, "(Zeile 2): ein Eintrag enthält „*“"},
        {"line break in a remark", {fm, {QStringLiteral("DAB"), 280, 940, QStringLiteral("a\nb")}}, "(Zeile 3): ein Eintrag"},
        {"character without a byte", {{QStringLiteral("FM"), 500, 700, QStringLiteral("≥ 50")}}, "(Zeile 2): ein Eintrag"},
        {"unknown type", {{QStringLiteral("DVB-T2"), 390, 740, QString()}}, "(Zeile 2): unbekannte Norm „DVB-T2“"},
        {"duplicate", {fm, fm}, "(Zeile 3): die Norm „FM“ steht schon in Zeile 2"},
        {"min above max", {{QStringLiteral("FM"), 701, 700, QString()}}, "(Zeile 2): Min 70,1 ist größer als Max 70"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LimitProfile profile;
        profile.rows = c.rows;
        const Status saved = profile.Save(path);
        ASSERT_FALSE(saved);
        // Save refuses with kind Refused, whereas Read gives Malformed for the same faults in a
        // file.
        EXPECT_EQ(saved.failure().kind, Failure::Kind::Refused);
        EXPECT_TRUE(saved.failure().text.contains(c.message)) << saved.failure().text.toStdString();
        EXPECT_EQ(readBytes(path), old);
    }

    // These rows are valid, so the only failure left is creating the file where its folder does
    // not exist.
    LimitProfile sound;
    sound.rows = {fm};
    const QString noFolder = folder.file(QStringLiteral("gibt es nicht/Haus.grw"));
    const Status unwritable = sound.Save(noFolder);
    ASSERT_FALSE(unwritable);
    EXPECT_EQ(unwritable.failure().kind, Failure::Kind::NotWritable);
    EXPECT_EQ(unwritable.failure().text, QStringLiteral("Datei ") + noFolder + QStringLiteral(" konnte nicht angelegt werden"));
}

TEST(LimitProfile, LevelsAreTextsOfExactTenths)
{
    struct Case { const char *text; bool ok; int tenths; };
    // "47,50" reads as exact tenths while "47,55" does not; "200" gives 2000, and an eleven-digit
    // value is refused.
    const Case cases[] = {
        {"47", true, 470},     {"47,5", true, 475},  {"47,50", true, 475}, {" -0,1 ", true, -1},
        {"0", true, 0},        {"-3", true, -30},    {"200", true, 2000},  {"47,55", false, 0},
        {"47.5", false, 0},    {"", false, 0},       {"abc", false, 0},    {"1e3", false, 0},
        {"99999999999", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        int tenths = 0;
        EXPECT_EQ(LimitProfile::ParseTenths(QString::fromUtf8(c.text), &tenths), c.ok);
        if (c.ok) {
            EXPECT_EQ(tenths, c.tenths);
        }
    }
    // A whole dB drops its ",0", and a value between -1 and 0 keeps its sign: -1 gives "-0,1".
    EXPECT_EQ(LimitProfile::TenthsText(475), QStringLiteral("47,5"));
    EXPECT_EQ(LimitProfile::TenthsText(470), QStringLiteral("47"));
    EXPECT_EQ(LimitProfile::TenthsText(-1), QStringLiteral("-0,1"));
    EXPECT_EQ(LimitProfile::TenthsText(-30), QStringLiteral("-3"));
    EXPECT_EQ(LimitProfile::TenthsText(0), QStringLiteral("0"));
}

// The active profile: the installed default until one is remembered; one in
// the program folder is kept relative to it, so a copied folder uses its own.
TEST(LimitProfile, ActiveProfileIsRememberedRelativeToTheProgramFolder)
{
    TestFolder folder;
    // The ini file starts empty, so no profile is remembered yet.
    IniSettings settings(folder.file(QStringLiteral("lvxPCRS232.ini")));
    // folder.path() ends with a separator, because the default is built by plain concatenation
    // with "Grenzwerte/".
    EXPECT_EQ(LimitProfile::ActiveProfilePath(settings, folder.path()),
              folder.path() + QStringLiteral("Grenzwerte/EN 60728-1 Anschlussdose.grw"));

    const QString own = folder.path() + QStringLiteral("Grenzwerte/Haus.grw");
    // A path inside the program folder is stored relative to it under section Grenzwerte, key
    // Profil, so another program folder resolves it to its own copy.
    LimitProfile::RememberActiveProfile(settings, own, folder.path());
    EXPECT_EQ(settings.readString(QStringLiteral("Grenzwerte"), QStringLiteral("Profil"), QString()),
              QStringLiteral("Grenzwerte/Haus.grw"));
    EXPECT_EQ(LimitProfile::ActiveProfilePath(settings, folder.path()), own);
    EXPECT_EQ(LimitProfile::ActiveProfilePath(settings, QStringLiteral("/anderswo/")),
              QStringLiteral("/anderswo/Grenzwerte/Haus.grw"));

    // A path outside the program folder is stored and returned unchanged.
    const QString outside = QStringLiteral("/srv/profile/Haus.grw");
    LimitProfile::RememberActiveProfile(settings, outside, folder.path());
    EXPECT_EQ(LimitProfile::ActiveProfilePath(settings, folder.path()), outside);
    // The plan key is left alone.
    EXPECT_EQ(settings.readString(QStringLiteral("Einstellung"), QStringLiteral("KanalDatei"), QStringLiteral("NULL")),
              QStringLiteral("NULL"));
}

// The profile page's table: rows left empty are no rows, the margin row is
// taken as a file's, and a refused cell is named by the table's row (the
// first below the titles is 1) and its column title, not as a fault of a file.
TEST(LimitProfile, TheProfilePagesTableNamesARefusedCellByRowAndColumn)
{
    // StandardTitle supplies the column titles that the refusal messages quote, such as „Max
    // dBµV“.
    const QStringList title = LimitProfile::StandardTitle();
    const QStringList pal = {QStringLiteral("PAL"), QStringLiteral("60"), QStringLiteral("77"), QString()};
    const QStringList margin = {QStringLiteral("Signalabstand"), QStringLiteral("12,5"), QString(), QStringLiteral("Scan")};
    // An all-empty row is skipped but still counted, so the row under test is table row 3: PAL is
    // 1 and the empty row is 2.
    const QStringList empty(LimitProfile::Columns);
    const auto withRow = [&](const QStringList &row) { return QVector<QStringList>{title, pal, empty, row}; };

    // The Signalabstand row is no norm row: its min 12,5 becomes margin 125, its remark becomes
    // marginRemark, and only PAL counts as a row.
    const Outcome<LimitProfile> sound = LimitProfile::FromTable({title, pal, empty, margin});
    ASSERT_TRUE(sound) << sound.failure().text.toStdString();
    EXPECT_EQ(sound->rows.size(), 1);
    EXPECT_EQ(sound->margin, std::optional<int>(125));
    EXPECT_EQ(sound->marginRemark, QStringLiteral("Scan"));

    const struct
    {
        QStringList row;
        int column;
        const char *said;
    } refused[] = {
        {{"DVB-T", "45", "", ""}, LimitProfile::ColMax, "Zeile 3, Spalte „Max dBµV“: Max fehlt."},
        {{"DVB-T", "80", "74", ""}, LimitProfile::ColMin, "Zeile 3, Spalte „Min dBµV“: Min 80 ist größer als Max 74."},
        {{"PAL", "50", "60", ""}, LimitProfile::ColNorm, "Zeile 3, Spalte „Norm“: die Norm „PAL“ steht schon in Zeile 1."},
        {{"", "50", "60", ""}, LimitProfile::ColNorm, "Zeile 3, Spalte „Norm“: die Norm fehlt."},
        {{"QAM", "47", "67", "a*b"}, LimitProfile::ColRemark, "Zeile 3, Spalte „Bemerkung“: der Eintrag enthält"},
        {{"Signalabstand", "10", "20", ""}, LimitProfile::ColMax, "Zeile 3, Spalte „Max dBµV“: beim Signalabstand bleibt Max leer."},
        {{"Signalabstand", "70", "", ""}, LimitProfile::ColMin, "Zeile 3, Spalte „Min dBµV“: Signalabstand 70 liegt nicht"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.said);
        LimitCell cell;
        // FromTable fills cell with the refused row and column, so the page can point at that
        // cell.
        const Outcome<LimitProfile> p = LimitProfile::FromTable(withRow(r.row), &cell);
        ASSERT_FALSE(p);
        EXPECT_EQ(p.failure().kind, Failure::Kind::Refused);
        EXPECT_TRUE(p.failure().text.startsWith(QStringLiteral("Die Grenzwerte können nicht gespeichert werden: ")
                                                + QString::fromUtf8(r.said)))
            << p.failure().text.toStdString();
        // Table refusals start with "Die Grenzwerte können nicht gespeichert werden" and never
        // mention a Grenzwertdatei, since no file is involved.
        EXPECT_FALSE(p.failure().text.contains(QStringLiteral("Grenzwertdatei")));
        EXPECT_EQ(cell.row, 3);
        EXPECT_EQ(cell.column, r.column);
    }
}

} // namespace
