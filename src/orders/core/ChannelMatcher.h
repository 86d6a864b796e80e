#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

// The channel search by frequency over one plan, prepared once so that an
// order can match tens of thousands of frequencies quickly. Gives exactly the
// answers of GridHandle::FindChannelByFrequency: the first row whose band
// holds the frequency, 0 when none, and 0 for every frequency once a row
// before the match has a limit that is no number.
class ChannelMatcher
{
public:
    explicit ChannelMatcher(const QVector<QStringList> &planRows);

    // The row for a frequency given as text (MHz, decimal comma).
    int find(const QString &mhzText) const;
    // The row for a frequency code (MHz × 20).
    int findCode(std::int64_t code) const
    {
        return code >= 0 && code <= 65535 ? m_byCode[code] : findSlow(double(code) / 20.0);
    }

private:
    int findSlow(double mhz) const;

    struct Band
    {
        bool valid;
        double lower;
        double upper;
    };
    QVector<Band> m_bands;            // index r - 1 for plan row r
    QVector<std::int32_t> m_byCode;   // row for every code 0..65535 (0: none)
};
