// Grid text files (plans, point lists, channel lists) as they may come from
// anywhere: load, check the shape against the limits, save and load again.
#include "FuzzSupport.h"

#include "common/GridTextFile.h"
#include "common/TextGrid.h"
#include "common/Win1252.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static FuzzFolder folder;
    const QString path = folder.write(QStringLiteral("in.dat"), data, size);
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));

    TextGrid grid(12, 1);
    const bool loaded = GridTextFile::load(path, grid);
    const GridTextFile::Shape shape = GridTextFile::measure(content);
    // A zero byte refuses the file as no text of ours; else only its size does.
    const bool fits = !content.contains('\0') && shape.rows <= GridTextFile::kMaxRows
                      && shape.columns <= GridTextFile::kMaxColumns;
    if (loaded != fits) {
        std::abort();
    }
    if (!loaded) {
        // Refused: the grid is as it was.
        if (grid.rowCount() != 1 || grid.colCount() != 12) {
            std::abort();
        }
        return 0;
    }
    if (grid.rowCount() != shape.rows || grid.colCount() != std::max<qsizetype>(2, shape.columns)) {
        std::abort();
    }
    const QVector<QStringList> lines = GridTextFile::parse(content);
    if (lines.size() != grid.rowCount()) {
        std::abort();
    }
    for (int r = 0; r < grid.rowCount(); ++r) {
        if (grid.storedCells(r) != lines[r] || grid.storedCells(r).size() > grid.colCount()) {
            std::abort();
        }
        for (int c = 0; c < grid.colCount(); ++c) {
            const QString text = grid.cell(c, r);
            if (text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) {
                std::abort();
            }
        }
    }

    // Saved and read back: the same cells, unless the bytes written happen to
    // read as UTF-8 (text that came from UTF-8 and is written in Windows-1252).
    const QString copy = folder.path() + QStringLiteral("copy.dat");
    if (!GridTextFile::save(copy, grid)) {
        std::abort();
    }
    const QByteArray saved = GridTextFile::format(grid);
    TextGrid back(12, 1);
    if (!GridTextFile::load(copy, back) || back.rowCount() != grid.rowCount()) {
        std::abort();
    }
    bool encodable = true;
    for (int r = 0; r < grid.rowCount() && encodable; ++r) {
        for (const QString &cell : grid.storedCells(r)) {
            encodable = encodable && Win1252::canEncode(cell);
        }
    }
    if (encodable && !Win1252::isUtf8Text(saved)) {
        for (int r = 0; r < grid.rowCount(); ++r) {
            if (back.rowCells(r) != grid.rowCells(r)) {
                std::abort();
            }
        }
    }
    return 0;
}
