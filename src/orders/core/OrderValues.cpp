#include "orders/core/OrderValues.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/GermanFormat.h"
#include "orders/core/ChannelMatcher.h"
#include "orders/core/MeasCodes.h"
#include "orders/core/OrderError.h"
#include "orders/core/Unit_MakeFileForMMC.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

namespace {

const QString &kError = kOrderErrorCaption;
const QString kTooHigh = QStringLiteral(" ist groesser als 3276,75 MHz");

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
QVector<TMeasValue> bandValues(std::uint16_t first, std::uint16_t last, PlanChannels *plan)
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

// Makes the values of one order from its snapshot.
class ValueMaker
{
public:
    explicit ValueMaker(const OrderSnapshot &order)
        : m_order(order), m_plan(order.planRows)
    {
        m_made.scans = {{
            {order.satScans, MFFM::kSatScanPrefix, 950, 2150, "SAT-SCAN "},
            {order.cableScans, MFFM::kCableScanPrefix, 4, 862, "CATV-SCAN "},
            {order.totalScans, MFFM::kTotalScanPrefix, 4, 2150, "GESAMT-SCAN "},
        }};
    }

    OrderValues run()
    {
        checkInputs();
        ResetOrderBuffers(m_header, m_values);
        fillCommonHeader(m_header);
        makeValues();
        prepareBandScans();
        m_made.header = m_header;
        m_made.values = std::move(m_values);
        return std::move(m_made);
    }

private:
    void checkInputs();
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
    OrderValues::BandScan BuildBandScan(double step, double end, double start) const;
    void clearPlanName(TMeasHeader &h) const { h.setText(TMeasHeader::Text::PlanName, QString()); }

    QString channelName(int item) const { return m_order.channelItems.value(item); }

    const OrderSnapshot &m_order;
    PlanChannels m_plan;
    OrderValues m_made;
    TMeasHeader m_header;
    QVector<TMeasValue> m_values;
    QVector<TMeasValue> m_bandValues; // every code the extra scans need, from m_bandFirst on
    std::uint16_t m_bandFirst = 0;
};

void ValueMaker::checkInputs()
{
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

void ValueMaker::checkRaster(const QString &text, const char *what)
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
void ValueMaker::ResetOrderBuffers(TMeasHeader &header, QVector<TMeasValue> &values)
{
    header = MFFM::ResetMeasHeader();
    values = {TMeasValue{}};
}

void ValueMaker::fillCommonHeader(TMeasHeader &h) const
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

void ValueMaker::makeValues()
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

void ValueMaker::wholeChannels()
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

void ValueMaker::carriers()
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
void ValueMaker::radioBand(int item)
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
bool ValueMaker::AddCarrierValue(int col, int item, const QString &carrierName)
{
    if (m_order.planRows.value(item + 1).value(col).isEmpty()) {
        return false;
    }
    const double f = frequencyCode(cellFrequency(m_order.planRows, item + 1, col, channelName(item)),
                                   QStringLiteral("Die ") + carrierName + QStringLiteral("bei Kanal ") + channelName(item));
    m_values << m_plan.value(code16(f), item + 1);
    return true;
}

void ValueMaker::frequencyList()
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

void ValueMaker::scan()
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
void ValueMaker::prepareBandScans()
{
    // The bands overlap (the total scan holds the other two), and a code's
    // value does not depend on the band: the values of all requested bands
    // are made once and each band takes its part.
    std::uint16_t from = 65535;
    std::uint16_t to = 0;
    for (const OrderValues::ExtraScan &s : m_made.scans) {
        if (s.count > 0) {
            from = std::min(from, code16(s.start * 20.0));
            to = std::max(to, code16(s.end * 20.0));
        }
    }
    if (from > to) {
        return;
    }
    m_bandValues = bandValues(from, to, m_order.matchExtraScans ? &m_plan : nullptr);
    m_bandFirst = from;
    for (std::size_t i = 0; i < m_made.scans.size(); ++i) {
        if (m_made.scans[i].count > 0) {
            m_made.scanData[i] = BuildBandScan(0.05, m_made.scans[i].end, m_made.scans[i].start);
        }
    }
}

// Header and values of a band scan: one value for every code from the start
// to the end, both included (the shared values hold one per 50 kHz step, the
// only step the extra scans use).
OrderValues::BandScan ValueMaker::BuildBandScan(double step, double end, double start) const
{
    OrderValues::BandScan scan;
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

} // namespace

Outcome<OrderValues> OrderValues::make(const OrderSnapshot &order)
{
    try {
        return ValueMaker(order).run();
    } catch (const OrderError &e) {
        return e.failure();
    }
}

std::optional<QVector<TMeasValue>> OrderValues::bandScanValues(std::uint16_t first, std::uint16_t last,
                                                               const QVector<QStringList> *planRows, QString *error)
{
    try {
        if (!planRows) {
            return bandValues(first, last, nullptr);
        }
        PlanChannels plan(*planRows);
        return bandValues(first, last, &plan);
    } catch (const OrderError &e) {
        if (error) {
            *error = e.text;
        }
        return std::nullopt;
    }
}
