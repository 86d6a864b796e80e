#pragma once

#include <QFont>
#include <QRect>

class QPainter;
class TextGrid;

// Draws plan cells in the two channel colours (light blue analog, light red
// digital), text at the left edge without margin, in the row's vertical
// centre.
namespace ChannelColours {

bool DrawChannelCell(int col, int row, const TextGrid &grid, QPainter *painter, const QRect &rect,
                     const QFont &font);

} // namespace ChannelColours
