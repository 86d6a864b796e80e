#pragma once

#include "common/Outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>

class TMeasHeader;

// What the import page shows when "Import" is pressed, taken while the page
// is locked: the import grid, the ticks, the match flags, the loaded point
// list and plan, the file name items and the folder chosen.
struct RFPImportSnapshot
{
    QVector<QStringList> grid; // import grid rows, as TIRFP filled them
    int gridCols = 0;
    bool tableOpen = false;    // the table list holds a workbook's sheets
    QVector<int> points;       // ticked items of the point list (grid row = item + 6)
    QVector<int> frequencies;  // ticked items of the frequency list (grid column = item + 2)
    bool matchPoints = false;
    bool matchChannels = false;
    bool pointListLoaded = false;
    bool planLoaded = false;
    QVector<QStringList> pointList; // the point list grid (row 0: its header)
    QVector<QStringList> plan;      // the plan grid (row 0: its header)
    QString planLabel;              // the plan's file name
    std::array<bool, 8> nameItems{};
    QString folder;                 // empty: ask for it
    QDate today;
};

// How the import names its files and the decisions it leaves to its caller:
// whether an existing file is replaced, and the folder when none was given.
// The page passes the program's rules and the user's answers, tests their
// own.
struct RFPImportHooks
{
    std::function<QString(const QString &folder, const TMeasHeader &header, const std::array<bool, 8> &items)> fileName;
    std::function<bool(const QString &path)> askOverwrite;
    std::function<QString()> chooseFolder; // empty text: cancelled
    std::function<void(int done, int total)> progress;
};

// Turns computed levels into measurement files: one file per ticked point,
// one value record per ticked frequency. It asks nobody but through the
// hooks; the page shows what it returns.
class RFPValueImport
{
public:
    struct Result
    {
        int points = 0;      // the ticked points
        QStringList written; // paths, in point order
        int notNumbers = 0;  // value cells stored as 0
        // Points whose file was not written, and why (the failure's text
        // names the file and the reason): a name that would leave the folder,
        // an existing file not to be replaced, a writer's failure.
        struct NotWritten
        {
            QString point;
            Failure why;
        };
        QVector<NotWritten> notWritten;
    };

    // The import. A check that fails (its message; Refused) or a frequency or
    // level that cannot be stored (Malformed) stops it before anything is
    // written; a folder choice that was cancelled is Cancelled, with no text.
    static Outcome<Result> importValues(const RFPImportSnapshot &page, const RFPImportHooks &hooks);
    // What the user is told after an import: the points not written and the
    // values stored as 0; empty when there is nothing to tell.
    static QString EndReport(const Result &result);

    // round(decimal text × factor), halves to even, exact on the decimal
    // digits; false when the text is no number.
    static bool RoundDecimal(const QString &text, int factor, qint64 *value);

    static QString FrequencyErrorMessage();
    static QString ValueRangeMessage(const QString &text, const QString &point, const QString &mhz);
    static QString NotNumbersMessage(int count);
    // The end report of an import that left points out: how many of `total`
    // were written, then one line per point not written with its reason.
    static QString NotWrittenMessage(int written, int total, const QVector<Result::NotWritten> &notWritten);
    static QString DeclinedReason();
    static QString NameNotAllowedReason(const QString &path);

    static constexpr int kFirstPointRow = 6;
    static constexpr int kFirstValueCol = 2;
};
