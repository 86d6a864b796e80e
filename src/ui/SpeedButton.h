#pragma once

#include <QColor>
#include <QString>

class QToolButton;
class QWidget;

// The flat text buttons of the evaluation windows, whose caption colour
// tells their state (green: switch on; red: switch off).
namespace SpeedButton {

QToolButton *make(const QString &name, const QString &text, QWidget *parent);
// Bold caption in `colour`.
void setCaptionColour(QToolButton *button, const QColor &colour);
QColor captionColour(const QToolButton *button);

} // namespace SpeedButton
