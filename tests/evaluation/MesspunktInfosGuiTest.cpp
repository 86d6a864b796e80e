/*
 * Checks the measuring point information form, a read-only dialog that registers itself as the one
 * instance while it exists and clears that registration when it is destroyed. The first test fills
 * it from a header and a number, checks each line edit's text, read-only state, visibility and
 * labelling buddy, then closes it with OK. The second test checks that creating the main window
 * also creates the form, hidden, as the frame's child, and that it is gone once the frame is
 * destroyed.
 */
#include "evaluation/UnitForm_MesspunktInfos.h"

#include "support/EvalFixtures.h"
#include "support/MainWindow.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

TEST(TTFormMPinfo, FilledFromAHeaderAndHiddenByOk)
{
    // Before any form exists, the instance pointer is null.
    EXPECT_EQ(TTFormMPinfo::instance(), nullptr);
    {
        TTFormMPinfo info;
        EXPECT_EQ(TTFormMPinfo::instance(), &info);
        EXPECT_EQ(info.windowTitle(), QStringLiteral("Messpunkt - Informationen"));
        // The frame must carry neither a close button nor a system menu.
        EXPECT_FALSE(info.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(info.windowFlags() & Qt::WindowSystemMenuHint);

        EvalFixtures::Head h;
        h.name = QStringLiteral("Rathaus Süd");
        h.remarks = QStringLiteral("Zugang über den Hof");
        // The number 3 ends up in fmgEdit0, the one edit that has no label and stays hidden.
        info.FillFromHeader(EvalFixtures::header(h, 0), 3);
        info.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&info));

        const struct {
            const char *edit;
            const char *label;
            QString text;
        } cases[] = {
            // Without the fill of the fixed-width fields.
            {"fmgEdit1", "Messpunktname", QStringLiteral("Rathaus Süd")},
            {"fmgEdit2", "Datum:", QStringLiteral("01.02.2024")},
            {"fmgEdit3", "Bearbeiter:  Vorname", QStringLiteral("Max")},
            {"fmgEdit4", "Nachame", QStringLiteral("Muster")},
            {"fmgEdit5", "Strasse", QStringLiteral("Hauptstraße")},
            {"fmgEdit6", "Nr.", QStringLiteral("12")},
            {"fmgEdit7", "Wohng. Nr.:", QStringLiteral("3")},
            {"fmgEdit8", "PLZ:", QStringLiteral("12345")},
            {"fmgEdit9", "Ort", QStringLiteral("Musterstadt")},
            {"fmgEdit10", "Bemerkungen", QStringLiteral("Zugang über den Hof")},
            {"fmgEdit0", nullptr, QStringLiteral("3")},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.edit);
            auto *edit = info.findChild<QLineEdit *>(QLatin1String(c.edit));
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text(), c.text);
            EXPECT_TRUE(edit->isReadOnly());
            // An edit is visible exactly when its case has a label, so fmgEdit0 must be hidden
            // while all the others show.
            EXPECT_EQ(edit->isVisible(), c.label != nullptr);
            if (c.label) {
                bool labelled = false;
                for (QLabel *l : info.findChildren<QLabel *>()) {
                    // The label must both read the expected text and have this edit as its buddy;
                    // text alone could match a label that belongs to another field.
                    labelled |= l->buddy() == edit && l->text() == QString::fromUtf8(c.label);
                }
                EXPECT_TRUE(labelled);
            }
        }

        // "OK" hides it; the contents stay.
        QTest::mouseClick(info.findChild<QPushButton *>(QStringLiteral("fmgBtnOK")), Qt::LeftButton);
        EXPECT_FALSE(info.isVisible());
        // edit(8) returns the PLZ field, fmgEdit8, which still holds its text after the form is
        // hidden.
        EXPECT_EQ(info.edit(8)->text(), QStringLiteral("12345"));
    }
    // Leaving the scope destroys the form, and its destruction resets the instance to null.
    EXPECT_EQ(TTFormMPinfo::instance(), nullptr);
}

TEST(TTFormMPinfo, MadeAtStartByTheMainWindow)
{
    TestFolder folder;
    folder.installDefaultPlan();
    ScriptedPrompter prompter;
    {
        const std::unique_ptr<QMainWindow> frameWindow = MainWindow::create();
        QMainWindow &frame = *frameWindow;
        ASSERT_NE(TTFormMPinfo::instance(), nullptr);
        // The main window creates the form hidden, with the frame as its parent.
        EXPECT_EQ(TTFormMPinfo::instance()->parentWidget(), &frame);
        EXPECT_FALSE(TTFormMPinfo::instance()->isVisible());
    }
    // Once the frame is destroyed the instance is null again, so the form went down together with
    // its parent.
    EXPECT_EQ(TTFormMPinfo::instance(), nullptr);
}
