/*
 * Builds the page frame: an outer vertical layout with an optional bold title 5 points above the
 * default font size, and below it the body layout with stretch 1, so the body takes all the height
 * the title leaves.
 */
#include "ui/PageBase.h"

#include <QLabel>
#include <QVBoxLayout>

PageBase::PageBase(const QString &objectName, const QString &title, QWidget *parent)
    : QWidget(parent), m_title(title)
{
    setObjectName(objectName);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 6, 8, 8);
    if (!title.isEmpty()) {
        auto *label = new QLabel(title, this);
        label->setObjectName(QStringLiteral("pageTitle"));
        QFont f = label->font();
        f.setPointSize(f.pointSize() + 5);
        f.setBold(true);
        label->setFont(f);
        label->setStyleSheet(QStringLiteral("color: #000080;"));
        outer->addWidget(label);
    }
    m_body = new QVBoxLayout;
    outer->addLayout(m_body, 1);
}
