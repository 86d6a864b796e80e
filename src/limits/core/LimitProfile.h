#pragma once

#include "common/Outcome.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class IniSettings;

// The limits of one signal type: the lowest and the highest level allowed at
// the outlet, in tenths of dBµV, and a free remark.
struct LimitRow
{
    QString norm;
    int minTenths = 0;
    int maxTenths = 0;
    QString remark;

    bool operator==(const LimitRow &) const = default;
};

// A cell of the profile page's table: its row (1 = the first row below the
// titles) and column.
struct LimitCell
{
    int row = 0;
    int column = 0;
};

// A limit profile: per signal type (the plan's norms) a minimum and a maximum
// level at the outlet. Kept as a grid text file (.grw) in the folder
// "Grenzwerte": a title row, then one row per type with the cells norm, min,
// max and remark; levels in dBµV with at most one decimal ("47", "47,5").
class LimitProfile
{
public:
    enum Column { ColNorm = 0, ColMin = 1, ColMax = 2, ColRemark = 3, Columns = 4 };

    static constexpr const char *kExtension = ".grw";
    static constexpr const char *kFilter = "Grenzwerte(*.grw)|*.grw";
    // The levels a profile may name, tenths of dBµV.
    static constexpr int kLowestTenths = -1000;
    static constexpr int kHighestTenths = 2000;

    // The title row as read (or the standard one for a new profile).
    QStringList title = StandardTitle();
    QVector<LimitRow> rows;
    // The row "Signalabstand": how far above the floor of a scan (the median
    // of its levels) a channel's peak, or an FM station above the band's
    // floor, must lie to count as a signal, tenths of dB. Its Min cell holds
    // the margin, its Max cell stays empty. Without the row: 10 dB.
    std::optional<int> margin;
    QString marginRemark;
    int marginTenths() const { return margin.value_or(kDefaultMarginTenths); }
    static constexpr int kDefaultMarginTenths = 100;
    static constexpr int kHighestMarginTenths = 600;
    static constexpr const char *kMarginRow = "Signalabstand";

    // The row of a type; nullptr when the profile has none for it.
    const LimitRow *find(const QString &norm) const;

    // The types a profile can hold: "PAL", "SECAM (L-Norm)", "FM", "QAM",
    // "DVB-T", "DAB".
    static const QStringList &Types();
    // What a row's first cell may name: the types and "Signalabstand".
    static QStringList RowNames();
    static QStringList StandardTitle();

    // Reads a profile file. Refused (nothing returned) when the file is
    // missing, unreadable, no text (a zero byte, beyond the largest text
    // file) or malformed: the failure's text names the file and, for a bad
    // row, the row (line numbers of the file, the title row is line 1).
    static Outcome<LimitProfile> Read(const QString &path);
    // The same over bytes already read; `path` only names the file in messages.
    static Outcome<LimitProfile> Parse(const QByteArray &bytes, const QString &path);
    // The same over rows of cells (the title row first), as the profile page
    // edits them; the failure's lines are the rows counted from 1.
    static Outcome<LimitProfile> FromRows(const QVector<QStringList> &rows, const QString &path);
    // The same over the profile page's table (the title row first; rows left
    // empty are skipped; the margin row as in a file): a refused cell is
    // named by its table row and column title, and given in `refused`.
    static Outcome<LimitProfile> FromTable(const QVector<QStringList> &table, LimitCell *refused = nullptr);
    // The rows of cells, the title row first.
    QVector<QStringList> Rows() const;
    // Checks what Read checks, for a profile about to be saved; cells that
    // cannot be written (a "*", a line break, a character without a
    // Windows-1252 byte) are refused too.
    Status Check(const QString &path) const;
    // The file's bytes: Windows-1252, "*" between cells, CR LF after each line.
    QByteArray Format() const;
    // Checks, then writes whole or not at all: a failed save leaves the file
    // that was there as it was.
    Status Save(const QString &path) const;

    // Levels as the file and the tables write them: tenths of dB as "47",
    // "47,5", "-0,1". Exact: no floating point in between.
    static QString TenthsText(int tenths);
    // "47", "47,5", "-3", " 47,50 " read as tenths; false for anything that
    // is not a number with at most one significant decimal.
    static bool ParseTenths(const QString &text, int *tenths);

    // The profile's name: the file name without folder and extension.
    static QString NameOf(const QString &path);
    // The standard folder of profiles (program folder + "Grenzwerte/").
    static QString StandardFolder(const QString &programFolder);
    // The installed default profile in that folder.
    static QString DefaultProfilePath(const QString &programFolder);
    // The profile the checks use: the one remembered in the settings, else
    // the installed default. A remembered profile inside the program folder
    // is kept relative to it, so a copied program folder uses its own.
    static QString ActiveProfilePath(const IniSettings &settings, const QString &programFolder);
    static void RememberActiveProfile(IniSettings &settings, const QString &path,
                                      const QString &programFolder);
};
