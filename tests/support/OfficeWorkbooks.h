#pragma once

#include "common/SpreadsheetApp.h"
#include "support/QtPrinters.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QTime>
#include <QVector>

#include <sys/types.h>

// Test workbooks written as flat OpenDocument text, then turned into .xls
// files by the office itself.
class FlatWorkbook
{
public:
    // Starts a new sheet; the cells that follow go onto it.
    FlatWorkbook &sheet(const QString &name);
    FlatWorkbook &text(const QString &address, const QString &text);
    // `decimals` >= 0 shows the number with that many decimals.
    FlatWorkbook &number(const QString &address, double value, int decimals = -1);
    FlatWorkbook &date(const QString &address, const QDate &date, const QTime &time = QTime());
    FlatWorkbook &time(const QString &address, const QTime &time);
    FlatWorkbook &logical(const QString &address, bool value);
    // An OpenFormula expression such as "=1/0" or "=[.A5]+1".
    FlatWorkbook &formula(const QString &address, const QString &formula);

    QByteArray fods() const;
    // Writes the flat text to `path`; under an .xls name too, as the office
    // reads a file by its content. False when it cannot be written.
    bool write(const QString &path) const;

private:
    struct Cell
    {
        QString attributes;
        QString shown;
    };
    struct Sheet
    {
        QString name;
        QMap<QPair<int, int>, Cell> cells; // (row, column) from 1
    };
    FlatWorkbook &put(const QString &address, const Cell &cell);

    QVector<Sheet> m_sheets;
};

// Turns each flat workbook into the .xls file named beside it, with one office.
// Returns the office's message on failure, else an empty text.
QString makeWorkbooks(const QVector<QPair<QString, FlatWorkbook>> &workbooks);

// True while a process with this number exists.
bool processExists(qint64 pid);
// The names of the office profile folders in the temporary folder.
QStringList officeProfileFolders();

// Office objects whose office is killed by its process number (SIGKILL) at a
// chosen cell read, as a crash or a user's kill would end it. They read cell
// by cell, so that the read at the kill is the first to fail.
struct OfficeKiller
{
    // The office is killed just before the read this counts down to; 0: never.
    int killAtRead = 0;
    QVector<qint64> pids; // every office started

    // Makes SpreadsheetApp::create() give such objects (keep it while they live).
    SpreadsheetApp::Factory factory();
};
