#include "ui/SpeedButton.h"

#include <QToolButton>

namespace SpeedButton {

QToolButton *make(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

void setCaptionColour(QToolButton *button, const QColor &colour)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, colour);
    button->setPalette(palette);
    // The style sheet wins over the palette in most styles; the palette keeps
    // the colour readable for whoever asks the button.
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-weight: bold; }").arg(colour.name()));
}

QColor captionColour(const QToolButton *button)
{
    return button->palette().color(QPalette::ButtonText);
}

} // namespace SpeedButton
