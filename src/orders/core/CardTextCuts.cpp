/*
 * Finds the point texts that the card's header fields would shorten and turns them into the
 * question asked before writing. List fields 1 to 9 map to header fields and page labels through
 * one table. cardText compares a text with its field width. ofPoint applies it to one point's row,
 * and ofOrder to every point the order writes. question and fieldHint build the German texts from
 * the resulting cuts.
 */
#include "orders/core/CardTextCuts.h"

#include "orders/core/OrderSnapshot.h"

#include <array>

namespace CardTextCuts {

namespace {

using T = TMeasHeader::Text;

// One list field: the header field it fills and its label on the points page.
struct Field
{
    T header;
    const char *label;
};

// List fields 1..9.
const std::array<Field, 9> kFields = {{
    {T::Name, "Messpunktname"},
    {T::Street, "Strasse"},
    {T::HouseNo, "Nr."},
    {T::FlatNo, "Wohnungsnr."},
    {T::PostCode, "PLZ"},
    {T::Town, "Ort"},
    {T::Remarks, "Bemerkungen"},
    {T::FirstName, "Vorname"},
    {T::LastName, "Nachname"},
}};

// The question names this many texts; more are counted.
constexpr qsizetype kMaxNamed = 12;

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

TMeasHeader::Text headerField(int listField)
{
    // List fields count from 1; at() throws std::out_of_range for 0 or anything above 9.
    return kFields.at(std::size_t(listField - 1)).header;
}

QString fieldLabel(int listField)
{
    return QString::fromUtf8(kFields.at(std::size_t(listField - 1)).label);
}

std::optional<QString> cardText(TMeasHeader::Text field, const QString &text)
{
    const qsizetype width = TMeasHeader::span(field).width;
    // Trailing blanks are no loss. With width 5, "12a   " gives nothing while "123456" is a cut;
    // the kept text is whatever the header shows after setText.
    if (text.size() <= width || text.mid(width).trimmed().isEmpty()) {
        return std::nullopt;
    }
    TMeasHeader header;
    header.setText(field, text);
    return header.shownText(field);
}

QVector<CardTextCut> ofPoint(const QStringList &fields)
{
    QVector<CardTextCut> cuts;
    // Index 0 is the Index field and is skipped; a missing field reads as empty and always fits.
    for (int f = 1; f <= int(kFields.size()); ++f) {
        const QString text = fields.value(f);
        const T field = headerField(f);
        if (const std::optional<QString> kept = cardText(field, text)) {
            // The point is named by its trimmed field 1.
            cuts << CardTextCut{fields.value(1).trimmed(), fieldLabel(f), int(TMeasHeader::span(field).width), text,
                                *kept};
        }
    }
    return cuts;
}

QVector<CardTextCut> ofOrder(const OrderSnapshot &order)
{
    // With no list items, the manual point is the only point written.
    if (order.pointItems.isEmpty()) {
        return ofPoint(order.manualPoint);
    }
    QVector<CardTextCut> cuts;
    for (qsizetype i = 0; i < order.pointItems.size(); ++i) {
        // Item i stands for row i + 1; a missing check mark counts as unchecked.
        if (order.pointChecked.value(i)) {
            cuts << ofPoint(order.pointRows.value(i + 1));
        }
    }
    return cuts;
}

QString question(const QVector<CardTextCut> &cuts)
{
    QString text = QStringLiteral("Diese Texte sind länger als ihr Feld auf der MMC - Karte und werden dort gekürzt:\n");
    // At most kMaxNamed cuts are named; for example, 15 cuts name 12 and add "… und 3 weitere".
    for (qsizetype k = 0; k < cuts.size() && k < kMaxNamed; ++k) {
        const CardTextCut &c = cuts[k];
        // Two lines each, so that a narrow message box does not break the
        // texts themselves.
        text += QStringLiteral("\nMesspunkt ") + quoted(c.point) + QStringLiteral(", ") + c.field
                + QStringLiteral(" (") + QString::number(c.width) + QStringLiteral(" Zeichen):\n    ") + quoted(c.text)
                + QStringLiteral(" wird zu ") + quoted(c.onCard);
    }
    if (cuts.size() > kMaxNamed) {
        text += QStringLiteral("\n… und ") + QString::number(cuts.size() - kMaxNamed) + QStringLiteral(" weitere");
    }
    return text + QStringLiteral("\n\nSoll der Messauftrag trotzdem geschrieben werden?");
}

QString fieldHint(int width, const QString &onCard)
{
    return QStringLiteral("Die MMC - Karte hält nur ") + QString::number(width) + QStringLiteral(" Zeichen: ")
           + quoted(onCard);
}

} // namespace CardTextCuts
