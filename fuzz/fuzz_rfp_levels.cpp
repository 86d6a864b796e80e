// The computed levels of a planning-tool workbook: whatever text a cell holds
// goes through the import's exact decimal rounding. It must accept exactly
// what the number parser accepts and land within one step of that number.
#include "FuzzSupport.h"

#include "common/GermanFormat.h"
#include "rfpimport/core/RFPValueImport.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    double number = 0;
    const bool parsed = GermanFormat::toDouble(text, &number);
    for (const int factor : {10, 100}) {
        qint64 rounded = 0;
        const bool ok = RFPValueImport::RoundDecimal(text, factor, &rounded);
        if (ok != parsed) {
            std::abort();
        }
        const double scaled = number * factor;
        if (ok && std::fabs(scaled) < 1e15 && std::fabs(double(rounded) - scaled) > 1.0) {
            std::abort();
        }
    }
    return 0;
}
