// The card file readers the windows use under the card formats' names: the
// value, or nothing after the failure's message.
#include "orders/CardFileDialogs.h"

#include "orders/core/Unit_MakeFileForMMC.h"

#include "support/ScriptedPrompter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(CardFileDialogs, ReadCheckedMeasHeaderShowsItsFailure)
{
    QTemporaryDir dir;
    // Writes a default header with the given version byte, followed by eight zero bytes of data.
    const auto put = [&](const QString &name, quint8 version) {
        TMeasHeader h = MFFM::ResetMeasHeader();
        h.setVersion(version);
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(h.bytes() + QByteArray(8, '\0'));
    };
    put(QStringLiteral("v1.mwd"), 1);
    put(QStringLiteral("v2.mwd"), 2);

    // The scripted prompter collects every message the readers show. The test compares them with
    // the failure texts that MFFM::readCheckedMeasHeader gives for the same files.
    ScriptedPrompter prompter;
    // A missing file and a version-2 header each come back empty after one message. The version-1
    // file gives its header without any message, so exactly two texts are expected below.
    EXPECT_FALSE(CardFileDialogs::ReadCheckedMeasHeader(dir.filePath(QStringLiteral("none.mwd"))));
    EXPECT_FALSE(CardFileDialogs::ReadCheckedMeasHeader(dir.filePath(QStringLiteral("v2.mwd"))));
    const std::optional<TMeasHeader> v1 = CardFileDialogs::ReadCheckedMeasHeader(dir.filePath(QStringLiteral("v1.mwd")));
    ASSERT_TRUE(v1);
    EXPECT_EQ(v1->version(), 1);
    EXPECT_EQ(prompter.texts(),
              (QStringList{MFFM::readCheckedMeasHeader(dir.filePath(QStringLiteral("none.mwd"))).failure().text,
                           MFFM::readCheckedMeasHeader(dir.filePath(QStringLiteral("v2.mwd"))).failure().text}));
    // Each message has an empty caption and offers only the Ok button.
    for (const auto &m : prompter.messages()) {
        EXPECT_TRUE(m.caption.isEmpty());
        EXPECT_EQ(m.buttons, Prompter::Buttons(Prompter::Ok));
    }
}
