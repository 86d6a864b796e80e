#include "orders/core/ChannelMatcher.h"

#include "common/GermanFormat.h"

#include <cmath>

ChannelMatcher::ChannelMatcher(const QVector<QStringList> &planRows)
    : m_byCode(65536, 0)
{
    for (qsizetype r = 1; r < planRows.size(); ++r) {
        Band b{true, 0, 0};
        b.valid = GermanFormat::toDouble(planRows[r].value(8), &b.lower)
                  && GermanFormat::toDouble(planRows[r].value(9), &b.upper);
        m_bands << b;
    }
    // Paint every code with the first row that holds it; rows from the first
    // one that is no number on hold nothing.
    for (qsizetype i = 0; i < m_bands.size(); ++i) {
        const Band &b = m_bands[i];
        if (!b.valid) {
            break;
        }
        if (b.upper < b.lower || b.upper < 0 || b.lower > 3276.75) {
            continue;
        }
        // Clamped as doubles: a limit such as 1e300 must not overflow the cast.
        const qint64 from = qint64(std::max(0.0, std::floor(b.lower * 20.0) - 1));
        const qint64 to = qint64(std::min(65535.0, std::ceil(b.upper * 20.0) + 1));
        for (qint64 c = from; c <= to; ++c) {
            const double f = double(c) / 20.0;
            if (m_byCode[c] == 0 && b.lower <= f && f <= b.upper) {
                m_byCode[c] = std::int32_t(i + 1);
            }
        }
    }
}

int ChannelMatcher::find(const QString &mhzText) const
{
    double f = 0;
    if (!GermanFormat::toDouble(mhzText, &f)) {
        return 0;
    }
    const double x = f * 20.0;
    // A frequency on the raster is exactly code / 20 (its two-decimal text
    // reads back to the same double), so the table answers it.
    if (x >= 0 && x <= 65535) {
        const qint64 code = qint64(std::nearbyint(x));
        if (double(code) / 20.0 == f) {
            return findCode(code);
        }
    }
    return findSlow(f);
}

int ChannelMatcher::findSlow(double mhz) const
{
    for (qsizetype i = 0; i < m_bands.size(); ++i) {
        const Band &b = m_bands[i];
        if (!b.valid) {
            return 0;
        }
        if (b.lower <= mhz && mhz <= b.upper) {
            return int(i + 1);
        }
    }
    return 0;
}
