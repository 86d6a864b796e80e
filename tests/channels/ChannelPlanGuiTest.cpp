/*
 * Exercises the channel-plan routines in TKE and GridHandle and their dialog wrappers in
 * ChannelPlanDialogs against a TextGrid whose row 0 is a title row and whose column 0 holds the
 * row number. The plain routines return Status or Outcome values that carry a Failure kind, path
 * and German text. The dialog wrappers show those texts through a ScriptedPrompter and keep the
 * chosen plan under the Einstellung/KanalDatei settings key. Most tests build their files in a
 * TestFolder, and the last one checks the default plan shipped in the source tree.
 */
#include "channels/core/Unit_GridHandling.h"
#include "channels/ChannelPlanDialogs.h"
#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/AppPaths.h"
#include "common/FileDialog.h"
#include "common/GermanFormat.h"
#include "common/GridTextFile.h"
#include "common/IniSettings.h"
#include "common/TextGrid.h"
#include "support/FailureTexts.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A plan of n channels, each 8 MHz wide from 470 MHz, named K1..Kn.
void fillPlan(TextGrid &grid, int channels)
{
    // Column 1 holds the name and columns 8 and 9 the lower and upper limits with a decimal comma.
    // The extra row is the title. For example, r=3 gives 486,00 to 494,00.
    grid.setColCount(12);
    grid.setRowCount(channels + 1);
    grid.setCell(1, 0, QStringLiteral("Kanal"));
    for (int r = 1; r <= channels; ++r) {
        grid.setCell(0, r, QString::number(r));
        grid.setCell(1, r, QStringLiteral("K%1").arg(r));
        grid.setCell(8, r, QStringLiteral("%1,00").arg(470 + (r - 1) * 8));
        grid.setCell(9, r, QStringLiteral("%1,00").arg(478 + (r - 1) * 8));
    }
}

// Joins number and name of each data row, skipping the title, as in "2:K5". One comparison then
// checks both order and renumbering.
QStringList names(const TextGrid &grid)
{
    QStringList out;
    for (int r = 1; r < grid.rowCount(); ++r) {
        out << grid.cell(0, r) + QLatin1Char(':') + grid.cell(1, r);
    }
    return out;
}

TEST(TKE, TrimPlanName)
{
    // Twenty trailing spaces follow the name, and 40 is passed as the width.
    const QString padded = QStringLiteral("LVXRS232_Kanaele.dat") + QString(20, QLatin1Char(' '));
    EXPECT_EQ(TKE::TrimPlanName(padded, 40), QStringLiteral("LVXRS232_Kanaele.dat"));
    // Padding is cut only when the name ends in lowercase ".dat". A doubled extension stays, while
    // "ohne Endung" and the uppercase "x.DAT" keep their spaces.
    EXPECT_EQ(TKE::TrimPlanName(QStringLiteral("a.dat.dat   "), 40), QStringLiteral("a.dat.dat"));
    EXPECT_EQ(TKE::TrimPlanName(QStringLiteral("ohne Endung   "), 40), QStringLiteral("ohne Endung   "));
    EXPECT_EQ(TKE::TrimPlanName(QStringLiteral("x.DAT  "), 40), QStringLiteral("x.DAT  "));
}

TEST(GridHandle, FindChannelByFrequency)
{
    TextGrid plan;
    fillPlan(plan, 8);
    // Row 5 is 502..510, row 6 510..518: the common limit belongs to the earlier row.
    EXPECT_EQ(GridHandle::FindChannelByFrequency(QStringLiteral("510,00"), plan), 5);
    // 474,25 lies inside row 1's range of 470 to 478.
    EXPECT_EQ(GridHandle::FindChannelByFrequency(QStringLiteral("474,25"), plan), 1);
    // Zero means no channel. 100 lies below row 1, and 900 lies above row 8, which ends at 534.
    EXPECT_EQ(GridHandle::FindChannelByFrequency(QStringLiteral("100"), plan), 0);
    EXPECT_EQ(GridHandle::FindChannelByFrequency(QStringLiteral("900"), plan), 0);
    // Text that does not parse as a number also yields 0 instead of a failure.
    EXPECT_EQ(GridHandle::FindChannelByFrequency(QStringLiteral("keine Zahl"), plan), 0);
    // An empty row before the match stops the search.
    TKE::InsertPlanRow(3, plan);
    // After the insert, the old row 5 sits at row 6 behind the empty row 3, so the search stops
    // before it and yields 0 instead of 6.
    EXPECT_EQ(GridHandle::FindChannelByFrequency(QStringLiteral("510,00"), plan), 0);
}

TEST(TKE, InsertRowMovesFollowingRowsDownAndRenumbers)
{
    TextGrid plan;
    fillPlan(plan, 9); // 10 rows with the title
    // The new empty row 3 takes the number 3, and every later row moves down one and is
    // renumbered. The test also expects the grid's current row to become 3.
    TKE::InsertPlanRow(3, plan);
    ASSERT_EQ(plan.rowCount(), 11);
    EXPECT_EQ(plan.cell(1, 3), QString());
    EXPECT_EQ(plan.cell(0, 3), QStringLiteral("3"));
    EXPECT_EQ(plan.cell(1, 4), QStringLiteral("K3"));
    EXPECT_EQ(plan.cell(1, 10), QStringLiteral("K9"));
    EXPECT_EQ(plan.cell(0, 10), QStringLiteral("10"));
    EXPECT_EQ(plan.currentRow(), 3);
    // Beyond the end: appended.
    TKE::InsertPlanRow(99, plan);
    EXPECT_EQ(plan.rowCount(), 12);
    EXPECT_EQ(plan.cell(0, 11), QStringLiteral("11"));
    EXPECT_EQ(plan.cell(1, 11), QString());
}

TEST(TKE, DeleteRows)
{
    TextGrid plan;
    fillPlan(plan, 6);
    // Rows 2 to 4 are removed inclusively (K2, K3 and K4), and the rest are renumbered from 1.
    ASSERT_TRUE(TKE::deletePlanRows(2, 4, plan));
    EXPECT_EQ(names(plan), (QStringList{"1:K1", "2:K5", "3:K6"}));

    // A start above the end is refused with kind Refused, and the plan is left at 4 rows.
    const Status refused = TKE::deletePlanRows(3, 2, plan);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().kind, Failure::Kind::Refused);
    EXPECT_EQ(refused.failure().text, QStringLiteral("Der 2. Eintrag muss grösser oder gleich dem 1. Eintrag sein"));
    EXPECT_EQ(plan.rowCount(), 4);

    // The end of 50 is clipped to the last row, 3, so rows 2 and 3 go and only K1 remains.
    EXPECT_TRUE(TKE::deletePlanRows(2, 50, plan)); // cut to the last row
    EXPECT_EQ(names(plan), (QStringList{"1:K1"}));

    // The page's operation shows the refusal.
    ScriptedPrompter prompter;
    // The wrapper performs the same check and shows the refusal text exactly once.
    ChannelPlanDialogs::DeletePlanRows(3, 2, plan);
    EXPECT_EQ(prompter.texts(), QStringList{refused.failure().text});
}

TEST(TKE, ReadChannelPlan)
{
    TestFolder folder;
    // Fields are separated by '*' and lines end in CRLF. Rows may differ in length, and the
    // reported column count is that of the widest row, 4. The title line counts as a row, which
    // gives 3.
    folder.write(QStringLiteral("zwei.dat"), "Titel*Kanal\r\n1*K1*A\r\n2*K2*D*x\r\n");
    // The length 5 keeps the trailing NUL byte in the file, and the reader rejects it as
    // Malformed.
    folder.write(QStringLiteral("null.dat"), QByteArray("1*K1\0", 5));
    // A directory named like a plan gives Unreadable rather than Missing.
    QDir().mkpath(folder.file(QStringLiteral("ordner.dat")));
    const struct {
        const char *name;
        int rows; // -1: the failure
        Failure::Kind kind;
    } cases[] = {
        {"zwei.dat", 3, {}},
        {"fehlt.dat", -1, Failure::Kind::Missing},
        {"ordner.dat", -1, Failure::Kind::Unreadable},
        {"null.dat", -1, Failure::Kind::Malformed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.file(QLatin1String(c.name));
        const Outcome<GridTextFile::Content> read = TKE::readChannelPlan(path);
        // Success cases check the content; every other case is a failure whose kind must match.
        if (c.rows >= 0) {
            ASSERT_TRUE(read) << read.failure().text.toStdString();
            EXPECT_EQ(read->rows.size(), c.rows);
            EXPECT_EQ(read->columns, 4);
            EXPECT_EQ(read->rows[2], (QStringList{"2", "K2", "D", "x"}));
            continue;
        }
        ASSERT_FALSE(read);
        EXPECT_EQ(read.failure().kind, c.kind);
        EXPECT_EQ(read.failure().path, path);
        // All three failure kinds share one message that names the full path.
        EXPECT_EQ(read.failure().text, QStringLiteral("Fehler: Die Datei ") + path + QStringLiteral(" konnte nicht geladen werden!!"));
    }
}

TEST(TKE, FindChannelPlanLooksUpPlainNamesInTheFolderOnly)
{
    TestFolder folder;
    folder.installDefaultPlan();
    folder.write(QStringLiteral("draussen.dat"), "Titel\r\n1*Aussen\r\n");
    // The trailing slash matters, because the failure text joins this folder and the name with no
    // separator.
    const QString plans = folder.path() + QStringLiteral("Kanaleinteilung/");
    QDir().mkpath(plans + QStringLiteral("ordner.dat"));
    const struct {
        const char *name;
        bool found;
    } cases[] = {
        {"LVXRS232_Kanaele.dat", true}, {"fehlt.dat", false}, {"../draussen.dat", false},
        {"..\\draussen.dat", false},   {"", false},          {".", false},
        {"..", false},                  {"ordner.dat", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        const Outcome<GridTextFile::Content> plan = TKE::findChannelPlan(name, plans);
        EXPECT_EQ(plan.ok(), c.found);
        if (plan) {
            // The installed default plan has more than 100 rows, which tells it apart from the
            // small test files.
            EXPECT_GT(plan->rows.size(), 100);
            continue;
        }
        EXPECT_EQ(plan.failure().text,
                  QStringLiteral("Die Kanaleinteilung ") + plans + name + QStringLiteral(" existiert nicht im Standardpfad!"));
        // What other modules load by name comes the same way, the grid untouched.
        TextGrid grid(12, 2);
        // The loader that other modules use reports the same single text and leaves the 2-row grid
        // unchanged.
        EXPECT_EQ(failureTexts(TKE::LoadNamedPlan(name, plans, grid)), QStringList{plan.failure().text});
        EXPECT_EQ(grid.rowCount(), 2);
    }
}

TEST(TKE, CellColours)
{
    TextGrid plan;
    fillPlan(plan, 2);
    plan.setCell(2, 1, QStringLiteral("A"));
    plan.setCell(2, 2, QStringLiteral("D"));
    // The colour for column 3 depends on the entry in column 2, so "A" and "D" give different
    // values.
    EXPECT_EQ(TKE::ChannelCellColour(3, 1, plan), std::optional<unsigned>(0x84C0FD));
    EXPECT_EQ(TKE::ChannelCellColour(3, 2, plan), std::optional<unsigned>(0xFF8C8C));
    // Column 0 and the title row get no colour at all.
    EXPECT_EQ(TKE::ChannelCellColour(0, 2, plan), std::nullopt);
    EXPECT_EQ(TKE::ChannelCellColour(3, 0, plan), std::nullopt);
}

TEST(TKE, DefaultPlanFirstStartWritesTheKeyAndLoadsThePlan)
{
    TestFolder folder;
    folder.installDefaultPlan();
    IniSettings settings;
    TextGrid plan(12, 2);
    QString name, path;
    // On a first start with empty settings, the key is written relative to the folder passed in,
    // and the name and path outputs are filled.
    ChannelPlanDialogs::LoadDefaultChannelPlan(settings, folder.path(), &name, &path, plan);
    const QString expected = folder.path() + QStringLiteral("Kanaleinteilung/LVXRS232_Kanaele.dat");
    EXPECT_EQ(settings.readString(QStringLiteral("Einstellung"), QStringLiteral("KanalDatei"), QString()),
              QStringLiteral("Kanaleinteilung/LVXRS232_Kanaele.dat"));
    EXPECT_EQ(name, QStringLiteral("LVXRS232_Kanaele.dat"));
    EXPECT_EQ(path, expected);
    EXPECT_GT(plan.rowCount(), 100);
}

TEST(TKE, DefaultPlanThatNoLongerExistsIsReportedAndTheKeyKept)
{
    TestFolder folder;
    ScriptedPrompter prompter;
    IniSettings settings;
    const QString gone = folder.path() + QStringLiteral("Kanaleinteilung/weg.dat");
    // The stored key is a full path to a missing file. Loading reports that file and keeps the
    // key, and the grid stays at 2 rows.
    settings.writeString(QStringLiteral("Einstellung"), QStringLiteral("KanalDatei"), gone);
    TextGrid plan(12, 2);
    // Null output pointers are accepted when the caller needs neither name nor path.
    ChannelPlanDialogs::LoadDefaultChannelPlan(settings, folder.path(), nullptr, nullptr, plan);
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Fehler: Die Datei ") + gone + QStringLiteral(" konnte nicht geladen werden!!")});
    EXPECT_EQ(settings.readString(QStringLiteral("Einstellung"), QStringLiteral("KanalDatei"), QString()), gone);
    EXPECT_EQ(plan.rowCount(), 2);
}

TEST(TKE, WritingForcesTheDatExtension)
{
    TestFolder folder;
    TextGrid plan;
    fillPlan(plan, 2);
    // Any extension is replaced by lowercase ".dat", and one is added if none is given. The
    // returned path is the file actually written, which the test reads back.
    const struct { const char *chosen; const char *written; } cases[] = {
        {"plan.txt", "plan.dat"}, {"ohne", "ohne.dat"}, {"gross.DAT", "gross.dat"}, {"gut.dat", "gut.dat"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen);
        const Outcome<QString> written = TKE::writeChannelPlan(folder.file(QLatin1String(c.chosen)), plan);
        ASSERT_TRUE(written) << written.failure().text.toStdString();
        EXPECT_EQ(*written, folder.file(QLatin1String(c.written)));
        const Outcome<GridTextFile::Content> back = TKE::readChannelPlan(*written);
        ASSERT_TRUE(back);
        // Two channels plus the title give 3 rows.
        EXPECT_EQ(back->rows.size(), 3);
        EXPECT_EQ(back->rows[2].value(1), QStringLiteral("K2"));
    }
}

TEST(TKE, SaveRemembersThePathAndPresetsTheNextSave)
{
    TestFolder folder;
    ScriptedPrompter prompter;
    IniSettings settings;
    TextGrid plan;
    fillPlan(plan, 2);
    FileDialog dialog(FileDialog::Kind::Save);
    // The scripted answer to the save dialog ends in ".txt", so the file is written as plan.dat.
    prompter.chooseFile(folder.file(QStringLiteral("plan.txt")));
    QString label;
    ASSERT_TRUE(ChannelPlanDialogs::SaveChannelPlan(dialog, folder.path(), label, settings, plan));
    const QString written = folder.file(QStringLiteral("plan.dat"));
    EXPECT_EQ(label, written);
    EXPECT_FALSE(folder.read(QStringLiteral("plan.dat")).isEmpty());
    // The key holds only "plan.dat", relative to the folder passed in, while the label shows the
    // full path.
    EXPECT_EQ(settings.readString(QStringLiteral("Einstellung"), QStringLiteral("KanalDatei"), QString()),
              QStringLiteral("plan.dat"));
    // The next save starts in the folder of the remembered plan, with its name preset.
    prompter.cancelFileDialog();
    ChannelPlanDialogs::SaveChannelPlan(dialog, folder.path(), label, settings, plan);
    EXPECT_EQ(prompter.dialogs().last().fileName, written);
    EXPECT_EQ(prompter.dialogs().last().initialDir, folder.path());
    EXPECT_TRUE(prompter.texts().isEmpty());
}

// A copied program folder works on its own plans: a plan inside the program
// folder is remembered relative to it; one outside by its full path; a full
// path written before is read as it stands.
TEST(TKE, PlansInsideTheProgramFolderAreRememberedRelativeToIt)
{
    // A second temporary directory stands for a place outside the program folder.
    QTemporaryDir outside;
    const QString own = outside.filePath(QStringLiteral("eigen.dat"));
    QString copy;
    {
        TestFolder folder;
        folder.installDefaultPlan();
        IniSettings settings;
        TextGrid plan(12, 2);
        QString shown;
        ChannelPlanDialogs::LoadDefaultChannelPlan(settings, folder.path(), nullptr, &shown, plan);
        ASSERT_EQ(settings.readString(QStringLiteral("Einstellung"), QStringLiteral("KanalDatei"), QString()),
                  QStringLiteral("Kanaleinteilung/LVXRS232_Kanaele.dat"));

        // The folder copied elsewhere, then its plan changed in the copy only.
        copy = outside.filePath(QStringLiteral("Kopie/"));
        // The ini file and the plan are copied, and folderPart is used to create the
        // Kanaleinteilung folder in the copy first.
        for (const char *file : {"lvxPCRS232.ini", "Kanaleinteilung/LVXRS232_Kanaele.dat"}) {
            QDir().mkpath(AppPaths::folderPart(copy + QLatin1String(file)));
            ASSERT_TRUE(QFile::copy(folder.file(QLatin1String(file)), copy + QLatin1String(file))) << file;
        }
        QFile changed(copy + QStringLiteral("Kanaleinteilung/LVXRS232_Kanaele.dat"));
        ASSERT_TRUE(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Only the copy now holds "Kopie", so finding that name later proves the copy's plan was
        // read.
        changed.write("Titel\r\n1*Kopie*A\r\n");
    }
    {
        // The copy acts as program folder for this block. The test expects the relative key in the
        // copied ini to resolve against the copy.
        const AppPaths::ScopedProgramFolder inCopy(copy);
        IniSettings settings;
        TextGrid plan(12, 2);
        QString shown;
        ChannelPlanDialogs::LoadDefaultChannelPlan(settings, copy, nullptr, &shown, plan);
        EXPECT_EQ(shown, copy + QStringLiteral("Kanaleinteilung/LVXRS232_Kanaele.dat"));
        EXPECT_EQ(plan.cell(1, 1), QStringLiteral("Kopie"));

        // Saving proposes the remembered plan by its full path.
        ScriptedPrompter prompter;
        FileDialog dialog(FileDialog::Kind::Save);
        prompter.cancelFileDialog();
        QString label;
        ChannelPlanDialogs::SaveChannelPlan(dialog, copy, label, settings, plan);
        EXPECT_EQ(prompter.dialogs().last().fileName, shown);
        // Here the start folder keeps its trailing slash, unlike the open-dialog fallback further
        // down.
        EXPECT_EQ(prompter.dialogs().last().initialDir, copy + QStringLiteral("Kanaleinteilung/"));

        // A plan outside the program folder keeps its full path, and such a
        // path is read back as it stands.
        prompter.chooseFile(own);
        // The file lies outside the copy, so the key stores its full path.
        ASSERT_TRUE(ChannelPlanDialogs::SaveChannelPlan(dialog, copy, label, settings, plan));
        EXPECT_EQ(settings.readString(QStringLiteral("Einstellung"), QStringLiteral("KanalDatei"), QString()), own);
        TextGrid again(12, 2);
        // A full-path key is read as it stands, and the file contains the copy's plan just saved.
        ChannelPlanDialogs::LoadDefaultChannelPlan(settings, copy, nullptr, &shown, again);
        EXPECT_EQ(shown, own);
        EXPECT_EQ(again.cell(1, 1), QStringLiteral("Kopie"));
        EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.lastText().toStdString();
    }
}

TEST(TKE, SaveThatCannotWriteSaysSoAndChangesNothing)
{
    TestFolder folder;
    ScriptedPrompter prompter;
    IniSettings settings;
    TextGrid plan;
    fillPlan(plan, 1);
    FileDialog dialog(FileDialog::Kind::Save);
    // The parent folder "fehlt" does not exist, so creating the file fails with NotWritable.
    const QString target = folder.file(QStringLiteral("fehlt/plan.dat"));
    const Outcome<QString> written = TKE::writeChannelPlan(target, plan);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.failure().kind, Failure::Kind::NotWritable);
    EXPECT_EQ(written.failure().path, target);
    EXPECT_EQ(written.failure().text, QStringLiteral("Datei ") + target + QStringLiteral(" konnte nicht angelegt werden"));

    // The page's operation shows it and changes nothing.
    prompter.chooseFile(target);
    QString label = QStringLiteral("vorher");
    // A failed save returns false, shows the text and keeps the label. The key stays absent, which
    // the "NULL" default exposes.
    EXPECT_FALSE(ChannelPlanDialogs::SaveChannelPlan(dialog, folder.path(), label, settings, plan));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Datei ") + target + QStringLiteral(" konnte nicht angelegt werden"));
    EXPECT_EQ(label, QStringLiteral("vorher"));
    EXPECT_EQ(settings.readString(QStringLiteral("Einstellung"), QStringLiteral("KanalDatei"), QStringLiteral("NULL")),
              QStringLiteral("NULL"));
}

TEST(TKE, FindChannelPlanFallsBackToTheOpenDialogWithoutTouchingSettings)
{
    TestFolder folder;
    ScriptedPrompter prompter;
    IniSettings settings;
    folder.installDefaultPlan();
    FileDialog dialog(FileDialog::Kind::Open);
    TextGrid plan(12, 2);
    QString label;

    // The name exists under the given plan folder, so it loads at once, the label becomes the
    // plain name and nothing is shown.
    EXPECT_TRUE(ChannelPlanDialogs::FindChannelPlan(QStringLiteral("LVXRS232_Kanaele.dat"), dialog, false, label, settings, plan,
                                     folder.path() + QStringLiteral("Kanaleinteilung/"), folder.path()));
    EXPECT_EQ(label, QStringLiteral("LVXRS232_Kanaele.dat"));
    EXPECT_TRUE(prompter.texts().isEmpty());

    prompter.chooseFile(folder.file(QStringLiteral("Kanaleinteilung/LVXRS232_Kanaele.dat")));
    // The name is missing under "/anderswo/", so the message is shown and the open dialog takes
    // over. The scripted choice then loads and the call returns true.
    EXPECT_TRUE(ChannelPlanDialogs::FindChannelPlan(QStringLiteral("alt.dat"), dialog, false, label, settings, plan,
                                     QStringLiteral("/anderswo/"), folder.path()));
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Die Kanaleinteilung /anderswo/alt.dat existiert nicht im Standardpfad!")});
    // The open dialog starts in the program folder's Kanaleinteilung without a trailing slash, and
    // the settings are never written.
    EXPECT_EQ(prompter.dialogs().last().initialDir, folder.path() + QStringLiteral("Kanaleinteilung"));
    EXPECT_EQ(settings.readString(QStringLiteral("Einstellung"), QStringLiteral("KanalDatei"), QStringLiteral("NULL")),
              QStringLiteral("NULL"));
}

TEST(DefaultPlan, ChannelsLieOnTheRasterWithCarriersAsTheDialogComputesThem)
{
    TextGrid plan(12, 2);
    // The test reads the plan file in the source tree named through the LVX_SOURCE_DIR macro, not
    // a copy in a TestFolder.
    ASSERT_TRUE(GridTextFile::load(QStringLiteral(LVX_SOURCE_DIR "/data/Kanaleinteilung/LVXRS232_Kanaele.dat"), plan));
    ASSERT_EQ(plan.colCount(), 12);
    ASSERT_LT(plan.rowCount() - 1, 256); // one-byte channel rows in measurement files
    int ukw = 0;
    for (int r = 1; r < plan.rowCount(); ++r) {
        // Row numbers must run 1, 2, 3 and so on without gaps.
        EXPECT_EQ(plan.cell(0, r), QString::number(r));
        if (plan.cell(1, r) == QLatin1String("UKW")) {
            ukw = r;
        }
        // Every non-empty cell in columns 4 to 9 must parse as a German-format number, lie on the
        // raster and be written with a comma.
        for (int c = 4; c <= 9; ++c) {
            const QString text = plan.cell(c, r);
            if (text.isEmpty()) {
                continue;
            }
            double v = 0;
            ASSERT_TRUE(GermanFormat::toDouble(text, &v)) << r << "," << c;
            EXPECT_TRUE(GermanFormat::onRaster(v)) << text.toStdString();
            EXPECT_TRUE(text.contains(QLatin1Char(','))) << text.toStdString();
        }
    }
    // A row named UKW must exist, and the row straight after it must be S1.
    ASSERT_GT(ukw, 0);
    EXPECT_EQ(plan.cell(1, ukw + 1), QStringLiteral("S1"));
}

} // namespace
