/*
 * Builds the info page's controls and places them in the caller's layout: a bordered group box
 * with three centred, coloured labels stacked vertically, then a read-only news line below it,
 * between stretches. The link label is made as a child of the page but is never added to `body`,
 * so the page has to position it itself. The member pointers stay null until setupUi has run.
 */
#include "app/SeiteInfoUi.h"

#include "ui/NamedWidgets.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

void SeiteInfoUi::setupUi(QWidget *page, QVBoxLayout *body, const QString &link)
{
    gbSeiteInfo = named<QGroupBox>("gbSeiteInfo", page);
    gbSeiteInfo->setStyleSheet(QStringLiteral("QGroupBox { background: transparent; border: 2px groove silver; }"));
    auto *gl = new QVBoxLayout(gbSeiteInfo);
    // These pointers to the members let the loop fill LabelInfo1 to LabelInfo3 in turn, so index i
    // matches lines[i] and colours[i].
    QLabel **labels[] = {&LabelInfo1, &LabelInfo2, &LabelInfo3};
    const char *lines[] = {"MultiMediaCard ", "- LVX 22 MMC -", "Management Tool"};
    const QColor colours[] = {QColor(0, 0, 128), QColor(128, 0, 0), QColor(0, 0, 128)};
    for (int i = 0; i < 3; ++i) {
        auto *l = new QLabel(QString::fromUtf8(lines[i]), gbSeiteInfo);
        l->setObjectName(QStringLiteral("LabelInfo%1").arg(i + 1));
        QFont f(QStringLiteral("DejaVu Serif"));
        // Only the middle label (i == 1) is larger, 40 points against 30, and upright while the
        // other two are italic.
        f.setPointSize(i == 1 ? 40 : 30);
        f.setBold(true);
        f.setItalic(i != 1);
        l->setFont(f);
        l->setAlignment(Qt::AlignCenter);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, colours[i]);
        l->setPalette(p);
        gl->addWidget(l);
        *labels[i] = l;
    }

    Edit1 = named<QLineEdit>("Edit1", page);
    Edit1->setReadOnly(true);
    Edit1->setText(QString::fromUtf8(
        "NEU: Ab sofort können LVX 22 MMC - und QDR 5 MMC Messpunkte auf einer Karte gespeichert werden"));
    Edit1->setStyleSheet(QStringLiteral("QLineEdit { background: lime; font-weight: bold; }"));

    VrHyperLink1 = named<QLabel>("VrHyperLink1", page);
    // %1 is used twice, so the shown text is the address itself.
    VrHyperLink1->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(link));
    VrHyperLink1->setTextFormat(Qt::RichText);
    VrHyperLink1->setOpenExternalLinks(true);
    VrHyperLink1->adjustSize();

    // The stretch factors 1 above and 2 below place the block above the middle: of the spare
    // height, one third goes above it and two thirds below.
    body->addStretch(1);
    body->addWidget(gbSeiteInfo, 0, Qt::AlignHCenter);
    body->addSpacing(20);
    body->addWidget(Edit1);
    body->addStretch(2);
}
