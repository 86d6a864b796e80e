#pragma once

#include "orders/core/TMeasHeader.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

struct OrderSnapshot;

// A text of a measurement point that the card's header field holds only in
// part: the points page takes 30 characters for the flat number, the card
// keeps 5 of them, and texts from files and imports are taken as they stand.
struct CardTextCut
{
    QString point;  // the point's name as the list has it
    QString field;  // the field's label on the points page ("Wohnungsnr.")
    int width = 0;  // characters the card holds
    QString text;   // the whole text
    QString onCard; // what the card will hold
    bool operator==(const CardTextCut &) const = default;
};

namespace CardTextCuts {

// The point fields in list order (field 1 Name to 9 LastName) as the header
// keeps them.
TMeasHeader::Text headerField(int listField);
// The label of a list field (1..9) on the points page, without its colon.
QString fieldLabel(int listField);
// What the card keeps of `text` in `field`, when that is less than the
// text; nothing when the text fits (blanks past the width are no loss).
std::optional<QString> cardText(TMeasHeader::Text field, const QString &text);
// The cut texts of one point (its ten list fields, Index first).
QVector<CardTextCut> ofPoint(const QStringList &fields);
// The cut texts of every point an order writes: the checked points of the
// list, else the point typed by hand.
QVector<CardTextCut> ofOrder(const OrderSnapshot &order);
// The question before such an order is written ("Ja" writes it as the card
// holds it, "Nein" writes nothing).
QString question(const QVector<CardTextCut> &cuts);
// The mark of a field on the points page while its text is too long.
QString fieldHint(int width, const QString &onCard);

} // namespace CardTextCuts
