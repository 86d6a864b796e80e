#include "app/TPageSeiteInfo.h"

#include "common/GermanFormat.h"
#include "ui/FrameRegistry.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {
[[maybe_unused]] const bool registered =
    FrameRegistry::addPage(QStringLiteral("tbSeiteInfo"), [](Frame &) { return new TPageSeiteInfo; });
} // namespace

TPageSeiteInfo::TPageSeiteInfo(QWidget *parent)
    : PageBase(QStringLiteral("tbSeiteInfo"), QString(), parent)
{
    m_group = new QGroupBox(this);
    m_group->setObjectName(QStringLiteral("gbSeiteInfo"));
    m_group->setStyleSheet(QStringLiteral("QGroupBox { background: transparent; border: 2px groove silver; }"));
    auto *gl = new QVBoxLayout(m_group);
    const char *lines[] = {"MultiMediaCard ", "- LVX 22 MMC -", "Management Tool"};
    const QColor colours[] = {QColor(0, 0, 128), QColor(128, 0, 0), QColor(0, 0, 128)};
    for (int i = 0; i < 3; ++i) {
        auto *l = new QLabel(QString::fromUtf8(lines[i]), m_group);
        l->setObjectName(QStringLiteral("LabelInfo%1").arg(i + 1));
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPointSize(i == 1 ? 40 : 30);
        f.setBold(true);
        f.setItalic(i != 1);
        l->setFont(f);
        l->setAlignment(Qt::AlignCenter);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, colours[i]);
        l->setPalette(p);
        gl->addWidget(l);
    }

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setReadOnly(true);
    m_edit->setText(QString::fromUtf8("NEU: Ab sofort können LVX 22 MMC - und QDR 5 MMC Messpunkte auf einer Karte gespeichert werden"));
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: lime; font-weight: bold; }"));

    m_link = new QLabel(this);
    m_link->setObjectName(QStringLiteral("VrHyperLink1"));
    m_link->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(QLatin1String(kLinkAddress)));
    m_link->setTextFormat(Qt::RichText);
    m_link->setOpenExternalLinks(true);
    m_link->adjustSize();

    body()->addStretch(1);
    body()->addWidget(m_group, 0, Qt::AlignHCenter);
    body()->addSpacing(20);
    body()->addWidget(m_edit);
    body()->addStretch(2);
}

int TPageSeiteInfo::hyperLinkLeft(int pageWidth, int linkWidth)
{
    if (pageWidth <= 720) {
        return 190;
    }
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
    m_link->adjustSize();
    m_link->move(hyperLinkLeft(width(), m_link->width()), height() - m_link->height() - 16);
}
