#include "common/GridTextFile.h"

#include "common/SafeFile.h"
#include "common/TextGrid.h"
#include "common/Win1252.h"

#include <QFile>

#include <algorithm>

namespace GridTextFile {

QVector<QStringList> parse(const QByteArray &content)
{
    QVector<QStringList> lines;
    lines.reserve(content.count('\n') + 1);
    const char *data = content.constData();
    const qsizetype n = content.size();
    qsizetype start = 0;
    qsizetype i = 0;
    auto addLine = [&](qsizetype end) {
        QStringList fields;
        fields.reserve(1 + std::count(data + start, data + end, '*'));
        qsizetype fieldStart = start;
        for (qsizetype k = start; k < end; ++k) {
            if (data[k] == '*') {
                fields << Win1252::decode(data + fieldStart, k - fieldStart);
                fieldStart = k + 1;
            }
        }
        fields << Win1252::decode(data + fieldStart, end - fieldStart);
        lines << fields;
    };
    while (i < n) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            addLine(i);
            if (c == '\r' && i + 1 < n && data[i + 1] == '\n') {
                ++i;
            }
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < n) {
        addLine(n);
    }
    return lines;
}

QByteArray format(const TextGrid &grid)
{
    QByteArray out;
    const int cols = grid.colCount();
    out.reserve(qsizetype(grid.rowCount()) * (cols * 8 + 2));
    for (int r = 0; r < grid.rowCount(); ++r) {
        const QStringList &cells = grid.rowCells(r);
        for (int c = 0; c < cols; ++c) {
            if (c > 0) {
                out += '*';
            }
            if (c < cells.size()) {
                Win1252::appendEncoded(out, cells[c]);
            }
        }
        out += "\r\n";
    }
    return out;
}

bool load(const QString &path, TextGrid &grid)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray content = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        return false;
    }
    QVector<QStringList> lines = parse(content);
    int cols = grid.fixedCols() + 1;
    for (const QStringList &l : lines) {
        cols = std::max(cols, int(l.size()));
    }
    grid.assign(std::move(lines), cols);
    return true;
}

bool save(const QString &path, const TextGrid &grid)
{
    return SafeFile::write(path, format(grid));
}

} // namespace GridTextFile
