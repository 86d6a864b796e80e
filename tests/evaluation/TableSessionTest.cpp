// The table window's flows on its session: start without a file, the
// message of the channel page, the unit that waits for the next start and a
// load that stops.
#include "evaluation/core/TableSession.h"

#include "common/FileDialog.h"
#include "common/IniSettings.h"
#include "support/EvalFixtures.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace EvalFixtures;

namespace {

using Carrier = SelectionChoice::Carrier;
using P = SessionUpdate;

class TableFlow : public ::testing::Test
{
protected:
    TableFlow() { writePlan(folder.file(QStringLiteral("Kanaleinteilung/klein.dat")), smallPlan()); }

    QString file(const Head &h, const QVector<Value> &vals)
    {
        const QString path = folder.file(QStringLiteral("Messdaten/t%1.mwd").arg(++files));
        write(path, h, vals);
        return path;
    }
    QStringList row(int r) const
    {
        QStringList out;
        for (int c = 0; c < session.table().colCount(); ++c) {
            out << session.table().cell(c, r);
        }
        return out;
    }

    TestFolder folder;
    ScriptedPrompter prompter;
    IniSettings settings;
    // The standard plan folder only: the session asks nobody.
    TableSession session{EvalFiles::standard()};
    int files = 0;
};

TEST_F(TableFlow, FromTheStartPageThroughTheChannelPage)
{
    EXPECT_EQ(session.sgaStartGrapikClick().parts, P::Nothing);
    EXPECT_EQ(session.table().rowCount(), 0);

    Head h;
    h.plan = QStringLiteral("klein.dat");
    const QString path = file(h, {{471.25, 60, -3, 1}, {476.75, 55, -3, 1}, {474, 45, 1, 2}});
    ASSERT_NE(session.Dateioeffnen1Click(path).parts, P::Nothing);
    EXPECT_EQ(session.page(), TEvalPage::Channels);
    EXPECT_EQ(session.fileName(), QStringLiteral("t1.mwd"));
    EXPECT_EQ(session.table().rowCount(), 7);
    EXPECT_EQ(session.planTable().cell(1, 2), QStringLiteral("DVB-T K21"));
    SelectionChoice &c = session.choice();
    c.sgaCBalleNamenChange(true);

    // Names only: the message, and four new rows holding "Kanalname".
    const SessionUpdate refused = session.sgaStartGrapikClick();
    EXPECT_EQ(refused.messages, QStringList{QStringLiteral("Fehler: Sie haben keine Frequenz ausgewählt!!")});
    EXPECT_EQ(session.table().rowCount(), 11);
    EXPECT_EQ(row(9), (QStringList{"Kanalname", "", "", "", ""}));

    c.carrierBoxClick(Carrier::PictureOrCentre, true);
    EXPECT_EQ(session.sgaStartGrapikClick().messages, QStringList());
    ASSERT_EQ(session.table().rowCount(), 13);
    EXPECT_EQ(row(11), (QStringList{"E21", "Bildtraeger", "471,25", "57", ""}));

    // The unit waits for the next "Start Anzeige".
    EXPECT_EQ(session.rgMasseinheit1Change(1).parts, P::Nothing);
    EXPECT_EQ(session.unitName(), QStringLiteral("dbmV"));
    EXPECT_EQ(row(11)[3], QStringLiteral("57"));
    session.sgaStartGrapikClick();
    EXPECT_EQ(row(10)[3], QStringLiteral("dbmV"));
    EXPECT_EQ(row(11)[3], QStringLiteral("-3"));

    // "Öffnen" of the same file: the header block again, no table, the
    // whole-channel box unchecked, the file's unit chosen.
    c.sgaCBgesKanalChange(true);
    ASSERT_NE(session.Dateioeffnen1Click(path).parts, P::Nothing);
    EXPECT_EQ(session.table().rowCount(), 7);
    EXPECT_FALSE(c.wholeChannels());
    EXPECT_FALSE(c.carrier(Carrier::PictureOrCentre));
    EXPECT_EQ(session.unitName(), QStringLiteral("dbµV"));
}

TEST_F(TableFlow, LoadThatStopsKeepsTheTable)
{
    ASSERT_NE(session.LoadMeasFile(file(Head{}, {{470, 60}, {474, 61}})).parts, P::Nothing);
    session.choice().sgaBFcbAllFreqClick(true);
    session.sgaStartGrapikClick();
    ASSERT_EQ(session.table().rowCount(), 13);
    session.table().setCell(1, 2, QStringLiteral("Rathaus")); // typed by the user
    Head oddMode;
    oddMode.mode = 5;
    const SessionUpdate stopped = session.Dateioeffnen1Click(file(oddMode, {{470, 60}}));
    EXPECT_EQ(stopped.parts, P::Nothing);
    EXPECT_EQ(stopped.messages, QStringList{QStringLiteral("Abbruch: Diese Messwertdatei wird nicht unterstützt!!")});
    EXPECT_EQ(prompter.texts(), QStringList());
    EXPECT_EQ(session.table().rowCount(), 13);
    EXPECT_EQ(session.table().cell(1, 2), QStringLiteral("Rathaus"));
    EXPECT_EQ(session.fileName(), QStringLiteral("t1.mwd"));
}

} // namespace
