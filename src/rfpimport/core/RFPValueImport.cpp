/*
 * Turns a snapshot of the import page into one measurement file per ticked point. importValues
 * runs the page checks and gets a folder. It then builds the shared header, one record per ticked
 * frequency and every point's levels, so an unstorable frequency or level stops the import before
 * any file exists. writeFiles sets each point's texts in the header, names and queues each file in
 * a FileBatch, and commits the batch at the end, collecting the outcome in Result. RoundDecimal
 * supplies the exact decimal rounding that frequencies and levels use.
 */
#include "rfpimport/core/RFPValueImport.h"

#include "channels/core/Unit_GridHandling.h"
#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/FileBatch.h"
#include "common/GermanFormat.h"
#include "common/TextGrid.h"
#include "orders/core/TMeasHeader.h"
#include "orders/core/TMeasValue.h"
#include "orders/core/Unit_MakeFileForMMC.h"
#include "points/core/Unit_Messpunktverwaltung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <limits>

namespace {

QString cellOf(const QVector<QStringList> &rows, int col, int row)
{
    // Rows may be ragged: a missing row, or a cell past a row's end, reads as empty text, which
    // later fails as a frequency or counts as not a number.
    if (row < 0 || row >= rows.size() || col < 0 || col >= rows[row].size()) {
        return QString();
    }
    return rows[row][col];
}

void fillGrid(TextGrid &grid, const QVector<QStringList> &rows)
{
    int cols = 0;
    for (const QStringList &r : rows) {
        cols = std::max(cols, int(r.size()));
    }
    grid.assign(rows, cols);
}

// Frequency code of a frequency text (MHz × 20); 0 when it cannot be one.
int frequencyCode(const QString &mhz)
{
    qint64 code = 0;
    // Example: "100,5" MHz gives 2010. An empty or non-numeric text, zero, a negative value or a
    // code above 0xFFFF gives 0, which callers treat as an unstorable frequency.
    if (!RFPValueImport::RoundDecimal(mhz, 20, &code) || code <= 0 || code > 0xFFFF) {
        return 0;
    }
    return int(code);
}

// Parallel to kListFields: entry f of each names the same text in the header and in the point
// list, so both must keep the same order and length.
const TMeasHeader::Text kPointFields[] = {
    TMeasHeader::Text::Street, TMeasHeader::Text::HouseNo, TMeasHeader::Text::FlatNo,
    TMeasHeader::Text::PostCode, TMeasHeader::Text::Town, TMeasHeader::Text::Remarks,
    TMeasHeader::Text::FirstName, TMeasHeader::Text::LastName,
};
const TMV::Field kListFields[] = {
    TMV::Street, TMV::HouseNo, TMV::FlatNo, TMV::PostCode, TMV::Town, TMV::Remarks, TMV::FirstName, TMV::LastName,
};

// Only a plain name directly inside the folder `dir` (clean) may be written.
bool staysInFolder(const QString &path, const QString &dir)
{
    // Example with dir "/m": "/m/RFP_a" passes, while "/m/sub/a", "/m2/a", "/m/.." and "/m" itself
    // are refused.
    const QString name = path.startsWith(dir + QLatin1Char('/')) ? path.mid(dir.size() + 1) : QString();
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace

QString RFPValueImport::FrequencyErrorMessage()
{
    return QStringLiteral("Abbruch: Die Frequenzwerte im RFP - Excel - File weisen Fehler auf!!");
}

QString RFPValueImport::ValueRangeMessage(const QString &text, const QString &point, const QString &mhz)
{
    return QStringLiteral("Abbruch: Der Wert ") + text + QStringLiteral(" bei ") + point + QStringLiteral(" / ") + mhz +
           QStringLiteral(" MHz kann nicht gespeichert werden!!");
}

QString RFPValueImport::NotNumbersMessage(int count)
{
    if (count == 1) {
        return QStringLiteral("Hinweis: 1 Wert war keine Zahl und wurde als 0 gespeichert.");
    }
    return QStringLiteral("Hinweis: ") + QString::number(count) +
           QStringLiteral(" Werte waren keine Zahlen und wurden als 0 gespeichert.");
}

QString RFPValueImport::NotWrittenMessage(int written, int total, const QVector<Result::NotWritten> &notWritten)
{
    QString text = QStringLiteral("Import beendet: ") + QString::number(written) + QStringLiteral(" von ") +
                   QString::number(total) + QStringLiteral(" Messpunkten wurden gespeichert.\nNicht gespeichert:");
    for (const Result::NotWritten &n : notWritten) {
        text += QStringLiteral("\n") + n.point + QStringLiteral(": ") + n.why.text;
    }
    return text;
}

QString RFPValueImport::DeclinedReason()
{
    return QStringLiteral("die vorhandene Datei wurde nicht überschrieben");
}

QString RFPValueImport::NameNotAllowedReason(const QString &path)
{
    return QStringLiteral("der Dateiname ") + path + QStringLiteral(" ist nicht zulässig");
}

bool RFPValueImport::RoundDecimal(const QString &text, int factor, qint64 *value)
{
    // A text GermanFormat::toDouble accepts, read in one pass: the digits
    // kept as one exact whole number and a power of ten.
    qsizetype b = 0;
    qsizetype e = 0;
    // b and e come back as the bounds that the sign and digits are read between.
    if (!GermanFormat::wellFormed(text, &b, &e)) {
        return false;
    }
    const QChar *c = text.constData();
    bool negative = false;
    if (c[b] == QLatin1Char('-') || c[b] == QLatin1Char('+')) {
        negative = c[b] == QLatin1Char('-');
        ++b;
    }
    // num holds the digits as one integer and decimals counts those after the comma. Zeros after
    // the comma wait in trailingZeros and are added only once a non-zero digit follows, so "1,50"
    // is read as 15 with one decimal.
    qint64 num = 0;
    int digits = 0;
    int decimals = 0;
    int trailingZeros = 0; // of the fraction, not yet counted
    bool comma = false;
    for (qsizetype i = b; i < e; ++i) {
        const char16_t u = c[i].unicode();
        if (u == u',') {
            comma = true;
            continue;
        }
        if (comma && u == u'0') {
            ++trailingZeros;
            continue;
        }
        for (; trailingZeros > 0; --trailingZeros) {
            // Past 18 digits the double's rounding takes over below.
            if (digits < 18) {
                num *= 10;
            }
            ++digits;
            ++decimals;
        }
        // num stops growing after 18 digits so it cannot overflow qint64; digits keeps counting,
        // so the fallback below is chosen.
        if (digits < 18) {
            num = num * 10 + (u - u'0');
        }
        ++digits;
        if (comma) {
            ++decimals;
        }
    }
    // Beyond what fits exactly the double's rounding serves.
    if (digits > 15 || num > std::numeric_limits<qint64>::max() / factor) {
        // This path rounds the double of the whole text, sign included, which is why it assigns
        // value directly without applying negative.
        double check = 0;
        if (!GermanFormat::toDouble(text, &check)) {
            return false;
        }
        *value = GermanFormat::roundHalfEven(check * factor);
        return true;
    }
    qint64 den = 1;
    for (int i = 0; i < decimals; ++i) {
        den *= 10;
    }
    // Exact path for "-3,25" with factor 10: num 325, decimals 2, so 3250 / 100 = 32.5 rounds half
    // to even to 32, and the sign makes it -32.
    const qint64 rounded = GermanFormat::divRoundHalfEven(num * factor, den);
    *value = negative ? -rounded : rounded;
    return true;
}

namespace {

using Result = RFPValueImport::Result;

Failure unstorable(const QString &text)
{
    return Failure::make(Failure::Kind::Malformed, QString(), text);
}

// The page's checks, in the order the user meets them.
const char *pageCheck(const RFPImportSnapshot &page)
{
    // Returns the first failing check's message, or nullptr when all pass; importValues turns a
    // message into a Refused failure.
    if (!page.tableOpen) {
        return "Fehler: Es wurde kein RFP - Excel - File geöffnet!!";
    }
    if (page.matchPoints && !page.pointListLoaded) {
        return "Fehler: Es wurde keine Messpunktverwaltungsdatei ausgewählt!!";
    }
    if (page.matchChannels && !page.planLoaded) {
        return "Fehler: Es wurde keine Kanaleinteilung ausgewählt!!";
    }
    if (std::none_of(page.nameItems.begin(), page.nameItems.end(), [](bool b) { return b; })) {
        return "Fehler: Es wurde NICHTS für die Dateinamen ausgewählt";
    }
    if (page.points.isEmpty()) {
        return "Fehler: Es wurde kein Messpunktname ausgewählt";
    }
    if (page.frequencies.isEmpty()) {
        return "Fehler: Es wurde keine Frequenz ausgewählt";
    }
    return nullptr;
}

// The header every file of the import shares; the point's texts come later.
Outcome<TMeasHeader> commonHeader(const RFPImportSnapshot &page)
{
    constexpr int kFirstValueCol = RFPValueImport::kFirstValueCol;
    // Starts from MFFM's reset header. The plan name is set only when channels are matched, and
    // texts are cut to the header's field widths.
    TMeasHeader header = MFFM::ResetMeasHeader();
    if (page.matchChannels) {
        header.setText(TMeasHeader::Text::PlanName, page.planLabel.left(TMeasHeader::WidthPlanName));
    }
    header.setText(TMeasHeader::Text::Date, GermanFormat::shortDate(page.today).left(TMeasHeader::WidthDate));
    header.setDeviceCode(1);
    header.setFrequencyUnit(13);
    header.setFrequencyUnit2(13);
    // Grid row 4 holds the unit parsed from the first value column's heading; only that column's
    // unit decides the level units of every file.
    const QString unit = cellOf(page.grid, kFirstValueCol, 4);
    header.setStoredLevelUnit(unit == QStringLiteral("dbµV/m") ? 2 : 1);
    header.setOrderedLevelUnit(unit == QStringLiteral("dbµV/m") ? 2 : unit == QLatin1String("dbmV") ? 3 : 1);
    header.setMode(1);

    // First and last frequency come from the first and last columns of the whole grid, ticked or
    // not. The value count is the number of ticked frequencies.
    const int firstCode = frequencyCode(cellOf(page.grid, kFirstValueCol, 1));
    const int lastCode = frequencyCode(cellOf(page.grid, page.gridCols - 1, 1));
    if (firstCode == 0 || lastCode == 0) {
        return unstorable(RFPValueImport::FrequencyErrorMessage());
    }
    header.setFirstFrequency(std::uint16_t(firstCode));
    header.setLastFrequency(std::uint16_t(lastCode));
    header.setValueCount(std::uint32_t(page.frequencies.size()));
    return header;
}

// One record per ticked frequency, with its channel when channels are matched.
Outcome<QVector<TMeasValue>> frequencyRecords(const RFPImportSnapshot &page)
{
    TextGrid plan;
    if (page.matchChannels) {
        fillGrid(plan, page.plan);
    }
    QVector<TMeasValue> records;
    // Frequency item j sits in grid column j + kFirstValueCol; for example, item 0 is column 2,
    // with its MHz text in row 1.
    for (int j : page.frequencies) {
        const QString mhz = cellOf(page.grid, j + RFPValueImport::kFirstValueCol, 1);
        const int code = frequencyCode(mhz);
        if (code == 0) {
            return unstorable(RFPValueImport::FrequencyErrorMessage());
        }
        TMeasValue v;
        v.frequency = std::uint16_t(code);
        v.normCode = 1;
        // The defaults, normCode 1 and channel row 255 ("none"), stay when channels are not
        // matched or no usable plan row is found.
        v.channelRow = 255;
        if (page.matchChannels) {
            // The plan grid's row 0 is its header, hence only rows above 0 count as found.
            const int row = GridHandle::FindChannelByFrequency(mhz, plan);
            // A row above 254 cannot be told from "none" in one byte.
            if (row > 0 && row < 255) {
                const QString kind = plan.cell(TKE::ColKind, row);
                v.normCode = std::uint8_t(MFFM::NormCode(kind.isEmpty() ? QChar() : kind[0], plan.cell(TKE::ColNorm, row)));
                v.channelRow = std::uint8_t(row);
            }
        }
        records << v;
    }
    return records;
}

// Every point's levels, before anything is written: a value the file cannot
// hold stops the import. Cells that are no number count in `notNumbers`.
Outcome<QVector<QVector<TMeasValue>>> pointLevels(const RFPImportSnapshot &page, const QVector<TMeasValue> &records,
                                                  int &notNumbers)
{
    constexpr int kFirstValueCol = RFPValueImport::kFirstValueCol;
    QVector<QVector<TMeasValue>> levels;
    for (int i : page.points) {
        const int row = i + RFPValueImport::kFirstPointRow;
        // Each point starts from a copy of the frequency records, so it keeps their frequency,
        // norm and channel and gets only its own levels.
        QVector<TMeasValue> values = records;
        for (int k = 0; k < page.frequencies.size(); ++k) {
            const QString text = cellOf(page.grid, page.frequencies[k] + kFirstValueCol, row);
            qint64 tenths = 0;
            // Levels are stored in tenths: "47,35" gives 474, because 473.5 rounds half to even. A
            // cell that is no number, an empty one included, is counted and stored as 0.
            if (!RFPValueImport::RoundDecimal(text, 10, &tenths)) {
                ++notNumbers;
                tenths = 0;
            }
            // The level must fit an unsigned 16-bit field, and a negative one a signed 16-bit
            // offset. For example, "6553,6" gives 65536 and stops the whole import with the
            // point's name and the column's MHz.
            if (tenths > 0xFFFF || tenths < std::numeric_limits<std::int16_t>::min()) {
                return unstorable(RFPValueImport::ValueRangeMessage(
                    text, cellOf(page.grid, 1, row), cellOf(page.grid, page.frequencies[k] + kFirstValueCol, 1)));
            }
            // The measured level has no sign; a level below 0 dB goes into
            // the offset, so that level + offset still gives it.
            if (tenths < 0) {
                // Example: "-3,25" becomes level 0 with offset -32.
                values[k].level = 0;
                values[k].levelOffset = std::int16_t(tenths);
            } else {
                values[k].level = std::uint16_t(tenths);
            }
        }
        levels << values;
    }
    return levels;
}

// The point's texts from the point list, when points are matched by name.
void setPointTexts(TMeasHeader &header, const QString &name, const TextGrid &list, bool matchPoints)
{
    // The header is shared by all points and refilled per point: the name and all eight point
    // texts are set every time, so nothing from the previous point carries over.
    header.setText(TMeasHeader::Text::Name, name);
    int found = -1;
    if (matchPoints) {
        // Row 0 of the list is its header, and the first row with the same name wins. With no
        // match, or with matching off, the texts are left empty.
        for (int r = 1; r < list.rowCount(); ++r) {
            if (list.cell(TMV::Name, r) == name) {
                found = r;
                break;
            }
        }
    }
    for (int f = 0; f < 8; ++f) {
        header.setText(kPointFields[f], found > 0 ? list.cell(kListFields[f], found) : QString());
    }
}

// One file per point into `folder`. Every file is written beside its target
// first; all of them are synced in one step and then renamed, which costs a
// fraction of syncing each.
void writeFiles(const RFPImportSnapshot &page, const RFPImportHooks &hooks, const QString &folder, TMeasHeader header,
                const QVector<QVector<TMeasValue>> &levels, Result &result)
{
    TextGrid list;
    if (page.matchPoints) {
        fillGrid(list, page.pointList);
    }
    const QString cleanFolder = QDir::cleanPath(folder);
    FileBatch batch;
    QHash<QString, QString> pointOf; // target → point
    for (int n = 0; n < page.points.size(); ++n) {
        const QString name = cellOf(page.grid, 1, page.points[n] + RFPValueImport::kFirstPointRow);
        setPointTexts(header, name, list, page.matchPoints);
        const QString path = hooks.fileName(folder, header, page.nameItems);
        // Each point has three outcomes. A path outside the folder is refused. A target neither on
        // disk nor already queued by an earlier point of this import is written without asking.
        // Otherwise askOverwrite decides, and without that hook the point is declined as Exists.
        if (!staysInFolder(path, cleanFolder)) {
            result.notWritten << Result::NotWritten{
                name, Failure::make(Failure::Kind::Refused, path, RFPValueImport::NameNotAllowedReason(path))};
        } else if ((!QFileInfo::exists(path) && !batch.holds(path))
                   || (hooks.askOverwrite && hooks.askOverwrite(path))) {
            // Written beside the old file and renamed over it: when anything
            // fails, the file that was there stays as it was.
            const Status saved = MFFM::SaveMeasFile(batch, path, header, levels[n]);
            if (saved) {
                result.written << path;
                pointOf[path] = name;
            } else {
                // Named with the others at the end, a drive without room too.
                result.notWritten << Result::NotWritten{name, saved.failure()};
            }
        } else {
            result.notWritten << Result::NotWritten{
                name, Failure::make(Failure::Kind::Exists, path, RFPValueImport::DeclinedReason())};
        }
        if (hooks.progress) {
            // Progress is reported after each point, refused or declined ones too, as done out of
            // the ticked total.
            hooks.progress(n + 1, int(page.points.size()));
        }
    }
    // Commit returns the targets it could not finish; each is moved from written to notWritten,
    // with its point found through pointOf.
    for (const FileBatch::Failed &f : batch.commit()) {
        result.written.removeAll(f.target);
        result.notWritten << Result::NotWritten{pointOf.value(f.target), MFFM::SaveFailure(f.target, f.error)};
    }
}

} // namespace

Outcome<RFPValueImport::Result> RFPValueImport::importValues(const RFPImportSnapshot &page,
                                                           const RFPImportHooks &hooks)
{
    Result result;
    result.points = int(page.points.size());
    // Progress starts at 0 of the total before any check, so the caller's display resets even when
    // the import is refused.
    if (hooks.progress) {
        hooks.progress(0, int(page.points.size()));
    }
    if (const char *check = pageCheck(page)) {
        return Failure::make(Failure::Kind::Refused, QString(), QString::fromUtf8(check));
    }
    // A folder given in the snapshot is used as it is. Otherwise chooseFolder asks, and an empty
    // answer or a missing hook cancels.
    QString folder = page.folder;
    if (folder.isEmpty()) {
        folder = hooks.chooseFolder ? hooks.chooseFolder() : QString();
        if (folder.isEmpty()) {
            return Failure::make(Failure::Kind::Cancelled, QString(), QString());
        }
    }
    // Header, records and levels are all built before writeFiles, so a Malformed failure from any
    // of them leaves the folder untouched.
    const Outcome<TMeasHeader> header = commonHeader(page);
    if (!header) {
        return header.failure();
    }
    const Outcome<QVector<TMeasValue>> records = frequencyRecords(page);
    if (!records) {
        return records.failure();
    }
    const Outcome<QVector<QVector<TMeasValue>>> levels = pointLevels(page, *records, result.notNumbers);
    if (!levels) {
        return levels.failure();
    }
    writeFiles(page, hooks, folder, *header, *levels, result);
    return result;
}

QString RFPValueImport::EndReport(const Result &result)
{
    // What was not written and why, and the values stored as 0.
    QStringList end;
    // Parts are separated by a blank line; the result is empty text when every point was written
    // and every cell was a number.
    if (!result.notWritten.isEmpty()) {
        end << NotWrittenMessage(int(result.written.size()), result.points, result.notWritten);
    }
    if (result.notNumbers > 0) {
        end << NotNumbersMessage(result.notNumbers);
    }
    return end.join(QStringLiteral("\n\n"));
}
