#include "office/OfficeLock.h"
#include "office/OfficeSpreadsheetApp.h"
#include "support/OfficeWorkbooks.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

struct Read
{
    const char *address;
    const char *text;
};

// What the first sheet of the fixture workbook holds, as read back.
const Read kReads[] = {
    {"A1", "Köln-Süd"},
    {"A2", "65,75"},      // shown without decimals
    {"A3", "09.12.2024"}, // a date
    {"A4", "-3,5"},
    {"A5", "4711"},
    {"A6", ""},
    {"A7", "#FEHLER"},    // =1/0
    {"A8", "01067"},      // a text of digits
    {"A9", "µ"},
    {"A10", "4712"},      // =A5+1
    {"A11", "09.12.2024 06:30:00"},
    {"A14", "Abc"},       // a formula's text
    {"A15", "12:30:00"},  // a time alone
    {"B1", ""},
    {"C3", "Spalte C"},
    {"D40", ""},          // beyond the used area
    {"IV65536", ""},      // the last cell of a workbook file
    {"IW1", ""},          // beyond it
    {"A65537", ""},
};

FlatWorkbook fixtureBook()
{
    FlatWorkbook book;
    book.sheet(QStringLiteral("Punkte"))
        .text(QStringLiteral("A1"), QStringLiteral("Köln-Süd"))
        .number(QStringLiteral("A2"), 65.75, 0)
        .date(QStringLiteral("A3"), QDate(2024, 12, 9))
        .number(QStringLiteral("A4"), -3.5)
        .number(QStringLiteral("A5"), 4711)
        .formula(QStringLiteral("A7"), QStringLiteral("=1/0"))
        .text(QStringLiteral("A8"), QStringLiteral("01067"))
        .text(QStringLiteral("A9"), QStringLiteral("µ"))
        .formula(QStringLiteral("A10"), QStringLiteral("=[.A5]+1"))
        .date(QStringLiteral("A11"), QDate(2024, 12, 9), QTime(6, 30))
        .logical(QStringLiteral("A12"), true)
        .formula(QStringLiteral("A13"), QStringLiteral("=[.A4]>0"))
        .formula(QStringLiteral("A14"), QStringLiteral("=\"Ab\"&\"c\""))
        .time(QStringLiteral("A15"), QTime(12, 30))
        .text(QStringLiteral("C3"), QStringLiteral("Spalte C"));
    book.sheet(QStringLiteral("Zweite"))
        .text(QStringLiteral("B2"), QStringLiteral("Zweites Blatt"))
        .number(QStringLiteral("B3"), 1.5, 2);
    return book;
}

// Every office object of a test must be gone afterwards: no process, no
// profile folder.
void expectGone(qint64 pid, const QString &profile)
{
    EXPECT_FALSE(processExists(pid)) << "office " << pid << " still runs";
    EXPECT_FALSE(profile.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(profile)) << profile.toStdString();
}

// One office and the fixture workbooks, shared by the cases that only read or
// write workbooks.
class OfficeApp : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        fixture = dir->filePath(QStringLiteral("punkte.xls"));
        const QString error = makeWorkbooks({{fixture, fixtureBook()}});
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        app = new OfficeSpreadsheetApp;
        ASSERT_TRUE(app->Start()) << app->errorText().toStdString();
        pid = app->officePid();
        profile = app->profileFolder();
    }
    static void TearDownTestSuite()
    {
        if (app) {
            EXPECT_TRUE(app->Quit()) << app->errorText().toStdString();
            delete app;
            app = nullptr;
            expectGone(pid, profile);
        }
        delete dir;
        dir = nullptr;
    }

    static QString copyOfFixture(const QString &name)
    {
        const QString path = dir->filePath(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(fixture, path));
        return path;
    }

    static inline QTemporaryDir *dir = nullptr;
    static inline QString fixture;
    static inline OfficeSpreadsheetApp *app = nullptr;
    static inline qint64 pid = 0;
    static inline QString profile;
};

// Truth values: a logical constant and a comparison. The office's .xls import
// keeps them as the numbers 1 and 0 (so does the office's own display).
const Read kTruthReadsFlat[] = {{"A12", "WAHR"}, {"A13", "FALSCH"}};
const Read kTruthReadsXls[] = {{"A12", "1"}, {"A13", "0"}};

template <size_t N>
void expectReads(SpreadsheetApp &app, const Read (&reads)[N])
{
    for (const Read &r : reads) {
        QString text = QStringLiteral("unread");
        EXPECT_TRUE(app.ReadCell(QString::fromLatin1(r.address), text)) << r.address;
        EXPECT_EQ(text, QString::fromUtf8(r.text)) << r.address;
    }
}

void expectReads(SpreadsheetApp &app, bool flat)
{
    expectReads(app, kReads);
    if (flat) {
        expectReads(app, kTruthReadsFlat);
    } else {
        expectReads(app, kTruthReadsXls);
    }
}

TEST_F(OfficeApp, OpensTheWorkbookAndReadsEachKindOfCell)
{
    ASSERT_TRUE(app->Open(fixture)) << app->errorText().toStdString();
    int count = 0;
    ASSERT_TRUE(app->SheetCount(count));
    EXPECT_EQ(count, 2);
    QString name;
    ASSERT_TRUE(app->SheetName(1, name));
    EXPECT_EQ(name, QStringLiteral("Punkte"));
    ASSERT_TRUE(app->SheetName(2, name));
    EXPECT_EQ(name, QStringLiteral("Zweite"));
    EXPECT_FALSE(app->SheetName(3, name));

    ASSERT_TRUE(app->Activate(1)) << app->errorText().toStdString();
    expectReads(*app, false);
    app->setBlockReads(false);
    expectReads(*app, false);
    app->setBlockReads(true);

    ASSERT_TRUE(app->Activate(2));
    QString text;
    ASSERT_TRUE(app->ReadCell(QStringLiteral("B2"), text));
    EXPECT_EQ(text, QStringLiteral("Zweites Blatt"));
    ASSERT_TRUE(app->ReadCell(QStringLiteral("B3"), text));
    EXPECT_EQ(text, QStringLiteral("1,5"));
    ASSERT_TRUE(app->ReadCell(QStringLiteral("A1"), text));
    EXPECT_EQ(text, QString());
}

} // namespace
