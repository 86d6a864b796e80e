#include "orders/core/OrderBuilder.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/GermanFormat.h"
#include "orders/core/CardVolume.h"
#include "orders/core/ChannelMatcher.h"
#include "orders/core/MeasCodes.h"
#include "orders/core/Unit_Laufwerke.h"
#include "orders/core/Unit_MakeFileForMMC.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

const QString kError = QStringLiteral("FEHLER");
const QString kOrderFileName = QStringLiteral("startmmc.txt");
const QString kTooHigh = QStringLiteral(" ist groesser als 3276,75 MHz");

// A failure inside a step: its message ends the order.
struct OrderError
{
    QString text;
    QString caption = kError;
    Failure::Kind kind = Failure::Kind::Refused;

    Failure failure() const { return Failure::make(kind, QString(), text, caption); }
};

// The card ran full (or the order file has no slot left) while writing.
struct CardFull
{
    bool manualPoint; // the file that failed is the point typed by hand
    bool slotTaken;   // its slot of the order file had been taken already
};

// The program is closing: the order stops without a word.
struct Stop
{
};

// The message that ends an order whose frequency does not fit a frequency
// code; `what` names the frequency ("Die Untergrenze bei Kanal E21").
OrderError tooHigh(const QString &what)
{
    return OrderError{what + kTooHigh, kError};
}

// A frequency in MHz as a frequency code (MHz × 20, not yet rounded). One
// above the largest code ends the order, compared before rounding: 3276,76
// MHz lies above the limit although its code would round down to the largest.
double frequencyCode(double mhz, const QString &what)
{
    const double code = mhz * MeasCodes::kCodesPerMHz;
    if (code > double(MeasCodes::kMaxFrequencyCode)) {
        throw tooHigh(what);
    }
    return code;
}

double cellNumber(const QVector<QStringList> &plan, int row, int col, const QString &channel)
{
    const QString text = plan.value(row).value(col);
    double v = 0;
    if (!GermanFormat::toDouble(text, &v)) {
        throw OrderError{QStringLiteral("Die Kanaleinteilung enthält beim Kanal ") + channel
                             + QStringLiteral(" keine gültige Zahl: '") + text + QLatin1Char('\''),
                         kError, Failure::Kind::Malformed};
    }
    return v;
}

// A frequency cell whose value becomes a stored frequency code: a negative
// one would wrap round to a code near the top of the range.
double cellFrequency(const QVector<QStringList> &plan, int row, int col, const QString &channel)
{
    const double v = cellNumber(plan, row, col, channel);
    if (v < 0) {
        throw OrderError{QStringLiteral("Die Kanaleinteilung enthält beim Kanal ") + channel
                             + QStringLiteral(" keine gültige Frequenz: '") + plan.value(row).value(col)
                             + QLatin1Char('\''),
                         kError, Failure::Kind::Malformed};
    }
    return v;
}

std::uint16_t code16(double x)
{
    return std::uint16_t(GermanFormat::roundHalfEven(x));
}

// What a value attached to a plan channel carries (offset, norm code, row),
// worked out once per row: a band scan attaches tens of thousands of values
// to a few hundred channels.
class PlanChannels
{
public:
    // The outside-the-plan marker is the plan's row count + 2, as far as one
    // byte reaches: 255 is the largest and, for a plan that long, also what
    // any row from 255 on is stored as.
    static constexpr int kLargestMarker = 255;

    explicit PlanChannels(const QVector<QStringList> &rows)
        : m_rows(rows), m_outsideRow(std::uint8_t(std::min<qsizetype>(rows.size() + 2, kLargestMarker))),
          m_cache(std::size_t(std::min<qsizetype>(rows.size(), 256))), m_known(m_cache.size(), false)
    {
    }

    // A value in no channel of the plan.
    TMeasValue outside(std::uint16_t code) const
    {
        TMeasValue v;
        v.frequency = code;
        v.channelRow = m_outsideRow;
        return v;
    }

    // A value of plan row `row`. Only rows 1 to 254 fit the one-byte channel
    // row beside the marker; later rows count as outside the plan rather than
    // pointing at a wrong channel.
    TMeasValue value(std::uint16_t code, int row)
    {
        if (row <= 0 || row >= kLargestMarker || row >= m_rows.size()) {
            return outside(code);
        }
        if (!m_known[row]) {
            learn(row);
        }
        TMeasValue v = m_cache[row];
        v.frequency = code;
        return v;
    }

    // The row FindChannelByFrequency gave (0: none) turned into a value.
    TMeasValue matched(std::uint16_t code, int row) { return row > 0 ? value(code, row) : outside(code); }

    const ChannelMatcher &matcher()
    {
        if (!m_matcher) {
            m_matcher = std::make_unique<ChannelMatcher>(m_rows);
        }
        return *m_matcher;
    }

private:
    // Offset, norm code and row of a channel, read from its plan row once.
    Q_NEVER_INLINE void learn(int row)
    {
        const QStringList &cells = m_rows[row];
        TMeasValue v;
        double offset = 0;
        if (!cells.value(TKE::ColLevelOffset).trimmed().isEmpty()) {
            offset = cellNumber(m_rows, row, TKE::ColLevelOffset, cells.value(TKE::ColChannelName));
        }
        v.levelOffset = MeasCodes::levelOffsetTenths(offset);
        const QString kind = cells.value(TKE::ColKind);
        v.normCode = std::uint8_t(MFFM::NormCode(kind.isEmpty() ? QChar() : kind.at(0), cells.value(TKE::ColNorm)));
        v.channelRow = std::uint8_t(row);
        m_cache[row] = v;
        m_known[row] = true;
    }

    const QVector<QStringList> &m_rows;
    const std::uint8_t m_outsideRow;
    std::vector<TMeasValue> m_cache; // by row, rows 1 to 254
    std::vector<char> m_known;
    std::unique_ptr<ChannelMatcher> m_matcher;
};

// Every code from `first` to `last`, matched with the plan when there is one.
QVector<TMeasValue> bandScanValues(std::uint16_t first, std::uint16_t last, PlanChannels *plan)
{
    QVector<TMeasValue> values;
    if (last < first) {
        return values;
    }
    values.resize(qsizetype(last) - first + 1);
    TMeasValue *out = values.data();
    if (plan) {
        const ChannelMatcher &matcher = plan->matcher();
        for (int code = first; code <= last; ++code) {
            *out++ = plan->matched(std::uint16_t(code), matcher.findCode(code));
        }
    } else {
        for (int code = first; code <= last; ++code) {
            (out++)->frequency = std::uint16_t(code);
        }
    }
    return values;
}

// Header and values of one kind of extra scan.
struct BandScan
{
    TMeasHeader header;
    QVector<TMeasValue> values;
};

// The extra band scans, in the order they are written.
struct ExtraScan
{
    int count;
    const char *prefix;
    double start; // MHz
    double end;
    const char *name;
};

class Builder
{
public:
    Builder(const OrderSnapshot &order, OrderBuilder::Decisions &decisions, const std::atomic<bool> *cancel)
        : m_order(order), m_decisions(decisions), m_cancel(cancel), m_plan(order.planRows),
          m_scans{{
              {m_order.satScans, MFFM::kSatScanPrefix, 950, 2150, "SAT-SCAN "},
              {m_order.cableScans, MFFM::kCableScanPrefix, 4, 862, "CATV-SCAN "},
              {m_order.totalScans, MFFM::kTotalScanPrefix, 4, 2150, "GESAMT-SCAN "},
          }}
    {
    }

    OrderBuilder::Result run();

private:
    // The steps of an order, in this order. Nothing on the card changes
    // before settleEarlierOrder.
    void prepareValues();
    void confirmCutTexts();
    void settleEarlierOrder();
    void writePointFiles();
    void writeExtraScans();
    OrderBuilder::Result writeOrderFile();
    // An order that ends without its order file, and why.
    OrderBuilder::Result aborted(Failure reason);

    // What prepareValues does.
    void checkInputs();
    void checkDrive();
    void checkRaster(const QString &text, const char *what);
    static void ResetOrderBuffers(TMeasHeader &header, QVector<TMeasValue> &values);
    void fillCommonHeader(TMeasHeader &h) const;
    void makeValues();
    void wholeChannels();
    void carriers();
    void radioBand(int item);
    bool AddCarrierValue(int col, int item, const QString &carrierName);
    void frequencyList();
    void scan();
    void prepareBandScans();
    BandScan BuildBandScan(double step, double end, double start) const;
    void clearPlanName(TMeasHeader &h) const { h.setText(TMeasHeader::Text::PlanName, QString()); }

    // The card.
    void continueOrderFile(TOrderFile read);
    void ensureCard() const;
    QString cardGoneMessage() const;
    QString NextCardFileName(const QString &prefix, bool manual);
    void write(const QString &name, const TMeasHeader &h, const QVector<TMeasValue> &values, bool manual);
    OrderBuilder::Result cardFull(bool manual, bool slotTaken);
    static Failure cardFullFailure(const QString &path);
    QString orderFilePath() const;
    int countCardFiles(const QString &prefix) const;
    void stopWhenCancelled() const;

    QString channelName(int item) const { return m_order.channelItems.value(item); }

    const OrderSnapshot &m_order;
    OrderBuilder::Decisions &m_decisions;
    const std::atomic<bool> *m_cancel;
    // What went wrong on the way before the order ended (a file the card did
    // not take), said before the reason.
    QVector<Failure> m_warnings;
    QString m_root;
    // The volume the chosen drive had at the start, and whether it is a
    // removable one (the drive table forgets a card once it is gone).
    std::optional<CardVolume> m_volume;
    bool m_removable = false;
    TOrderFile m_orderFile;
    TMeasHeader m_header;
    QVector<TMeasValue> m_values;
    PlanChannels m_plan;
    const std::array<ExtraScan, 3> m_scans;
    std::array<BandScan, 3> m_scanData;
    QVector<TMeasValue> m_bandValues; // every code the extra scans need, from m_bandFirst on
    std::uint16_t m_bandFirst = 0;
    // The files in the card's root folder, in lower case (the card ignores
    // case): listed once, then kept up to date with every file written.
    QSet<QString> m_cardFiles;
};

OrderBuilder::Result Builder::run()
{
    try {
        prepareValues();
        confirmCutTexts();
        settleEarlierOrder();
        writePointFiles();
        writeExtraScans();
        return writeOrderFile();
    } catch (const OrderError &e) {
        return aborted(e.failure());
    } catch (const Failure &f) {
        return aborted(f);
    } catch (const CardFull &full) {
        return cardFull(full.manualPoint, full.slotTaken);
    } catch (const Stop &) {
        return OrderBuilder::Result(OrderBuilder::Result::Cancelled);
    }
}

OrderBuilder::Result Builder::aborted(Failure reason)
{
    OrderBuilder::Result result(OrderBuilder::Result::Aborted);
    result.reason = std::move(reason);
    result.warnings = m_warnings;
    return result;
}

// Checks the inputs and makes every value of the order, the extra scans'
// included, before anything on the card is touched: an order that cannot be
// built must not cost the card its earlier order.
void Builder::prepareValues()
{
    checkInputs();
    ResetOrderBuffers(m_header, m_values);
    fillCommonHeader(m_header);
    makeValues();
    prepareBandScans();
}

// Texts the card's fields hold only in part are said before anything is
// written: the user may shorten them first.
void Builder::confirmCutTexts()
{
    const QVector<CardTextCut> cuts = CardTextCuts::ofOrder(m_order);
    if (!cuts.isEmpty() && !m_decisions.writeCutTexts(cuts)) {
        throw OrderBuilder::cancelledByUser();
    }
}

// Asks what becomes of an earlier order on the card and sets up the order
// file in memory; then lists the card's files.
void Builder::settleEarlierOrder()
{
    ensureCard();
    const QString existing = TLW::FindCardFile(m_root, kOrderFileName);
    if (existing.isEmpty()) {
        m_orderFile = MFFM::ResetOrderFile();
    } else {
        const OrderBuilder::EarlierOrder answer = m_decisions.earlierOrder();
        if (answer == OrderBuilder::EarlierOrder::Cancel) {
            throw OrderBuilder::cancelledByUser();
        }
        // The question may have stayed open while the card was pulled: the
        // deletion below must never reach the bare mount folder.
        ensureCard();
        if (answer == OrderBuilder::EarlierOrder::Delete) {
            TLW::DeleteCardFiles(m_root, QStringLiteral("*.mwd"));
            TLW::DeleteCardFiles(m_root, kOrderFileName);
            m_orderFile = MFFM::ResetOrderFile();
        } else {
            Outcome<TOrderFile> read = MFFM::readOrderFile(existing);
            if (!read) {
                // The reader's message, as the reader says it; the card stays as it is.
                throw read.failure();
            }
            continueOrderFile(std::move(read).value());
        }
    }
    const QDir rootDir(m_root);
    for (const QString &name : rootDir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        m_cardFiles.insert(name.toLower());
    }
}

// The new files follow the files listed. A count that names more slots than
// the file holds is cut to the slots present: the slots beyond the file would
// be made-up blank entries in the middle of the list. Empty slots are added
// up to a fresh file's number.
void Builder::continueOrderFile(TOrderFile read)
{
    read.header.setCount(std::uint16_t(read.listedSlots()));
    read.records.resize(std::max<qsizetype>(read.records.size(), TOrderFile::kFreshSlots), TOrderFileRecord());
    m_orderFile = std::move(read);
}

// One file per measurement point: the point typed by hand when the list is
// empty, else every checked point of the list.
void Builder::writePointFiles()
{
    const auto pointFile = [&](const QStringList &fields, bool manual) {
        stopWhenCancelled();
        const QString name = NextCardFileName(QLatin1String(MFFM::kPointPrefix), manual);
        TMeasHeader h = m_header;
        using T = TMeasHeader::Text;
        const T texts[] = {T::Name, T::Street, T::HouseNo, T::FlatNo, T::PostCode,
                           T::Town, T::Remarks, T::FirstName, T::LastName};
        for (int i = 0; i < int(std::size(texts)); ++i) {
            h.setText(texts[i], fields.value(i + 1));
        }
        write(name, h, m_values, manual);
    };
    if (m_order.pointItems.isEmpty()) {
        pointFile(m_order.manualPoint, true);
        return;
    }
    for (qsizetype i = 0; i < m_order.pointItems.size(); ++i) {
        if (m_order.pointChecked.value(i)) {
            pointFile(m_order.pointRows.value(i + 1), false);
        }
    }
}

// The extra band scans, numbered on from those of their kind already on the card.
void Builder::writeExtraScans()
{
    for (std::size_t i = 0; i < m_scans.size(); ++i) {
        const ExtraScan &s = m_scans[i];
        if (s.count <= 0) {
            continue;
        }
        const int k = countCardFiles(QLatin1String(s.prefix));
        for (int number = k + 1; number <= k + s.count; ++number) {
            stopWhenCancelled();
            const QString name = NextCardFileName(QLatin1String(s.prefix), false);
            TMeasHeader h = m_scanData[i].header;
            h.setText(TMeasHeader::Text::Name, QLatin1String(s.name) + QString::number(number));
            write(name, h, m_scanData[i].values, false);
        }
    }
}

// Without the order file the meter finds none of the new files: that is no
// finished order. An input/output error the writer reports itself; a card
// without room for the file is reported as full.
OrderBuilder::Result Builder::writeOrderFile()
{
    stopWhenCancelled();
    ensureCard();
    const QString orderPath = orderFilePath();
    const Status written = MFFM::writeOrderFile(orderPath, m_orderFile);
    if (!written) {
        // No room: the card is full. A write error: the writer's own warning.
        return aborted(written.failure().kind == Failure::Kind::NoSpace ? cardFullFailure(orderPath)
                                                                        : written.failure());
    }
    return OrderBuilder::Result(OrderBuilder::Result::Finished);
}

Failure Builder::cardFullFailure(const QString &path)
{
    return Failure::make(Failure::Kind::NoSpace, path,
                         QStringLiteral("Es können keine weiteren Messpunkte angelegt werden, da die MMC - Karte voll "
                                        "ist!! "),
                         QStringLiteral("ACHTUNG"));
}

void Builder::stopWhenCancelled() const
{
    // The program is closing: files written so far stay, no order file.
    if (m_cancel && m_cancel->load()) {
        throw Stop{};
    }
}

QString Builder::cardGoneMessage() const
{
    return m_removable ? QStringLiteral("Es befindet sich keine MM - Karte in diesem Wechsel-Laufwerk")
                       : QStringLiteral("Fehler: Es ist kein Zugriff auf die MMC-Card möglich !");
}

void Builder::ensureCard() const
{
    if (!m_volume->stillThere()) {
        throw OrderError{cardGoneMessage(), kError, Failure::Kind::NoCard};
    }
}

QString Builder::orderFilePath() const
{
    // The card's file system ignores case: an existing STARTMMC.TXT is the one.
    const QString existing =
        m_cardFiles.contains(kOrderFileName) ? TLW::FindCardFile(m_root, kOrderFileName) : QString();
    return existing.isEmpty() ? m_root + kOrderFileName : existing;
}

int Builder::countCardFiles(const QString &prefix) const
{
    // The files matching prefix + "*.mwd" (the names are kept in lower case).
    const QString ext = QLatin1String(MFFM::kCardExtension);
    return int(std::count_if(m_cardFiles.cbegin(), m_cardFiles.cend(), [&](const QString &name) {
        return name.size() >= prefix.size() + ext.size() && name.startsWith(prefix) && name.endsWith(ext);
    }));
}

void Builder::checkInputs()
{
    checkDrive();

    // The measurement points.
    if (m_order.manualPoint.value(1).isEmpty() && m_order.pointItems.isEmpty()) {
        throw OrderError{QStringLiteral("Es wurde kein Messpunktname eingegeben!"), kError};
    }
    if (!m_order.pointItems.isEmpty() && !m_order.pointChecked.contains(true)) {
        throw OrderError{QStringLiteral("Es wurde kein Messpunkt ausgewählt"), kError};
    }

    // The frequency choice.
    const QString noPlan = QStringLiteral("Es wurde keine Kanaleinteilung geladen");
    switch (m_order.page) {
    case OrderSnapshot::FrequencyPage::Channels:
        if (m_order.channelItems.isEmpty()) {
            throw OrderError{noPlan, kError};
        }
        if (!m_order.pictureOrCentre && !m_order.sound1 && !m_order.sound2 && !m_order.wholeChannels) {
            throw OrderError{QStringLiteral("keine Frequenz wurde ausgewählt"), kError};
        }
        if (!m_order.channelChecked.contains(true)) {
            throw OrderError{QStringLiteral("kein Kanal wurde ausgewählt"), kError};
        }
        break;
    case OrderSnapshot::FrequencyPage::FrequencyList:
        if (m_order.matchFrequencyList && m_order.channelItems.isEmpty()) {
            throw OrderError{noPlan, kError};
        }
        if (m_order.frequencyList.isEmpty()) {
            throw OrderError{QStringLiteral("Es wurde keine Frequenz angegeben"), kError};
        }
        for (const QString &entry : m_order.frequencyList) {
            double f = 0;
            // Compared before rounding: 3276,76 MHz lies above the limit
            // although its code would round down to the largest one.
            if (!GermanFormat::toDouble(entry, &f) || f < 0 || f * 20.0 > double(MeasCodes::kMaxFrequencyCode)) {
                throw OrderError{QStringLiteral("Der Eintrag \"") + entry
                                     + QStringLiteral("\" der Frequenzliste ist keine gültige Frequenz. Erlaubt sind "
                                                      "Frequenzen bis 3276,75 MHz."),
                                 kError};
            }
        }
        break;
    case OrderSnapshot::FrequencyPage::Scan:
        if (m_order.matchScan && m_order.channelItems.isEmpty()) {
            throw OrderError{noPlan, kError};
        }
        checkRaster(m_order.scanStart, "Start");
        checkRaster(m_order.scanEnd, "Ende");
        checkRaster(m_order.scanRaster, "Raster");
        break;
    }

    // Extra scans matched with a plan need one.
    if ((m_order.satScans != 0 || m_order.cableScans != 0 || m_order.totalScans != 0) && m_order.matchExtraScans && m_order.channelItems.isEmpty()) {
        throw OrderError{noPlan, QStringLiteral("FEHLER bei zusätzlichen Scans")};
    }
}

// The card drive: a card reader needs a card; the drive's root folder is
// bound to the volume it lies on now, so that a card pulled during the order
// is noticed before the next file.
void Builder::checkDrive()
{
    const QChar letter = TLW::LetterOf(m_order.driveText);
    m_removable = TLW::DriveTypeName(letter) == QLatin1String("Wechselmedium");
    if (m_removable && !TLW::MediumPresent(letter)) {
        throw OrderError{QStringLiteral("Es befindet sich keine MM - Karte in diesem Wechsel-Laufwerk"), kError,
                         Failure::Kind::NoCard};
    }
    m_root = TLW::RootFolder(letter);
    if (m_root.isEmpty()) {
        // Without a drive there is no folder to write to.
        throw OrderError{letter.isNull() || !letter.isLetter()
                             ? QStringLiteral("Es wurde kein MMC-Card Laufwerk ausgewählt!")
                             : QStringLiteral("Das Laufwerk ") + QString(letter.toUpper())
                                   + QStringLiteral(": existiert nicht. Bitte das Laufwerk der MMC-Card auswählen!"),
                         kError};
    }
    m_volume = CardVolume::bind(m_root);
    if (!m_volume) {
        throw OrderError{cardGoneMessage(), kError, Failure::Kind::NoCard};
    }
}

void Builder::checkRaster(const QString &text, const char *what)
{
    double v = 0;
    const bool raster = std::string_view(what) == "Raster";
    // A raster of zero would never reach the end of the range.
    if (!GermanFormat::toDouble(text, &v) || !GermanFormat::onRaster(v) || (raster && v <= 0) || v < 0) {
        throw OrderError{QStringLiteral("Fehler bei der Scan - ") + QLatin1String(what)
                             + QStringLiteral(" - Frequenz : die 2. Stelle nach dem Komma muss 0 oder 5 sein!! z.B. 20,85"),
                         kError};
    }
}

// A header as the reset makes it, and a value buffer of one all-zero value.
void Builder::ResetOrderBuffers(TMeasHeader &header, QVector<TMeasValue> &values)
{
    header = MFFM::ResetMeasHeader();
    values = {TMeasValue{}};
}

void Builder::fillCommonHeader(TMeasHeader &h) const
{
    h.setText(TMeasHeader::Text::PlanName, m_order.planName.left(40));
    h.setText(TMeasHeader::Text::Date, m_order.date.left(10));
    h.setDeviceCode(MeasCodes::kDeviceLVX);
    h.setFrequencyUnit(MeasCodes::kUnitMHz);
    h.setFrequencyUnit2(MeasCodes::kUnitMHz);
    if (m_order.unit == QStringLiteral("dbµV/m")) {
        h.setStoredLevelUnit(2);
        h.setOrderedLevelUnit(2);
    } else if (m_order.unit == QLatin1String("dbmV")) {
        h.setStoredLevelUnit(1);
        h.setOrderedLevelUnit(3);
    } else {
        h.setStoredLevelUnit(1);
        h.setOrderedLevelUnit(1);
    }
}

void Builder::makeValues()
{
    m_values.clear(); // the values made replace the reset buffer's empty one
    switch (m_order.page) {
    case OrderSnapshot::FrequencyPage::Channels:
        if (m_order.wholeChannels) {
            wholeChannels();
        } else {
            carriers();
        }
        break;
    case OrderSnapshot::FrequencyPage::FrequencyList:
        frequencyList();
        break;
    case OrderSnapshot::FrequencyPage::Scan:
        scan();
        break;
    }
    m_header.setValueCount(std::uint32_t(m_values.size()));
    if (m_values.isEmpty()) {
        m_values << TMeasValue{}; // an order without values still writes one empty record
    }
}

void Builder::wholeChannels()
{
    m_header.setMode(MeasCodes::kModeScan);
    const int first = int(m_order.channelChecked.indexOf(true));
    const int last = int(m_order.channelChecked.lastIndexOf(true));
    const double lo = frequencyCode(cellFrequency(m_order.planRows, first + 1, TKE::ColLowerLimit, channelName(first)),
                                    QStringLiteral("Die Untergrenze bei Kanal ") + channelName(first));
    m_header.setFirstFrequency(code16(lo));
    const double hi = frequencyCode(cellNumber(m_order.planRows, last + 1, TKE::ColUpperLimit, channelName(last)),
                                    QStringLiteral("Die Obergrenze beim Kanal ") + channelName(last));
    m_header.setLastFrequency(code16(hi));
    m_header.setRaster(1);

    // Every code from the first channel's lower to the last one's upper
    // limit; a code on a channel's upper limit goes to the plan's next
    // channel when that one starts there, checked or not.
    const int planChannels = int(m_order.planRows.size()) - 1;
    int c = first;
    double upper = cellNumber(m_order.planRows, c + 1, TKE::ColUpperLimit, channelName(c));
    for (double x = lo - 1; x < hi;) {
        x += 1;
        const std::uint16_t code = code16(x);
        const double f = x / 20.0;
        if (f < upper) {
            m_values << m_plan.value(code, c + 1);
        } else if (c + 2 > planChannels) {
            TMeasValue v; // beyond the plan's last channel: no channel at all
            v.frequency = code;
            m_values << v;
        } else if (f < cellNumber(m_order.planRows, c + 2, TKE::ColLowerLimit, m_order.planRows[c + 2].value(TKE::ColChannelName))) {
            m_values << m_plan.outside(code);
        } else {
            ++c;
            upper = cellNumber(m_order.planRows, c + 1, TKE::ColUpperLimit, m_order.planRows[c + 1].value(TKE::ColChannelName));
            m_values << m_plan.value(code, c + 1);
        }
    }
}

void Builder::carriers()
{
    m_header.setMode(MeasCodes::kModeSingleValues);
    for (int i = 0; i < m_order.channelItems.size(); ++i) {
        if (!m_order.channelChecked.value(i)) {
            continue;
        }
        if (channelName(i) == QLatin1String("UKW")) {
            radioBand(i);
        } else if (m_order.planRows.value(i + 1).value(TKE::ColKind) != QLatin1String("D")) {
            if (m_order.pictureOrCentre) {
                AddCarrierValue(TKE::ColPictureCarrier, i, QStringLiteral("Bildtraeger"));
            }
            if (m_order.sound1) {
                AddCarrierValue(TKE::ColSoundCarrier1, i, QStringLiteral("Tontraeger 1"));
            }
            if (m_order.sound2) {
                AddCarrierValue(TKE::ColSoundCarrier2, i, QStringLiteral("Tontraeger 2"));
            }
        } else if (m_order.pictureOrCentre) {
            // Digital channels have no sound carriers.
            AddCarrierValue(TKE::ColCentreFreq, i, QStringLiteral("Mittenfrequnez"));
        }
    }
    if (!m_values.isEmpty()) {
        m_header.setFirstFrequency(m_values.first().frequency);
        m_header.setLastFrequency(m_values.last().frequency);
    }
    m_header.setRaster(1);
}

// The radio band is scanned as a whole, every code of its channel.
void Builder::radioBand(int item)
{
    const QString name = channelName(item);
    const double lo = frequencyCode(cellFrequency(m_order.planRows, item + 1, TKE::ColLowerLimit, name),
                                    QStringLiteral("Die Untergrenze bei Kanal ") + name);
    const double hi = frequencyCode(cellNumber(m_order.planRows, item + 1, TKE::ColUpperLimit, name),
                                    QStringLiteral("Die Obergrenze beim Kanal ") + name);
    for (double x = lo - 1; x < hi;) {
        x += 1;
        m_values << m_plan.value(code16(x), item + 1);
    }
}

// One value from a carrier column of a channel's plan row; nothing when the
// cell is empty.
bool Builder::AddCarrierValue(int col, int item, const QString &carrierName)
{
    if (m_order.planRows.value(item + 1).value(col).isEmpty()) {
        return false;
    }
    const double f = frequencyCode(cellFrequency(m_order.planRows, item + 1, col, channelName(item)),
                                   QStringLiteral("Die ") + carrierName + QStringLiteral("bei Kanal ") + channelName(item));
    m_values << m_plan.value(code16(f), item + 1);
    return true;
}

void Builder::frequencyList()
{
    m_header.setMode(MeasCodes::kModeSingleValues);
    const ChannelMatcher *matcher = m_order.matchFrequencyList ? &m_plan.matcher() : nullptr;
    for (const QString &entry : m_order.frequencyList) {
        double f = 0;
        GermanFormat::toDouble(entry, &f); // checked with the inputs
        const std::uint16_t code = code16(f * 20.0);
        if (matcher) {
            m_values << m_plan.matched(code, matcher->find(entry));
        } else {
            TMeasValue v;
            v.frequency = code;
            m_values << v;
        }
    }
    if (!matcher) {
        clearPlanName(m_header);
    }
    m_header.setFirstFrequency(m_values.first().frequency);
    m_header.setLastFrequency(m_values.last().frequency);
    m_header.setRaster(1);
}

void Builder::scan()
{
    m_header.setMode(MeasCodes::kModeScan);
    double start = 0, end = 0, raster = 0;
    GermanFormat::toDouble(m_order.scanStart, &start); // all three checked with the inputs
    GermanFormat::toDouble(m_order.scanEnd, &end);
    GermanFormat::toDouble(m_order.scanRaster, &raster);
    const QString endName = QStringLiteral("Die Scan - Ende - Frequenz");
    const double lo = frequencyCode(start, QStringLiteral("Die Scan - Start - Frequenz"));
    m_header.setFirstFrequency(code16(lo));
    const double hi = frequencyCode(end, endName);
    m_header.setLastFrequency(code16(hi));
    const qint64 s = GermanFormat::roundHalfEven(raster * 20.0);
    m_header.setRaster(std::uint16_t(s));
    const ChannelMatcher *matcher = m_order.matchScan ? &m_plan.matcher() : nullptr;
    // lo, lo + s, ... up to the first value that is not below hi.
    for (double x = lo - double(s); x < hi;) {
        x += double(s);
        const qint64 code = GermanFormat::roundHalfEven(x);
        if (code > MeasCodes::kMaxFrequencyCode) {
            // The last step may overshoot the end; past the largest code
            // nothing can be stored.
            throw tooHigh(endName);
        }
        if (matcher) {
            m_values << m_plan.matched(std::uint16_t(code), matcher->find(GermanFormat::fixed(x / 20.0, 2)));
        } else {
            TMeasValue v;
            v.frequency = std::uint16_t(code);
            m_values << v;
        }
    }
    if (!matcher) {
        clearPlanName(m_header);
    }
}

// Header and values of every kind of extra scan the order asks for.
void Builder::prepareBandScans()
{
    // The bands overlap (the total scan holds the other two), and a code's
    // value does not depend on the band: the values of all requested bands
    // are made once and each band takes its part.
    std::uint16_t from = 65535;
    std::uint16_t to = 0;
    for (const ExtraScan &s : m_scans) {
        if (s.count > 0) {
            from = std::min(from, code16(s.start * 20.0));
            to = std::max(to, code16(s.end * 20.0));
        }
    }
    if (from > to) {
        return;
    }
    m_bandValues = bandScanValues(from, to, m_order.matchExtraScans ? &m_plan : nullptr);
    m_bandFirst = from;
    for (std::size_t i = 0; i < m_scans.size(); ++i) {
        if (m_scans[i].count > 0) {
            m_scanData[i] = BuildBandScan(0.05, m_scans[i].end, m_scans[i].start);
        }
    }
}

// Header and values of a band scan: one value for every code from the start
// to the end, both included (the shared values hold one per 50 kHz step, the
// only step the extra scans use).
BandScan Builder::BuildBandScan(double step, double end, double start) const
{
    BandScan scan;
    ResetOrderBuffers(scan.header, scan.values);
    fillCommonHeader(scan.header);
    scan.header.setMode(MeasCodes::kModeScan);
    const std::uint16_t first = code16(start * 20.0);
    const std::uint16_t last = code16(end * 20.0);
    scan.header.setFirstFrequency(first);
    scan.header.setLastFrequency(last);
    scan.header.setRaster(code16(step * 20.0));
    scan.values = m_bandValues.mid(first - m_bandFirst, qsizetype(last) - first + 1);
    if (!m_order.matchExtraScans) {
        clearPlanName(scan.header);
    }
    scan.header.setValueCount(std::uint32_t(scan.values.size()));
    return scan;
}

// The next card file name with the given prefix; takes the next slot of the
// order file. A name already on the card is passed by ten numbers at a time.
QString Builder::NextCardFileName(const QString &prefix, bool manual)
{
    const int count = m_orderFile.header.count() + 1;
    if (count > TOrderFile::kFreshSlots) {
        // The order file lists no more files than a fresh one has slots.
        throw CardFull{manual, false};
    }
    if (m_orderFile.records.size() < count) {
        m_orderFile.records.resize(TOrderFile::kFreshSlots);
    }
    m_orderFile.header.setCount(std::uint16_t(count));
    int number = count;
    QString name;
    for (;;) {
        name = MFFM::MakeCardFileName(number, prefix);
        if (name == QLatin1String(MFFM::kNoName)) {
            throw OrderError{QStringLiteral("Abbruch durch Fehler"), kError};
        }
        if (!m_cardFiles.contains(name.toLower() + QLatin1String(MFFM::kCardExtension))) {
            break;
        }
        number += 10;
        if (number > 9999) {
            throw OrderError{QStringLiteral("Fehler: Bitte MMC-Card Formatieren!!"), kError};
        }
    }
    m_orderFile.records[count - 1] = TOrderFileRecord::forCardFile(name);
    return name;
}

void Builder::write(const QString &name, const TMeasHeader &h, const QVector<TMeasValue> &values, bool manual)
{
    ensureCard();
    const Status written = MFFM::WriteCardMeasFile(m_root + name + QLatin1String(MFFM::kCardExtension), h, values);
    if (!written) {
        // A file the card did not take for want of room is the full card's
        // message alone; a write error is said first.
        if (written.failure().kind != Failure::Kind::NoSpace) {
            m_warnings << written.failure();
        }
        throw CardFull{manual, true};
    }
    m_cardFiles.insert(name.toLower() + QLatin1String(MFFM::kCardExtension));
}

OrderBuilder::Result Builder::cardFull(bool manual, bool slotTaken)
{
    // A card pulled out is no full card, and the shortened list must not
    // land beside it.
    if (!m_volume->stillThere()) {
        return aborted(Failure::make(Failure::Kind::NoCard, m_root, cardGoneMessage(), kError));
    }
    // The slot of the file that could not be written is given up; the files
    // written before stay listed.
    const int count = std::max(0, int(m_orderFile.header.count()) - (slotTaken ? 1 : 0));
    m_orderFile.header.setCount(std::uint16_t(count));
    m_orderFile.records.resize(count);
    const QString orderPath = orderFilePath();
    const Status written = MFFM::writeOrderFile(orderPath, m_orderFile);
    if (written) {
        return aborted(cardFullFailure(orderPath));
    }
    if (written.failure().kind != Failure::Kind::NoSpace) {
        m_warnings << written.failure();
    }
    // The point typed by hand has its own text, with two blanks.
    const QString text = manual ? QStringLiteral("Es ist ein Schreibfehler auf der MMC - Karte aufgetreten!! Die "
                                                 "Messpunkte konnten  nicht richtig angelegt werden!!")
                                : QStringLiteral("Es ist ein Schreibfehler auf der MMC - Karte aufgetreten!! Die "
                                                 "Messpunkte konnten nicht richtig angelegt werden!!");
    return aborted(Failure::make(Failure::Kind::NotWritable, orderPath, text, kError));
}

} // namespace

const QString OrderBuilder::kEarlierOrderQuestion = QStringLiteral(
    "Es befinden sich bereits Messpunkt - Dateien auf dieser MM - Karte. Sollen diese Messpunkt - Dateien gelöscht "
    "werden!");

Failure OrderBuilder::cancelledByUser()
{
    return Failure::make(Failure::Kind::Cancelled, QString(), QStringLiteral("Es wurden keine Messwert - Dateien erzeugt"),
                         QStringLiteral("Abbruch durch Anwender"));
}

bool OrderBuilder::Decisions::writeCutTexts(const QVector<CardTextCut> &)
{
    return true;
}

OrderBuilder::EarlierOrder OrderBuilder::FixedDecisions::earlierOrder()
{
    ++m_asked;
    return m_answer;
}

bool OrderBuilder::FixedDecisions::writeCutTexts(const QVector<CardTextCut> &cuts)
{
    m_cuts = cuts;
    return true;
}

OrderBuilder::Result OrderBuilder::buildOrder(const OrderSnapshot &order, Decisions &decisions,
                                              const std::atomic<bool> *cancel)
{
    try {
        Builder b(order, decisions, cancel);
        return b.run();
    } catch (const std::exception &e) {
        Result result(Result::Aborted);
        result.reason = Failure::make(Failure::Kind::Malformed, QString(), QString::fromLocal8Bit(e.what()), kError);
        return result;
    }
}

std::optional<QVector<TMeasValue>> OrderBuilder::BandScanValues(std::uint16_t first, std::uint16_t last,
                                                               const QVector<QStringList> *planRows, QString *error)
{
    try {
        if (!planRows) {
            return bandScanValues(first, last, nullptr);
        }
        PlanChannels plan(*planRows);
        return bandScanValues(first, last, &plan);
    } catch (const OrderError &e) {
        if (error) {
            *error = e.text;
        }
        return std::nullopt;
    }
}
