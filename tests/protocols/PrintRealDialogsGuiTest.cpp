// The print dialog, the page setup and the print preview as a person meets
// them: the program's own Qt prompter shows the real dialogs, and the test
// acts on them only through their visible widgets (reads the lists, clicks
// radio buttons, types into the fields, presses the buttons). What is
// printed into a file is read back with poppler.
#include "common/TStringAlignGrid.h"
#include "evaluation/Daten_unit.h"
#include "protocols/TPageErstellMessprotokoll.h"
#include "protocols/core/PrintLayout.h"
#include "support/MainWindow.h"
#include "support/PdfCheck.h"
#include "support/PrintFixtures.h"
#include "support/TestFolder.h"
#include "support/WaitFor.h"
#include "support/WidgetFinders.h"
#include "ui/PrintPainter.h"
#include "ui/QtPrompter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A person at the screen: each step waits for a modal dialog of its kind and
// then acts on it. Whatever is left open at the end (a step that failed, a
// dialog nobody expected) is closed with Escape, so that no test hangs.
class Person : public QObject
{
public:
    struct Step
    {
        const char *what;
        std::function<bool(QWidget *)> is;
        std::function<void(QWidget *)> act;
    };

    Person()
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] { look(); });
        m_timer.start();
    }
    ~Person() override
    {
        m_timer.stop();
        EXPECT_TRUE(m_steps.isEmpty()) << "never shown: " << (m_steps.isEmpty() ? "" : m_steps.front().what);
    }

    void then(const char *what, std::function<bool(QWidget *)> is, std::function<void(QWidget *)> act)
    {
        m_steps.append(Step{what, std::move(is), std::move(act)});
    }

private:
    void look()
    {
        QWidget *shown = QApplication::activeModalWidget();
        if (!shown || shown == m_lastActedOn || !shown->isVisible()) {
            m_waited = 0;
            return;
        }
        if (!m_steps.isEmpty() && m_steps.front().is(shown)) {
            m_lastActedOn = shown;
            const Step step = m_steps.takeFirst();
            // Acting may open the next dialog, which runs its own loop: the
            // act runs on its own, so that this timer goes on looking.
            QTimer::singleShot(0, shown, [step, shown] { step.act(shown); });
            return;
        }
        if (++m_waited > 250) { // 5 s with a dialog nobody acts on
            ADD_FAILURE() << "unexpected dialog " << shown->metaObject()->className() << " \""
                          << shown->windowTitle().toStdString() << "\"";
            m_waited = 0;
            QTest::keyClick(shown, Qt::Key_Escape);
        }
    }

    QTimer m_timer;
    QList<Step> m_steps;
    QWidget *m_lastActedOn = nullptr;
    int m_waited = 0;
};

template <typename T> std::function<bool(QWidget *)> isA()
{
    return [](QWidget *w) { return qobject_cast<T *>(w) != nullptr; };
}

using WidgetFinders::child;

QString plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// Clicks into a field, selects what it holds and types `text` over it.
void typeInto(QWidget *field, const QString &text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

// Clicks a radio button where a person does: on its circle and label, which
// need not be the middle of the widget.
void clickChoice(QRadioButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect area = button->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, button);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, area.center());
}

// Presses the dialog's button of `role` (the one that accepts: "OK", "Drucken").
void press(QWidget *dialog, QDialogButtonBox::ButtonRole role)
{
    for (QDialogButtonBox *box : dialog->findChildren<QDialogButtonBox *>()) {
        for (QAbstractButton *b : box->buttons()) {
            if (box->buttonRole(b) == role && b->isVisible() && b->isEnabled()) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        }
    }
    ADD_FAILURE() << "no button of role " << role << " in " << dialog->windowTitle().toStdString();
}

// The print dialog: the printers it lists, the file typed into its file
// field, "Drucken".
void printIntoFile(QWidget *dialog, const QString &pdf, QStringList *printers)
{
    auto *list = child<QComboBox>(dialog, "printers");
    for (int i = 0; list && i < list->count(); ++i) {
        *printers << list->itemText(i);
    }
    auto *file = child<QLineEdit>(dialog, "filename");
    ASSERT_TRUE(file && file->isVisible() && file->isEnabled());
    typeInto(file, pdf);
    press(dialog, QDialogButtonBox::AcceptRole);
}

// Qt's own German texts, as the program shows them, for the time of a test.
struct GermanQtTexts
{
    QTranslator translator;
    GermanQtTexts()
    {
        if (translator.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(&translator);
        }
    }
    ~GermanQtTexts() { QCoreApplication::removeTranslator(&translator); }
};

struct RealPrintDialogs : ::testing::Test
{
    GermanQtTexts german;
    TestFolder folder;
    std::unique_ptr<QMainWindow> frame;
    std::unique_ptr<QtPrompter> prompter;
    std::optional<Prompter::Scoped> installed;

    void SetUp() override
    {
        folder.installDefaultPlan();
        QDir().mkpath(folder.file(QStringLiteral("Messdaten")));
        frame = MainWindow::create();
        frame->resize(1200, 900);
        frame->show();
        prompter = std::make_unique<QtPrompter>(frame.get());
        installed.emplace(prompter.get());
    }
    void TearDown() override
    {
        installed.reset();
        prompter.reset();
        frame.reset();
    }
};

// "Drucken" of the table window: the print dialog lists the file printer,
// the file is typed in, "Drucken" pressed; a table of 202 rows reaches
// three pages.
TEST_F(RealPrintDialogs, TableWindowThroughThePrintDialog)
{
    MainWindow::menu(*frame, "NeuesFenster2");
    auto *w = qobject_cast<TFormDaten *>(MainWindow::mdiArea(*frame)->activeSubWindow()->widget());
    ASSERT_NE(w, nullptr);
    const QString mwd = folder.file(QStringLiteral("Messdaten/lang.mwd"));
    PrintFixtures::writeLongTable(mwd);
    {
        Person person;
        person.then("open dialog", isA<QFileDialog>(), [mwd](QWidget *d) {
            typeInto(child<QLineEdit>(d, "fileNameEdit"), mwd);
            QTest::keyClick(child<QLineEdit>(d, "fileNameEdit"), Qt::Key_Return);
        });
        QTest::mouseClick(w->findChild<QToolButton *>(QStringLiteral("Dateioeffnen1")), Qt::LeftButton);
    }
    w->findChild<QCheckBox *>(QStringLiteral("sgaBFcbAllFreq"))->click();
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("sgaStartGrapik")), Qt::LeftButton);
    ASSERT_EQ(w->table().rowCount(), 202);

    const QString pdf = folder.file(QStringLiteral("Messdaten/tabelle.pdf"));
    QStringList printers;
    QString title;
    {
        Person person;
        person.then("print dialog", isA<QPrintDialog>(), [&](QWidget *d) {
            title = d->windowTitle();
            printIntoFile(d, pdf, &printers);
        });
        QTest::mouseClick(w->findChild<QToolButton *>(QStringLiteral("Drucken1")), Qt::LeftButton);
    }
    EXPECT_EQ(title, QStringLiteral("Drucken"));
    EXPECT_TRUE(printers.join(QLatin1Char('|')).contains(QStringLiteral("PDF"))) << printers.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Pages")), QStringLiteral("3"));
    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Title")), QStringLiteral("Messprotokoll"));
    const QString text = PdfCheck::pageTexts(pdf).join(QLatin1Char('\n'));
    for (int row = 11; row < 202; ++row) {
        EXPECT_TRUE(text.contains(w->table().cell(0, row))) << row;
    }
}

// "Drucken" of the protocol page: the page setup turned to landscape with a
// top margin typed in, the preview showing the pages the layout gives, its
// "Drucken" into a file through the print dialog.
TEST_F(RealPrintDialogs, ProtocolThroughPageSetupAndPreview)
{
    auto *page = frame->findChild<TPageErstellMessprotokoll *>(QStringLiteral("tbErstellMessprotokoll"));
    ASSERT_NE(page, nullptr);
    TStringAlignGrid &grid = *page->protocol();
    PrintFixtures::fillProtocol(grid, 60);
    MainWindow::menu(*frame, "Messprotokollerstellen1");

    // What the layout gives for A4 landscape, 20 mm at the top.
    QPrinter expected(QPrinter::HighResolution);
    expected.setOutputFormat(QPrinter::PdfFormat);
    expected.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 20, 0, 0),
                                       QPageLayout::Millimeter));
    const int pages = int(PrintLayout::PrintProtocolGrid(PrintLayout::protocolGrid(grid),
                                                         PrintPainter::geometry(expected),
                                                         PrintPainter::textHeight(&expected),
                                                         PrintPainter::textWidth(&expected))
                              .size());
    ASSERT_EQ(pages, 3);

    const QString pdf = folder.file(QStringLiteral("Messdaten/druck.pdf"));
    QString setupTitle, paper, previewTitle, pageLabel;
    int previewPages = -1;
    QStringList printers;
    {
        Person person;
        person.then("page setup", isA<QPageSetupDialog>(), [&](QWidget *d) {
            setupTitle = d->windowTitle();
            paper = child<QComboBox>(d, "pageSizeCombo")->currentText();
            clickChoice(child<QRadioButton>(d, "landscape"));
            auto *top = child<QDoubleSpinBox>(d, "topMargin");
            typeInto(top, QStringLiteral("20"));
            QTest::keyClick(top, Qt::Key_Tab);
            press(d, QDialogButtonBox::AcceptRole);
        });
        person.then("preview", isA<QPrintPreviewDialog>(), [&](QWidget *d) {
            previewTitle = d->windowTitle();
            // Wide enough for the whole tool bar.
            d->resize(1600, 1000);
            QTest::qWait(100);
            auto *view = d->findChild<QPrintPreviewWidget *>();
            ASSERT_NE(view, nullptr);
            ASSERT_TRUE(waitFor([view] { return view->pageCount() > 0; }));
            previewPages = view->pageCount();
            for (QLabel *label : d->findChildren<QLabel *>()) {
                if (label->isVisible() && label->text().startsWith(QLatin1Char('/'))) {
                    pageLabel = label->text();
                }
            }
            for (QToolButton *b : d->findChildren<QToolButton *>()) {
                if (b->isVisible() && b->defaultAction() && plain(b->defaultAction()->text()) == QStringLiteral("Drucken")) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
            }
            ADD_FAILURE() << "no visible \"Drucken\" in the preview's tool bar";
        });
        person.then("print dialog of the preview", isA<QPrintDialog>(),
                    [&](QWidget *d) { printIntoFile(d, pdf, &printers); });
        QTest::mouseClick(child<QPushButton>(frame.get(), "Drucken1"), Qt::LeftButton);
    }
    EXPECT_EQ(setupTitle, QStringLiteral("Seite Einrichten"));
    EXPECT_EQ(paper, QStringLiteral("A4"));
    EXPECT_EQ(previewTitle, QStringLiteral("Messprotokoll"));
    EXPECT_EQ(previewPages, pages);
    EXPECT_EQ(pageLabel.simplified(), QStringLiteral("/ %1").arg(pages));

    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Pages")).toInt(), pages);
    EXPECT_EQ(PdfCheck::info(pdf, QStringLiteral("Title")), QStringLiteral("Messprotokoll"));
    EXPECT_TRUE(PdfCheck::info(pdf, QStringLiteral("Page size")).startsWith(QStringLiteral("842 x 595")));
    const QString text = PdfCheck::pageTexts(pdf).join(QLatin1Char('\n'));
    for (int r = 1; r <= 60; ++r) {
        EXPECT_TRUE(text.contains(QStringLiteral("%1 dBµV").arg(r))) << r;
    }
    // The 20 mm stay above the first row on every page: nothing above 30 mm
    // (with the border) but the page.
    for (const QImage &image : PdfCheck::render(pdf, 50)) {
        EXPECT_EQ(PdfCheck::ink(image, QRect(0, 0, image.width(), 58)), 0);
    }
}

} // namespace
