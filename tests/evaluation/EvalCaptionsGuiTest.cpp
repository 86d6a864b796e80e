// What the graph and the table window show is shown whole: no caption cut at
// the edge of its panel, no header text cut at the border of its cell, no
// fixed-width field shown with its fill.
#include "evaluation/Daten_unit.h"
#include "evaluation/Unit_FormGraph.h"
#include "support/EvalFixtures.h"
#include "support/MainWindow.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"
#include "ui/MainWindowServices.h"
#include "ui/StringGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace EvalFixtures;

namespace {

class EvalCaptions : public ::testing::Test
{
protected:
    EvalCaptions()
    {
        frame.resize(1280, 1000);
        frame.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
        Head h;
        h.name = QStringLiteral("Rathaus Süd");
        h.plan = QStringLiteral("klein.dat");
        write(file, h, {{471.25, 60, 0, 1}, {476.75, 55, 0, 1}, {474.00, 45, 0, 2}});
    }

    // A new window of `kind`, maximised in the frame as a user works with it,
    // with the measurement file loaded through "Öffnen".
    QWidget *openLoaded(MainWindowServices::WindowKind kind, const char *openButton)
    {
        QWidget *w = MainWindow::services(frame).openNewWindow(kind);
        EXPECT_NE(w, nullptr);
        if (!w) {
            return nullptr;
        }
        if (QMdiSubWindow *sub = MainWindow::mdiArea(frame)->activeSubWindow()) {
            sub->showMaximized();
        }
        prompter.chooseFile(file);
        w->findChild<QToolButton *>(QLatin1String(openButton))->click();
        QApplication::processEvents();
        EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.lastText().toStdString();
        return w;
    }

    // Every check box and group box title on the window's selection page is
    // as wide as its text needs.
    static void expectCaptionsWhole(QWidget *w)
    {
        QWidget *page = w->findChild<QWidget *>(QStringLiteral("sgaSeiteLVX"));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->isVisible());
        int seen = 0;
        for (QCheckBox *box : page->findChildren<QCheckBox *>()) {
            if (box->isVisible()) {
                ++seen;
                EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
            }
        }
        for (QGroupBox *group : page->findChildren<QGroupBox *>()) {
            if (group->isVisible()) {
                ++seen;
                EXPECT_GE(group->width(), group->minimumSizeHint().width()) << group->title().toStdString();
            }
        }
        EXPECT_GE(seen, 6);
    }

    struct Plans : TestFolder
    {
        Plans()
        {
            installDefaultPlan();
            writePlan(file(QStringLiteral("Kanaleinteilung/klein.dat")), smallPlan());
        }
    } folder;
    ScriptedPrompter prompter;
    const std::unique_ptr<QMainWindow> frameWindow = MainWindow::create();
    QMainWindow &frame = *frameWindow;
    const QString file = folder.file(QStringLiteral("Messdaten/rathaus.mwd"));
};

TEST_F(EvalCaptions, GraphWindowShowsEveryCaptionWhole)
{
    QWidget *w = openLoaded(MainWindowServices::WindowKind::Graph, "RxSpeedButton1");
    ASSERT_NE(w, nullptr);
    expectCaptionsWhole(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Graphische Auswertung")) << "no blank at the end";
}

TEST_F(EvalCaptions, TableWindowShowsEveryCaptionAndHeaderTextWhole)
{
    QWidget *w = openLoaded(MainWindowServices::WindowKind::Table, "Dateioeffnen1");
    ASSERT_NE(w, nullptr);
    expectCaptionsWhole(w);

    // "Messwertprotokoll" is wider than its column: it runs on into the empty
    // cell beside it, as a spreadsheet shows it.
    auto *grid = w->findChild<StringGrid *>(QStringLiteral("SortGrid"));
    ASSERT_NE(grid, nullptr);
    const auto *table = static_cast<TFormDaten *>(w);
    ASSERT_EQ(table->table().cell(1, 0), QStringLiteral("Messwertprotokoll"));
    ASSERT_TRUE(table->table().cell(2, 0).isEmpty());
    ASSERT_GT(grid->fontMetrics().horizontalAdvance(QStringLiteral("Messwertprotokoll")), grid->columnWidth(1));
    const QImage image = grid->viewport()->grab().toImage();
    const QRect beside = grid->visualRect(grid->model()->index(0, 2)).adjusted(2, 2, -2, -2);
    int ink = 0;
    for (int y = beside.top(); y <= beside.bottom(); ++y) {
        for (int x = beside.left(); x <= beside.right(); ++x) {
            ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 0) << "the end of \"Messwertprotokoll\" is cut at its cell";

    // The point's name without the fill of its 20-character field.
    EXPECT_EQ(table->table().cell(1, 2), QStringLiteral("Rathaus Süd"));
}

// A file name longer than the old 170 pixels is shown whole in the bar of
// the graph and of the table window: there is room beside the buttons.
TEST_F(EvalCaptions, TheFileNameIsShownWholeWhereTheBarHasRoom)
{
    const QString longName = folder.file(QStringLiteral("Messdaten/Böhm Wohnung 1_13.12.2026.mwd"));
    ASSERT_TRUE(QFile::copy(file, longName));
    const struct { MainWindowServices::WindowKind kind; const char *open; const char *label; } windows[] = {
        {MainWindowServices::WindowKind::Graph, "RxSpeedButton1", "FG_DateiName"},
        {MainWindowServices::WindowKind::Table, "Dateioeffnen1", "FD_DateiName"},
    };
    for (const auto &w : windows) {
        SCOPED_TRACE(w.label);
        QWidget *window = MainWindow::services(frame).openNewWindow(w.kind);
        ASSERT_NE(window, nullptr);
        MainWindow::mdiArea(frame)->activeSubWindow()->showMaximized();
        prompter.chooseFile(longName);
        window->findChild<QToolButton *>(QLatin1String(w.open))->click();
        QApplication::processEvents();
        auto *label = window->findChild<QLabel *>(QLatin1String(w.label));
        ASSERT_NE(label, nullptr);
        ASSERT_EQ(label->text(), QStringLiteral("Böhm Wohnung 1_13.12.2026.mwd"));
        EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()));
        EXPECT_GT(label->fontMetrics().horizontalAdvance(label->text()), 170) << "a name the old label cut";
    }
}

} // namespace
