/*
 * Implements the order page's list helpers. Channel lists (.klt) are written and read as a
 * two-column text grid: the first eight rows hold the version, the plan path and the settings, and
 * each later row holds one check flag and one channel item. Frequency lists (.fql) are plain
 * lines. addFrequency keeps a list ascending by comparing frequency codes, and the scan rules
 * repair a start/end/raster triple when an edit is left. Every function is static and shares no
 * state with the others.
 */
#include "orders/core/OrderLists.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/AppPaths.h"
#include "common/FileDialog.h"
#include "common/GermanFormat.h"
#include "common/GridTextFile.h"
#include "common/SafeFile.h"
#include "common/TextGrid.h"
#include "common/Win1252.h"

#include <QFileInfo>

#include <algorithm>

namespace {

QString cannotCreate(const QString &path)
{
    return QStringLiteral("Datei ") + path + QStringLiteral(" konnte nicht angelegt werden");
}

QString notAChannelList()
{
    return QStringLiteral("Fehler bei der ausgewählten Datei! Es ist keine Kanaleinteilung");
}

double clampTo(double v, double lo, double hi)
{
    return std::clamp(v, lo, hi);
}

} // namespace

QStringList OrderLists::channelNames(const TextGrid &plan)
{
    QStringList out;
    // Row 0 of the plan is its title row, so names start at row 1, and item i of the result is
    // plan row i + 1.
    for (int r = 1; r < plan.rowCount(); ++r) {
        out << plan.cell(TKE::ColChannelName, r);
    }
    return out;
}

QVector<bool> OrderLists::CheckAllChannels(const QStringList &names, bool checked)
{
    QVector<bool> out;
    out.reserve(names.size());
    for (const QString &name : names) {
        // An item named exactly "S1" stays unchecked even when "Alle" checks all others.
        out << (checked && name != QLatin1String("S1"));
    }
    return out;
}

bool OrderLists::ApplyUkwRule(const QStringList &names, QVector<bool> &checked)
{
    // Only the first "UKW" counts; nothing changes when it is the last name or the check vector is
    // too short. Example: names {"UKW", "S1"}, both checked: checked[1] becomes false and the
    // result is true.
    const qsizetype ukw = names.indexOf(QStringLiteral("UKW"));
    if (ukw < 0 || ukw + 1 >= names.size() || ukw + 1 >= checked.size() || !checked[ukw] || !checked[ukw + 1]) {
        return false;
    }
    checked[ukw + 1] = false;
    return true;
}

namespace {

void fillChannelListTable(TextGrid &table, const QString &planPath, const OrderLists::ChannelListSettings &s,
                          const QStringList &items, const QVector<bool> &checked)
{
    table.setColCount(2);
    // Eight fixed rows (version, plan path, unit, four flags, resolution) come before the items,
    // so item i goes to row 8 + i.
    table.setRowCount(int(items.size()) + 8);
    table.setFixedRows(0);
    table.setFixedCols(0);
    auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    const QStringList rows[] = {
        {QStringLiteral("Version"), QStringLiteral("01")},
        {planPath, QStringLiteral("Kanalplan")},
        {QString::number(s.unitIndex), QStringLiteral("Masseinheit")},
        {flag(s.pictureOrCentre), QStringLiteral("BildMitte")},
        {flag(s.sound1), QStringLiteral("Tontraeger")},
        {flag(s.sound2), QStringLiteral("Tontraeger2")},
        {flag(s.wholeChannels), QStringLiteral("gesKanal")},
        {QString::number(s.resolutionIndex), QStringLiteral("Aufloesung")},
    };
    for (int r = 0; r < 8; ++r) {
        table.setRowCells(r, rows[r]);
    }
    for (int i = 0; i < items.size(); ++i) {
        // checked.value(i) yields false past the end of a shorter check vector, so such items are
        // stored as "0".
        table.setRowCells(8 + i, {flag(checked.value(i)), items[i]});
    }
}

} // namespace

Status OrderLists::writeChannelList(const QString &path, const QString &planPath, const ChannelListSettings &settings,
                                    const QStringList &items, const QVector<bool> &checked)
{
    // Without a plan nothing is written and no file is touched.
    if (planPath.isEmpty()) {
        return Failure::make(Failure::Kind::Refused, path,
                             QStringLiteral("Fehler: Es wurde keine Kanaleinteilung geladen!"));
    }
    TextGrid table(2, 1);
    fillChannelListTable(table, planPath, settings, items, checked);
    if (!GridTextFile::save(path, table)) {
        return Failure::make(Failure::Kind::NotWritable, path, cannotCreate(path));
    }
    return success();
}

Outcome<OrderLists::ChannelListFile> OrderLists::readChannelList(const QString &path)
{
    TextGrid table(2, 1);
    table.setFixedRows(0);
    table.setFixedCols(0);
    const QFileInfo info(path);
    if (!info.exists()) {
        return Failure::make(Failure::Kind::Missing, path, notAChannelList());
    }
    // Cells are addressed as (column, row): row 0 must hold "Version" in column 0 and "01" in
    // column 1, or the file is not taken as a channel list.
    if (!GridTextFile::load(path, table) || table.cell(0, 0) != QLatin1String("Version")
        || table.cell(1, 0) != QLatin1String("01")) {
        return Failure::make(Failure::Kind::Malformed, path, notAChannelList());
    }
    ChannelListFile out;
    out.planPath = table.cell(0, 1);
    // Returns what has been read so far as a success with settingsFailure set, so the fields after
    // the bad row stay unset while the earlier ones can still be applied.
    const auto failed = [&] {
        out.settingsFailure = Failure::make(
            Failure::Kind::Malformed, path,
            QStringLiteral("Ein Fehler ist aufgetreten! Die Kanalliste konnte nicht geladen werden!"));
        return out;
    };
    int unit = 0;
    if (!GermanFormat::toInt(table.cell(0, 2), &unit)) {
        return failed();
    }
    out.unitIndex = unit;
    // Any flag text other than exactly "1" counts as unchecked.
    const auto on = [&](int row) { return table.cell(0, row) == QLatin1String("1"); };
    out.pictureOrCentre = on(3);
    out.sound1 = on(4);
    out.sound2 = on(5);
    out.wholeChannels = on(6);
    int resolution = -1;
    if (!GermanFormat::toInt(table.cell(0, 7), &resolution)) {
        return failed();
    }
    out.resolutionIndex = resolution;
    QStringList items;
    QVector<bool> checked;
    // Item rows start at 8: column 1 holds the text and column 0 its check flag.
    for (int r = 8; r < table.rowCount(); ++r) {
        items << table.cell(1, r);
        checked << on(r);
    }
    out.items = items;
    out.checked = checked;
    return out;
}

Outcome<qsizetype> OrderLists::addFrequency(QStringList &list, const QString &text, std::optional<double> value)
{
    if (!value || !GermanFormat::onRaster(*value)) {
        return Failure::make(Failure::Kind::Refused, QString(),
                             QStringLiteral("Fehler: die 2. Stelle nach dem Komma muss 0 oder 5 sein!! z.B. 20,85"));
    }
    // Entries are compared as numbers; a line that is no number (from a
    // loaded file) takes no part in the comparison.
    const qint64 code = GermanFormat::roundHalfEven(*value * 20.0);
    // Codes are MHz × 20, rounded half to even, so "20,85" and "20,850" both give 417 and count as
    // the same frequency.
    QVector<std::optional<qint64>> codes;
    for (const QString &e : list) {
        double v = 0;
        codes << (GermanFormat::toDouble(e, &v) ? std::optional<qint64>(GermanFormat::roundHalfEven(v * 20.0))
                                                 : std::nullopt);
    }
    for (const auto &c : codes) {
        if (c && *c == code) {
            return Failure::make(Failure::Kind::Refused, QString(),
                                 QStringLiteral("Fehler: Diese Frequenz ist bereits vorhanden!!"));
        }
    }
    // The default is the end. A frequency below a numeric first entry goes to the front; otherwise
    // it goes between the first pair of numeric neighbours that enclose it. Example: codes {400,
    // 420} and 417 give position 1. Gaps next to a non-number are skipped, so the value may land
    // at the end.
    qsizetype at = list.size();
    if (!codes.isEmpty() && codes[0] && code < *codes[0]) {
        at = 0;
    }
    for (qsizetype i = 0; at == list.size() && i + 1 < codes.size(); ++i) {
        if (codes[i] && codes[i + 1] && *codes[i] < code && code < *codes[i + 1]) {
            at = i + 1;
        }
    }
    list.insert(at, text);
    return at;
}

Outcome<QStringList> OrderLists::readFrequencyList(const QString &path)
{
    const Outcome<QByteArray> content = GridTextFile::readText(path);
    if (!content) {
        // The read failure keeps its kind but carries the standard not-loaded message instead of
        // its own.
        return Failure::make(content.failure().kind, path, FileDialog::notLoadedMessage(path));
    }
    // One frequency per line, so a list box of more lines than a grid may
    // have rows is no frequency list either.
    if (GridTextFile::measure(*content).rows > GridTextFile::kMaxRows) {
        return Failure::make(Failure::Kind::Malformed, path, FileDialog::notLoadedMessage(path));
    }
    return GridTextFile::lines(*content);
}

Status OrderLists::writeFrequencyList(const QString &path, const QStringList &list)
{
    QByteArray bytes;
    for (const QString &e : list) {
        // Each entry is encoded as Windows-1252 and ends with CRLF, the last one included.
        bytes += Win1252::encode(e) + "\r\n";
    }
    if (!SafeFile::write(path, bytes)) {
        return Failure::make(Failure::Kind::NotWritable, path, cannotCreate(path));
    }
    return success();
}

OrderLists::ScanRange OrderLists::ScanStartLeft(ScanRange r)
{
    // When start reaches or passes end, end is pushed to start + raster within 4,05..2150.
    // Example: start 100, end 90, raster 0,5 gives end 100,5.
    if (r.start >= r.end) {
        r.end = clampTo(r.start + r.raster, 4.05, 2150);
    }
    return r;
}

OrderLists::ScanRange OrderLists::ScanEndLeft(ScanRange r)
{
    // When end reaches or falls below start, start is pulled to end − raster within 4..2150.
    // Example: end 5, start 6, raster 2 gives start 4 after clamping.
    if (r.end <= r.start) {
        r.start = clampTo(r.end - r.raster, 4, 2150);
    }
    return r;
}

OrderLists::ScanRange OrderLists::ScanRasterLeft(ScanRange r)
{
    // When the raster is wider than the range, end is extended to start + raster. Example: start
    // 10, end 10,5, raster 1 gives end 11.
    if (r.end < r.start + r.raster) {
        r.end = clampTo(r.start + r.raster, 4.05, 2150);
    }
    return r;
}
