/*
 * Paints one plan cell in its channel colour, or reports that the cell has none. The colour comes
 * from TKE::ChannelCellColour.
 */
#include "channels/ChannelColours.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/TextGrid.h"

#include <QPainter>

namespace ChannelColours {

bool DrawChannelCell(int col, int row, const TextGrid &grid, QPainter *painter, const QRect &rect,
                     const QFont &font)
{
    const std::optional<unsigned> colour = TKE::ChannelCellColour(col, row, grid);
    if (!colour) {
        // Nothing is painted, so the caller draws the cell its usual way.
        return false;
    }
    painter->fillRect(rect, QColor::fromRgb(*colour));
    painter->setFont(font);
    painter->setPen(Qt::black);
    painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, grid.cell(col, row));
    return true;
}

} // namespace ChannelColours
