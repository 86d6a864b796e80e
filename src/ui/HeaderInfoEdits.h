#pragma once

#include "orders/core/TMeasHeader.h"

#include <QVector>

#include <array>

class QGridLayout;
class QLineEdit;
class QWidget;

// The point of a measurement file's header (name, date, operator, address,
// remarks) in ten read-only edits with their labels, as the point info window
// and the protocol page show it: <prefix>0, hidden, for the program's own
// use, then <prefix>1 .. <prefix>10 one a row.
namespace HeaderInfoEdits {

struct Field
{
    const char *label;
    TMeasHeader::Text field;
};
// What edits 1..10 show, in their order.
extern const std::array<Field, 10> kFields;

// Makes the eleven edits into `parent` and lays out 1..10 with their labels
// in `rows`. With `fieldWidths` each edit is wide enough for its field (up to
// 30 characters).
QVector<QLineEdit *> make(const QString &prefix, QWidget *parent, QGridLayout *rows, bool fieldWidths);

// Shows the fields of `header` in edits 1..10.
void show(const QVector<QLineEdit *> &edits, const TMeasHeader &header);

} // namespace HeaderInfoEdits
