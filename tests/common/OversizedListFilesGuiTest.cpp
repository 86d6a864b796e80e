// Files far larger than any list of ours are refused by every page that opens
// them, with the page's own message, and leave what the page shows alone.
#include "channels/core/Unit_Kanaleinteilung.h"
#include "channels/ChannelPlanDialogs.h"
#include "common/FileDialog.h"
#include "common/IniSettings.h"
#include "common/TextGrid.h"
#include "orders/OrderListDialogs.h"
#include "orders/core/OrderLists.h"
#include "points/PointListDialogs.h"
#include "points/core/Unit_Messpunktverwaltung.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The one text that both readers and pages must give for a refused list file, with the path placed
// exactly as it was handed to them; callers therefore pass the same absolute path the reader or
// page received.
QString notLoaded(const QString &path)
{
    return QStringLiteral("Fehler: Die Datei ") + path + QStringLiteral(" konnte nicht geladen werden!!");
}

TEST(OversizedListFiles, AreRefusedWithTheLoadMessage)
{
    TestFolder folder;
    // wide is about 40 KB: 20 000 separators make 20 001 columns on the first line, then 20 000
    // line breaks; tall is 1 000 001 line breaks, so one row over a million. Both are small on
    // disk, and only the shape of the grid they describe makes them too large.
    const QByteArray wide = QByteArray(20000, '*') + QByteArray(20000, '\n');
    const QByteArray tall = QByteArray(1000001, '\n');

    for (const QByteArray &bytes : {wide, tall}) {
        // The readers refuse them as no file of ours.
        const struct {
            const char *file;
            // Each reader pairs a path below the test folder with a page's read function, so the
            // same bytes and the same three checks run through both readers.
            Outcome<GridTextFile::Content> (*read)(const QString &);
        } readers[] = {
            {"Kanaleinteilung/riesig.dat", &TKE::readChannelPlan},
            {"Messpunktverwaltung/riesig.mv1", &TMV::readPointList},
        };
        for (const auto &r : readers) {
            SCOPED_TRACE(r.file);
            folder.write(QLatin1String(r.file), bytes);
            const Outcome<GridTextFile::Content> read = r.read(folder.file(QLatin1String(r.file)));
            // The Outcome converts to false on failure. The kind being Malformed rather than
            // Missing shows that the file was found and then rejected.
            ASSERT_FALSE(read);
            EXPECT_EQ(read.failure().kind, Failure::Kind::Malformed);
            EXPECT_EQ(read.failure().text, notLoaded(folder.file(QLatin1String(r.file))));
        }

        // The pages show it and keep what they show.
        ScriptedPrompter prompter;
        // One dialog and one settings object serve both pages. The settings are checked afterwards
        // to show that a refused plan was not stored as the default.
        FileDialog dialog(FileDialog::Kind::Open);
        IniSettings settings;

        const QString plan = folder.file(QStringLiteral("Kanaleinteilung/riesig.dat"));
        folder.write(QStringLiteral("Kanaleinteilung/riesig.dat"), bytes);
        // The grid, the label and the cell are filled with known values beforehand, so finding
        // them unchanged shows that the page refused the file before it replaced anything.
        TextGrid planGrid(12, 3);
        planGrid.setCell(1, 1, QStringLiteral("K21"));
        QString planLabel = QStringLiteral("vorher.dat");
        // chooseFile scripts the path that the open dialog returns, so the page runs without a
        // real file dialog and then reads the chosen file.
        prompter.chooseFile(plan);
        EXPECT_FALSE(ChannelPlanDialogs::OpenChannelPlan(dialog, folder.path(), true, planLabel, settings, planGrid));
        EXPECT_EQ(prompter.lastText(), notLoaded(plan));
        EXPECT_EQ(planGrid.rowCount(), 3);
        EXPECT_EQ(planGrid.cell(1, 1), QStringLiteral("K21"));
        EXPECT_EQ(planLabel, QStringLiteral("vorher.dat"));
        // Reading the key with "NULL" as the fallback and getting "NULL" back shows the key was
        // never written.
        EXPECT_EQ(settings.readString(QStringLiteral("Einstellung"), QStringLiteral("KanalDatei"), QStringLiteral("NULL")),
                  QStringLiteral("NULL"));

        const QString points = folder.file(QStringLiteral("Messpunktverwaltung/riesig.mv1"));
        folder.write(QStringLiteral("Messpunktverwaltung/riesig.mv1"), bytes);
        TextGrid pointGrid(10, 2);
        pointGrid.setCell(1, 1, QStringLiteral("Hof"));
        QString pointLabel = QStringLiteral("vorher.mv1");
        prompter.chooseFile(points);
        EXPECT_FALSE(PointListDialogs::OpenList(dialog, folder.path(), pointLabel, pointGrid));
        EXPECT_EQ(prompter.lastText(), notLoaded(points));
        EXPECT_EQ(pointGrid.rowCount(), 2);
        EXPECT_EQ(pointGrid.cell(1, 1), QStringLiteral("Hof"));
        EXPECT_EQ(pointLabel, QStringLiteral("vorher.mv1"));

        // Only the tall file goes through the frequency list page. The check is that the list and
        // its label keep their old contents and that the page shows the load message.
        if (bytes == tall) {
            const QString frequencies = folder.file(QStringLiteral("Frequenzlisten/riesig.fql"));
            folder.write(QStringLiteral("Frequenzlisten/riesig.fql"), bytes);
            QStringList list{QStringLiteral("474,00")};
            QString listLabel = QStringLiteral("vorher.fql");
            prompter.chooseFile(frequencies);
            EXPECT_FALSE(OrderListDialogs::LoadFrequencyList(dialog, folder.path(), list, listLabel));
            EXPECT_EQ(prompter.lastText(), notLoaded(frequencies));
            EXPECT_EQ(list, QStringList{QStringLiteral("474,00")});
            EXPECT_EQ(listLabel, QStringLiteral("vorher.fql"));
        }
    }
}

// A file of zero bytes named as the plan in the settings, or chosen as a
// frequency list, is no text of ours: the page's message, nothing changes.
TEST(OversizedListFiles, ZeroByteFilesAreRefusedWithTheLoadMessage)
{
    TestFolder folder;
    ScriptedPrompter prompter;
    // A 300 MB file of zero bytes sits at the path the settings give as the channel plan.
    const QString zeros = folder.file(QStringLiteral("Kanaleinteilung/nullen.dat"));
    {
        QFile f(zeros);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(300) << 20)); // sparse: no disk space used
    }
    // The settings are bound to an ini file inside the test folder, so the key written below stays
    // in this test.
    IniSettings settings(folder.file(QStringLiteral("lvxPCRS232.ini")));
    settings.writeString(QStringLiteral("Einstellung"), QStringLiteral("KanalDatei"), zeros);
    TextGrid planGrid(12, 1);
    QString name;
    QString shown;
    // The call returns nothing to check. The result is judged by the prompter holding exactly one
    // message, the grid keeping its single row and shown staying empty.
    ChannelPlanDialogs::LoadDefaultChannelPlan(settings, folder.path(), &name, &shown, planGrid);
    EXPECT_EQ(prompter.texts(), QStringList{notLoaded(zeros)});
    EXPECT_EQ(planGrid.rowCount(), 1);
    EXPECT_TRUE(shown.isEmpty());

    const QString list = folder.file(QStringLiteral("Frequenzlisten/nullen.fql"));
    // One valid line followed by only four zero bytes is enough for the list to be refused.
    folder.write(QStringLiteral("Frequenzlisten/nullen.fql"), QByteArray("474,00\r\n") + QByteArray(4, '\0'));
    FileDialog dialog(FileDialog::Kind::Open);
    QStringList frequencies{QStringLiteral("474,00")};
    QString listLabel = QStringLiteral("vorher.fql");
    // clear drops the plan's message, so texts below holds only what the frequency list page
    // showed.
    prompter.clear();
    prompter.chooseFile(list);
    EXPECT_FALSE(OrderListDialogs::LoadFrequencyList(dialog, folder.path(), frequencies, listLabel));
    EXPECT_EQ(prompter.texts(), QStringList{notLoaded(list)});
    EXPECT_EQ(listLabel, QStringLiteral("vorher.fql"));
}

} // namespace
