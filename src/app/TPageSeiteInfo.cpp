/*
 * Registers the info page under "tbSeiteInfo" during static initialization, so that buildPages
 * makes it instead of a placeholder. It paints a vertical gradient behind the SeiteInfoUi
 * controls, and on each resize it places the link, which is outside the layout, 16 pixels above
 * the bottom edge.
 */
#include "app/TPageSeiteInfo.h"

#include "common/GermanFormat.h"
#include "ui/MainWindowRegistry.h"
#include "ui/NamedWidgets.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {
[[maybe_unused]] const bool registered =
    MainWindowRegistry::addPage(QStringLiteral("tbSeiteInfo"), [](MainWindowServices &) { return new TPageSeiteInfo; });
} // namespace

TPageSeiteInfo::TPageSeiteInfo(QWidget *parent)
    : PageBase(QStringLiteral("tbSeiteInfo"), QString(), parent)
{
    setupUi(this, body(), QLatin1String(kLinkAddress));
}

int TPageSeiteInfo::hyperLinkLeft(int pageWidth, int linkWidth)
{
    if (pageWidth <= 720) {
        return 190;
    }
    // For example, a page 1000 wide with a link 201 wide gives 799 / 2 = 399.5, which rounds
    // half-even to 400.
    return int(GermanFormat::roundHalfEven((pageWidth - linkWidth) / 2.0));
}

void TPageSeiteInfo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, QColor(0xC0, 0xC0, 0xC0));
    p.fillRect(rect(), g);
}

void TPageSeiteInfo::resizeEvent(QResizeEvent *event)
{
    PageBase::resizeEvent(event);
    VrHyperLink1->adjustSize();
    VrHyperLink1->move(hyperLinkLeft(width(), VrHyperLink1->width()), height() - VrHyperLink1->height() - 16);
}
