// The numbers read out of a loaded channel plan: every cell through the
// number parser, the channel search (both ways of it must agree) and the
// band scan values that take offsets, norms and rows from the plan.
#include "FuzzSupport.h"

#include "channels/core/Unit_GridHandling.h"
#include "common/GermanFormat.h"
#include "common/GridTextFile.h"
#include "common/TextGrid.h"
#include "orders/core/ChannelMatcher.h"
#include "orders/core/OrderBuilder.h"

#include <algorithm>
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static FuzzFolder folder;
    const QString path = folder.write(QStringLiteral("plan.dat"), data, size);
    TextGrid plan(12, 1);
    if (!GridTextFile::load(path, plan)) {
        return 0;
    }
    QVector<QStringList> rows;
    QStringList texts = {QStringLiteral("470,00"), QStringLiteral("0"), QStringLiteral("3276,75"),
                         QStringLiteral("-1"), QStringLiteral("1.000")};
    for (int r = 0; r < plan.rowCount(); ++r) {
        rows << plan.rowCells(r);
        for (const QString &cell : plan.storedCells(r)) {
            double v = 0;
            if (GermanFormat::toDouble(cell, &v)) {
                // A number: finite, with the decimal comma only.
                if (!std::isfinite(v) || cell.contains(QLatin1Char('.')) || cell.contains(QLatin1Char('e'))
                    || cell.contains(QLatin1Char('E'))) {
                    std::abort();
                }
                if (texts.size() < 64) {
                    texts << cell;
                }
            }
        }
    }

    const ChannelMatcher matcher(rows);
    for (const QString &text : texts) {
        const int row = GridHandle::FindChannelByFrequency(text, plan);
        if (row < 0 || (row > 0 && row >= plan.rowCount()) || matcher.find(text) != row) {
            std::abort();
        }
    }

    // A band around the first cell that is a frequency, or a fixed one.
    std::uint16_t first = 9400;
    double f = 0;
    if (texts.size() > 5 && GermanFormat::toDouble(texts[5], &f) && f >= 0 && f * 20 <= 65535) {
        first = std::uint16_t(GermanFormat::roundHalfEven(f * 20));
    }
    const std::uint16_t last = std::uint16_t(std::min(65535, first + 300));
    QString error;
    const std::optional<QVector<TMeasValue>> values = OrderBuilder::BandScanValues(first, last, &rows, &error);
    if (values) {
        if (values->size() != last - first + 1 || !error.isEmpty()) {
            std::abort();
        }
        // A value lies in a channel row of the plan (never the title row,
        // never a row that would not fit a byte beside the marker) or
        // carries the outside marker, which itself stays in one byte.
        const int marker = std::min<int>(int(rows.size()) + 2, 255);
        for (qsizetype i = 0; i < values->size(); ++i) {
            const TMeasValue &v = (*values)[i];
            if (v.frequency != first + i || v.level != 0) {
                std::abort();
            }
            const bool inPlan = v.channelRow >= 1 && v.channelRow < rows.size() && v.channelRow < 255;
            if (!inPlan && v.channelRow != marker) {
                std::abort();
            }
        }
    } else if (error.isEmpty()) {
        std::abort();
    }
    return 0;
}
