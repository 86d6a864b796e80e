// A protocol design file (.dpd) as it may come from anywhere: read it, apply
// it to a grid, write the grid's design again. A crash, a grid that does not
// match the header or records that do not survive writing are findings.
#include "FuzzSupport.h"

#include "common/TStringAlignGrid.h"
#include "protocols/core/TProtocolDesign.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static FuzzFolder folder;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<TProtocolDesign> design = TProtocolDesign::fromBytes(bytes);
    if (!design) {
        return 0;
    }
    if (design->records.size() != (qsizetype(size) + 127) / 128) {
        std::abort();
    }
    // Written records read back as the same records.
    const std::optional<TProtocolDesign> again = TProtocolDesign::fromBytes(design->toBytes());
    if (!again || again->records != design->records) {
        std::abort();
    }
    const TProtocolDesignRecord &h = *design->header();
    // Large grids only cost time here; the tests apply the largest ones.
    if (qint64(h.col) * h.row > 100000) {
        return 0;
    }
    TStringAlignGrid grid(2, 2);
    design->applyTo(grid);
    if (grid.colCount() != h.col || grid.rowCount() != h.row
        || grid.colWidths().size() != h.col || grid.rowHeights().size() != h.row) {
        std::abort();
    }
    // The grid's own design holds exactly its non-empty cells.
    const TProtocolDesign saved = TProtocolDesign::fromGrid(grid, h.text);
    for (qsizetype i = 0; i < saved.cellCount(); ++i) {
        const TProtocolDesignRecord &c = saved.cellRecord(i);
        if (grid.cell(c.col, c.row) != c.text || c.text.isEmpty()) {
            std::abort();
        }
    }
    return 0;
}
