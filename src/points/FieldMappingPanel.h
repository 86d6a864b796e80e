#pragma once

#include "points/core/PointExchange.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QTableWidget;

// The field items of the point import and export with their mapping grid:
// the check group `<prefix>infoCP` and the grid `<prefix>feldZuordnung`
// ("Spalte": column letters A to Z, "Zeile": digits). The grid does not sort:
// its rows belong to the items beside them.
class FieldMappingPanel : public QWidget
{
    Q_OBJECT
public:
    FieldMappingPanel(const QString &prefix, QWidget *parent = nullptr);

    TFieldMapping mapping() const;
    // Writes "Spalte" and "Zeile" into the header.
    void writeHeader();

    QGroupBox *checkGroup() const { return m_group; }
    QCheckBox *item(int k) const { return m_items.at(k); }
    QTableWidget *grid() const { return m_grid; }

private:
    QGroupBox *m_group;
    QVector<QCheckBox *> m_items;
    QTableWidget *m_grid;
};
