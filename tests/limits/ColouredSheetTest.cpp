/*
 * Checks that ColouredSheet writes an .xls that XlsReadBack reads as a spreadsheet program would.
 * Texts stay texts, values from setNumber stay numbers, each filled row carries its fill in every
 * written column, and a text longer than ColouredSheet::kMaxText is cut to that length. A second
 * test saves into a folder that does not exist and expects a failed Status with its message, while
 * alt.xls beside it stays as written.
 */
#include "limits/core/ColouredSheet.h"

#include "support/QtPrinters.h"
#include "support/TestFolder.h"
#include "support/XlsReadBack.h"

#include <gtest/gtest.h>

// Texts, numbers and row fills as a spreadsheet program reads them back.
TEST(ColouredSheet, NumbersStayNumbersAndRowsKeepTheirFill)
{
    TestFolder folder;
    ColouredSheet sheet;
    // setText and setNumber take the column first: (1, 0) is row 0, column 1, read back as
    // rows[0].value(1).
    sheet.setText(0, 0, QStringLiteral("Kanal"));
    sheet.setText(1, 0, QStringLiteral("Pegel (dbµV)"));
    sheet.setText(0, 1, QStringLiteral("E21"));
    sheet.setNumber(1, 1, 59.9);
    // 0xFF9C9C on row 1 reads back as "#ff9c9c" in both columns; row 0 has no fill and reads back
    // empty.
    sheet.setRowFill(1, 0xFF9C9C);
    sheet.setText(0, 2, QStringLiteral("K21 Öl"));
    sheet.setNumber(1, 2, 471.25);
    sheet.setRowFill(2, 0xA8E6A8);
    // A text of 300 characters is read back cut to kMaxText.
    sheet.setText(0, 3, QString(300, QLatin1Char('x')));
    sheet.setColumnWidth(0, 20);
    sheet.setColumnWidth(1, 12);
    const QString path = folder.file(QStringLiteral("blatt.xls"));
    ASSERT_TRUE(sheet.save(path));

    QString why;
    const auto read = XlsReadBack::cells(path, &why);
    ASSERT_TRUE(read) << why.toStdString();
    const auto &rows = *read;
    ASSERT_GE(rows.size(), 4);
    EXPECT_EQ(rows[0].value(1).text, QStringLiteral("Pegel (dbµV)"));
    EXPECT_FALSE(rows[0].value(0).isNumber);
    EXPECT_TRUE(rows[1].value(1).isNumber);
    EXPECT_DOUBLE_EQ(rows[1].value(1).number, 59.9);
    EXPECT_DOUBLE_EQ(rows[2].value(1).number, 471.25);
    EXPECT_EQ(rows[2].value(0).text, QStringLiteral("K21 Öl"));
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(rows[1].value(c).background, QStringLiteral("#ff9c9c"));
        EXPECT_EQ(rows[2].value(c).background, QStringLiteral("#a8e6a8"));
        EXPECT_TRUE(rows[0].value(c).background.isEmpty());
    }
    EXPECT_EQ(rows[3].value(0).text.size(), ColouredSheet::kMaxText);
}

TEST(ColouredSheet, AFileThatCannotBeWrittenIsSaidAndTheOldOneKept)
{
    TestFolder folder;
    folder.write(QStringLiteral("alt.xls"), "alt");
    ColouredSheet sheet;
    sheet.setText(0, 0, QStringLiteral("neu"));
    const QString missing = folder.file(QStringLiteral("fehlt/neu.xls"));
    // save() returns a Status that is false here and carries the message.
    const Status refused = sheet.save(missing);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().text, QStringLiteral("Datei ") + missing + QStringLiteral(" konnte nicht angelegt werden"));
    EXPECT_EQ(folder.read(QStringLiteral("alt.xls")), QByteArray("alt"));
}
