/*
 * Shows one checkbox per mapping item beside a two-column grid where each item gets a column
 * letter and a row number. mapping() reads them back by index, so box k and grid row k belong to
 * the same item. A delegate limits what can be typed in each column, and the grid is sized to show
 * all rows with no scroll bars.
 */
#include "points/FieldMappingPanel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeight = 24;

// Typing in the grid: "Spalte" takes only the letters A to Z, "Zeile" only
// digits (Backspace and Enter as always).
class MappingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        // Only a QLineEdit editor is restricted; any other editor is returned unchanged.
        auto *edit = qobject_cast<QLineEdit *>(QStyledItemDelegate::createEditor(parent, option, index));
        if (edit) {
            const QRegularExpression allowed(index.column() == 0 ? QStringLiteral("[A-Z]*")
                                                                 : QStringLiteral("[0-9]*"));
            edit->setValidator(new QRegularExpressionValidator(allowed, edit));
            // At most 3 capital letters for a column (e.g. "AB") and 6 digits for a row.
            edit->setMaxLength(index.column() == 0 ? 3 : 6);
        }
        return edit;
    }
};

} // namespace

FieldMappingPanel::FieldMappingPanel(const QString &prefix, QWidget *parent) : QWidget(parent)
{
    m_group = new QGroupBox(this);
    m_group->setObjectName(prefix + QStringLiteral("infoCP"));
    auto *checks = new QVBoxLayout(m_group);
    checks->setSpacing(0);
    for (int k = 0; k < TFieldMapping::kItems; ++k) {
        auto *box = new QCheckBox(TFieldMapping::itemTexts().at(k), m_group);
        box->setObjectName(prefix + QStringLiteral("infoCP%1").arg(k));
        box->setFixedHeight(kRowHeight);
        checks->addWidget(box);
        m_items << box;
    }

    m_grid = new QTableWidget(TFieldMapping::kItems, 2, this);
    m_grid->setObjectName(prefix + QStringLiteral("feldZuordnung"));
    // Sorting stays off so that grid row k keeps standing for item k, as mapping() expects.
    m_grid->setSortingEnabled(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_grid->horizontalHeader()->setSectionsClickable(false);
    m_grid->setColumnWidth(0, 60);
    m_grid->setColumnWidth(1, 60);
    m_grid->setItemDelegate(new MappingDelegate(m_grid));
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int r = 0; r < TFieldMapping::kItems; ++r) {
        for (int c = 0; c < 2; ++c) {
            m_grid->setItem(r, c, new QTableWidgetItem);
        }
    }
    // The headers start blank; writeHeader puts in "Spalte" and "Zeile".
    m_grid->setHorizontalHeaderLabels({QString(), QString()});
    // The size comes from the two 60-pixel columns, the header height, kItems rows of 24 pixels
    // and the frame on both sides; e.g. 5 items, a 20-pixel header and frame 1 give 124 × 144.
    m_grid->setFixedSize(60 * 2 + 2 * m_grid->frameWidth() + 2,
                         m_grid->horizontalHeader()->sizeHint().height() + TFieldMapping::kItems * kRowHeight
                             + 2 * m_grid->frameWidth() + 2);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_group);
    layout->addWidget(m_grid, 0, Qt::AlignTop);
}

void FieldMappingPanel::writeHeader()
{
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Spalte"), QStringLiteral("Zeile")});
}

TFieldMapping FieldMappingPanel::mapping() const
{
    TFieldMapping m;
    for (int k = 0; k < TFieldMapping::kItems; ++k) {
        m.items[k].ticked = m_items[k]->isChecked();
        // A missing cell reads as an empty string.
        m.items[k].column = m_grid->item(k, 0) ? m_grid->item(k, 0)->text() : QString();
        m.items[k].row = m_grid->item(k, 1) ? m_grid->item(k, 1)->text() : QString();
    }
    return m;
}
