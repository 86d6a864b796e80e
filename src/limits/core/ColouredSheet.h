#pragma once

#include "common/Outcome.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

#include <cstdint>
#include <optional>

// A worksheet of texts and numbers whose rows may be filled with a colour,
// written as a spreadsheet file of the BIFF3 kind, which every spreadsheet
// program reads with its numbers as numbers and its fills. For tables whose
// marking matters (the limit check); the protocol and the table window keep
// the plain text cells of TXLSfile.
class ColouredSheet
{
public:
    // Column and row 0-based.
    void setText(int col, int row, const QString &text);
    void setNumber(int col, int row, double value);
    // The fill of every cell of a row (0xRRGGBB).
    void setRowFill(int row, std::uint32_t rgb);
    // A column's width in characters.
    void setColumnWidth(int col, int characters);

    int rowCount() const { return m_rows; }
    int colCount() const { return m_cols; }

    QByteArray bytes() const;
    // Written whole or not at all: a failure leaves the file that was there
    // ("Datei <path> konnte nicht angelegt werden").
    Status save(const QString &path) const;

    // The most characters a text cell holds; longer texts are cut there.
    static constexpr qsizetype kMaxText = 255;

private:
    struct Cell
    {
        int col = 0;
        int row = 0;
        QString text;
        std::optional<double> number;
    };
    Cell &cell(int col, int row);

    QVector<Cell> m_cells;
    QHash<qint64, qsizetype> m_index; // (row, col) → entry in m_cells
    QHash<int, std::uint32_t> m_fills;
    QHash<int, int> m_widths;
    int m_rows = 0;
    int m_cols = 0;
};
