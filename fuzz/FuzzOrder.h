#pragma once

// An order built from what a fuzz target loaded, written onto a card folder
// of its own and read back by the card's readers.
#include "FuzzSupport.h"

#include "common/TextGrid.h"
#include "orders/core/OrderBuilder.h"
#include "orders/core/TOrderFile.h"
#include "orders/core/Unit_Laufwerke.h"
#include "orders/core/Unit_MakeFileForMMC.h"

// True when every text holds only printable ASCII: names the order builder
// and the list files keep byte for byte whatever the code page.
inline bool plainAscii(const QStringList &texts)
{
    for (const QString &t : texts) {
        for (const QChar c : t) {
            if (c.unicode() < 0x20 || c.unicode() > 0x7E) {
                return false;
            }
        }
    }
    return true;
}

struct OrderOutcome
{
    OrderBuilder::Result result = OrderBuilder::Result::Aborted;
    QVector<TMeasFile> files; // the files the order file lists, in its order
};

// A snapshot with one point typed by hand, the plan of `plan` (all its rows)
// and the card in drive K.
inline OrderSnapshot orderFor(const TextGrid &plan, const QString &planName)
{
    OrderSnapshot s;
    s.driveText = QStringLiteral("K: [karte]");
    s.manualPoint = {QStringLiteral("1"), QStringLiteral("Rathaus")};
    s.date = QStringLiteral("12.03.2024");
    s.unit = QStringLiteral("dbµV");
    s.planName = planName;
    s.planRows = plan.rows();
    for (int r = 1; r < plan.rowCount(); ++r) {
        s.channelItems << plan.cell(1, r);
    }
    s.channelChecked = QVector<bool>(s.channelItems.size(), false);
    return s;
}

// Builds the order onto the empty card folder `card` and reads back what it
// wrote. A finished order lists one readable file per point it wrote, each
// holding the values its header announces; an order that stopped has said
// why.
inline OrderOutcome runOrder(OrderSnapshot s, const QString &card)
{
    QDir(card).removeRecursively();
    QDir().mkpath(card);
    const TLW::ScopedDriveTable drives({{QLatin1Char('K'), card, QString(), TLW::TypeRemovable}});
    // The card is empty: the earlier order's question never comes.
    OrderBuilder::FixedDecisions decisions(OrderBuilder::EarlierOrder::Cancel);
    OrderOutcome out;
    out.result = OrderBuilder::buildOrder(s, decisions);
    FUZZ_CHECK(out.result != OrderBuilder::Result::Cancelled);
    FUZZ_CHECK(decisions.asked() == 0);
    if (out.result == OrderBuilder::Result::Aborted) {
        FUZZ_CHECK(out.result.reason.has_value());
        return out;
    }
    const Outcome<TOrderFile> order = MFFM::readOrderFile(card + QLatin1String(TOrderFile::kFileName));
    FUZZ_CHECK(order && order->listedSlots() >= 1);
    for (qsizetype k = 0; k < order->listedSlots(); ++k) {
        const QString path = MFFM::CardFilePath(card, order->records[k]);
        // An order without values writes one empty record.
        FUZZ_CHECK(MFFM::CountMeasValues(path) == std::max<qint64>(1, MFFM::readMeasHeader(path)->valueCount()));
        TMeasFile file;
        if (MFFM::ReadWholeMeasFile(path, file) == MFFM::ReadResult::Ok) {
            FUZZ_CHECK(file.values.size() == file.header.valueCount());
        } else {
            FUZZ_CHECK(MFFM::readMeasHeader(path)->valueCount() == 0);
            file.header = *MFFM::readMeasHeader(path);
        }
        out.files << file;
    }
    return out;
}
