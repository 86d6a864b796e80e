/*
 * Builds the one-line texts a report proposes from a point's header. These are the street with its
 * house number, the full address, the technician's name, and all proposed fields at once. Every
 * text goes through joined, which trims its parts and drops blank ones, so a header with missing
 * parts never yields stray separators. Proposed reuses StreetOf and TechnicianOf, and its address
 * leaves out the flat number that AddressOf includes.
 */
#include "report/core/ReportFields.h"

#include "common/GermanFormat.h"
#include "orders/core/TMeasHeader.h"

#include <QStringList>

namespace {

// Trims each part and keeps only the non-blank ones, so joined({" Hauptstraße", "", "12 "}, " ")
// gives "Hauptstraße 12", and all-blank parts give an empty string.
QString joined(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    for (const QString &p : parts) {
        if (!p.trimmed().isEmpty()) {
            kept << p.trimmed();
        }
    }
    return kept.join(separator);
}

} // namespace

QString ReportFields::StreetOf(const TMeasHeader &header)
{
    using T = TMeasHeader::Text;
    return joined({header.shownText(T::Street), header.shownText(T::HouseNo)}, QStringLiteral(" "));
}

QString ReportFields::AddressOf(const TMeasHeader &header)
{
    using T = TMeasHeader::Text;
    const QString flat = header.shownText(T::FlatNo).trimmed();
    return joined({StreetOf(header), flat.isEmpty() ? QString() : QStringLiteral("Whg. ") + flat,
                   joined({header.shownText(T::PostCode), header.shownText(T::Town)}, QStringLiteral(" "))},
                  QStringLiteral(", "));
}

QString ReportFields::TechnicianOf(const TMeasHeader &header)
{
    using T = TMeasHeader::Text;
    return joined({header.shownText(T::FirstName), header.shownText(T::LastName)}, QStringLiteral(" "));
}

ReportFields ReportFields::Proposed(const TMeasHeader &header, const QDate &today)
{
    using T = TMeasHeader::Text;
    ReportFields f;
    f.installation = StreetOf(header);
    f.address = joined({StreetOf(header), joined({header.shownText(T::PostCode), header.shownText(T::Town)},
                                                  QStringLiteral(" "))},
                       QStringLiteral(", "));
    f.technician = TechnicianOf(header);
    f.placeDate = joined({header.shownText(T::Town), GermanFormat::shortDate(today)}, QStringLiteral(", "));
    return f;
}
