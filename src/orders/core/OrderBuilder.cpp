#include "orders/core/OrderBuilder.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/GermanFormat.h"
#include "orders/core/CardVolume.h"
#include "orders/core/OrderError.h"
#include "orders/core/OrderValues.h"
#include "orders/core/Unit_Laufwerke.h"
#include "orders/core/Unit_MakeFileForMMC.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

const QString &kError = kOrderErrorCaption;
const QString kOrderFileName = QStringLiteral("startmmc.txt");

// The card ran full (or the order file has no slot left) while writing.
struct CardFull
{
    bool manualPoint; // the file that failed is the point typed by hand
    bool slotTaken;   // its slot of the order file had been taken already
};

// The program is closing: the order stops without a word.
struct Stop
{
};

class Builder
{
public:
    Builder(const OrderSnapshot &order, OrderBuilder::Decisions &decisions, const std::atomic<bool> *cancel)
        : m_order(order), m_decisions(decisions), m_cancel(cancel)
    {
    }

    OrderBuilder::Result run();

private:
    // The steps of an order, in this order. Nothing on the card changes
    // before settleEarlierOrder.
    void prepareValues();
    void confirmCutTexts();
    void settleEarlierOrder();
    void writePointFiles();
    void writeExtraScans();
    OrderBuilder::Result writeOrderFile();
    // An order that ends without its order file, and why.
    OrderBuilder::Result aborted(Failure reason);

    // The card.
    void checkDrive();
    void continueOrderFile(TOrderFile read);
    void ensureCard() const;
    QString cardGoneMessage() const;
    QString NextCardFileName(const QString &prefix, bool manual);
    void write(const QString &name, const TMeasHeader &h, const QVector<TMeasValue> &values, bool manual);
    OrderBuilder::Result cardFull(bool manual, bool slotTaken);
    static Failure cardFullFailure(const QString &path);
    QString orderFilePath() const;
    int countCardFiles(const QString &prefix) const;
    void stopWhenCancelled() const;

    const OrderSnapshot &m_order;
    OrderBuilder::Decisions &m_decisions;
    const std::atomic<bool> *m_cancel;
    // What went wrong on the way before the order ended (a file the card did
    // not take), said before the reason.
    QVector<Failure> m_warnings;
    QString m_root;
    // The volume the chosen drive had at the start, and whether it is a
    // removable one (the drive table forgets a card once it is gone).
    std::optional<CardVolume> m_volume;
    bool m_removable = false;
    TOrderFile m_orderFile;
    // Every value of the order, made before the card is touched.
    OrderValues m_made;
    // The files in the card's root folder, in lower case (the card ignores
    // case): listed once, then kept up to date with every file written.
    QSet<QString> m_cardFiles;
};

OrderBuilder::Result Builder::run()
{
    try {
        prepareValues();
        confirmCutTexts();
        settleEarlierOrder();
        writePointFiles();
        writeExtraScans();
        return writeOrderFile();
    } catch (const OrderError &e) {
        return aborted(e.failure());
    } catch (const Failure &f) {
        return aborted(f);
    } catch (const CardFull &full) {
        return cardFull(full.manualPoint, full.slotTaken);
    } catch (const Stop &) {
        return OrderBuilder::Result(OrderBuilder::Result::Cancelled);
    }
}

OrderBuilder::Result Builder::aborted(Failure reason)
{
    OrderBuilder::Result result(OrderBuilder::Result::Aborted);
    result.reason = std::move(reason);
    result.warnings = m_warnings;
    return result;
}

// Checks the inputs and makes every value of the order, the extra scans'
// included, before anything on the card is touched: an order that cannot be
// built must not cost the card its earlier order.
void Builder::prepareValues()
{
    checkDrive();
    Outcome<OrderValues> made = OrderValues::make(m_order);
    if (!made) {
        throw made.failure();
    }
    m_made = std::move(made).value();
}

// Texts the card's fields hold only in part are said before anything is
// written: the user may shorten them first.
void Builder::confirmCutTexts()
{
    const QVector<CardTextCut> cuts = CardTextCuts::ofOrder(m_order);
    if (!cuts.isEmpty() && !m_decisions.writeCutTexts(cuts)) {
        throw OrderBuilder::cancelledByUser();
    }
}

// Asks what becomes of an earlier order on the card and sets up the order
// file in memory; then lists the card's files.
void Builder::settleEarlierOrder()
{
    ensureCard();
    const QString existing = TLW::FindCardFile(m_root, kOrderFileName);
    if (existing.isEmpty()) {
        m_orderFile = MFFM::ResetOrderFile();
    } else {
        const OrderBuilder::EarlierOrder answer = m_decisions.earlierOrder();
        if (answer == OrderBuilder::EarlierOrder::Cancel) {
            throw OrderBuilder::cancelledByUser();
        }
        // The question may have stayed open while the card was pulled: the
        // deletion below must never reach the bare mount folder.
        ensureCard();
        if (answer == OrderBuilder::EarlierOrder::Delete) {
            TLW::DeleteCardFiles(m_root, QStringLiteral("*.mwd"));
            TLW::DeleteCardFiles(m_root, kOrderFileName);
            m_orderFile = MFFM::ResetOrderFile();
        } else {
            Outcome<TOrderFile> read = MFFM::readOrderFile(existing);
            if (!read) {
                // The reader's message, as the reader says it; the card stays as it is.
                throw read.failure();
            }
            continueOrderFile(std::move(read).value());
        }
    }
    const QDir rootDir(m_root);
    for (const QString &name : rootDir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        m_cardFiles.insert(name.toLower());
    }
}

// The new files follow the files listed. A count that names more slots than
// the file holds is cut to the slots present: the slots beyond the file would
// be made-up blank entries in the middle of the list. Empty slots are added
// up to a fresh file's number.
void Builder::continueOrderFile(TOrderFile read)
{
    read.header.setCount(std::uint16_t(read.listedSlots()));
    read.records.resize(std::max<qsizetype>(read.records.size(), TOrderFile::kFreshSlots), TOrderFileRecord());
    m_orderFile = std::move(read);
}

// One file per measurement point: the point typed by hand when the list is
// empty, else every checked point of the list.
void Builder::writePointFiles()
{
    const auto pointFile = [&](const QStringList &fields, bool manual) {
        stopWhenCancelled();
        const QString name = NextCardFileName(QLatin1String(MFFM::kPointPrefix), manual);
        TMeasHeader h = m_made.header;
        using T = TMeasHeader::Text;
        const T texts[] = {T::Name, T::Street, T::HouseNo, T::FlatNo, T::PostCode,
                           T::Town, T::Remarks, T::FirstName, T::LastName};
        for (int i = 0; i < int(std::size(texts)); ++i) {
            h.setText(texts[i], fields.value(i + 1));
        }
        write(name, h, m_made.values, manual);
    };
    if (m_order.pointItems.isEmpty()) {
        pointFile(m_order.manualPoint, true);
        return;
    }
    for (qsizetype i = 0; i < m_order.pointItems.size(); ++i) {
        if (m_order.pointChecked.value(i)) {
            pointFile(m_order.pointRows.value(i + 1), false);
        }
    }
}

// The extra band scans, numbered on from those of their kind already on the card.
void Builder::writeExtraScans()
{
    for (std::size_t i = 0; i < m_made.scans.size(); ++i) {
        const OrderValues::ExtraScan &s = m_made.scans[i];
        if (s.count <= 0) {
            continue;
        }
        const int k = countCardFiles(QLatin1String(s.prefix));
        for (int number = k + 1; number <= k + s.count; ++number) {
            stopWhenCancelled();
            const QString name = NextCardFileName(QLatin1String(s.prefix), false);
            TMeasHeader h = m_made.scanData[i].header;
            h.setText(TMeasHeader::Text::Name, QLatin1String(s.name) + QString::number(number));
            write(name, h, m_made.scanData[i].values, false);
        }
    }
}

// Without the order file the meter finds none of the new files: that is no
// finished order. An input/output error the writer reports itself; a card
// without room for the file is reported as full.
OrderBuilder::Result Builder::writeOrderFile()
{
    stopWhenCancelled();
    ensureCard();
    const QString orderPath = orderFilePath();
    const Status written = MFFM::writeOrderFile(orderPath, m_orderFile);
    if (!written) {
        // No room: the card is full. A write error: the writer's own warning.
        return aborted(written.failure().kind == Failure::Kind::NoSpace ? cardFullFailure(orderPath)
                                                                        : written.failure());
    }
    return OrderBuilder::Result(OrderBuilder::Result::Finished);
}

Failure Builder::cardFullFailure(const QString &path)
{
    return Failure::make(Failure::Kind::NoSpace, path,
                         QStringLiteral("Es können keine weiteren Messpunkte angelegt werden, da die MMC - Karte voll "
                                        "ist!! "),
                         QStringLiteral("ACHTUNG"));
}

void Builder::stopWhenCancelled() const
{
    // The program is closing: files written so far stay, no order file.
    if (m_cancel && m_cancel->load()) {
        throw Stop{};
    }
}

QString Builder::cardGoneMessage() const
{
    return m_removable ? QStringLiteral("Es befindet sich keine MM - Karte in diesem Wechsel-Laufwerk")
                       : QStringLiteral("Fehler: Es ist kein Zugriff auf die MMC-Card möglich !");
}

void Builder::ensureCard() const
{
    if (!m_volume->stillThere()) {
        throw OrderError{cardGoneMessage(), kError, Failure::Kind::NoCard};
    }
}

QString Builder::orderFilePath() const
{
    // The card's file system ignores case: an existing STARTMMC.TXT is the one.
    const QString existing =
        m_cardFiles.contains(kOrderFileName) ? TLW::FindCardFile(m_root, kOrderFileName) : QString();
    return existing.isEmpty() ? m_root + kOrderFileName : existing;
}

int Builder::countCardFiles(const QString &prefix) const
{
    // The files matching prefix + "*.mwd" (the names are kept in lower case).
    const QString ext = QLatin1String(MFFM::kCardExtension);
    return int(std::count_if(m_cardFiles.cbegin(), m_cardFiles.cend(), [&](const QString &name) {
        return name.size() >= prefix.size() + ext.size() && name.startsWith(prefix) && name.endsWith(ext);
    }));
}

// The card drive: a card reader needs a card; the drive's root folder is
// bound to the volume it lies on now, so that a card pulled during the order
// is noticed before the next file.
void Builder::checkDrive()
{
    const QChar letter = TLW::LetterOf(m_order.driveText);
    m_removable = TLW::DriveTypeName(letter) == QLatin1String("Wechselmedium");
    if (m_removable && !TLW::MediumPresent(letter)) {
        throw OrderError{QStringLiteral("Es befindet sich keine MM - Karte in diesem Wechsel-Laufwerk"), kError,
                         Failure::Kind::NoCard};
    }
    m_root = TLW::RootFolder(letter);
    if (m_root.isEmpty()) {
        // Without a drive there is no folder to write to.
        throw OrderError{letter.isNull() || !letter.isLetter()
                             ? QStringLiteral("Es wurde kein MMC-Card Laufwerk ausgewählt!")
                             : QStringLiteral("Das Laufwerk ") + QString(letter.toUpper())
                                   + QStringLiteral(": existiert nicht. Bitte das Laufwerk der MMC-Card auswählen!"),
                         kError};
    }
    m_volume = CardVolume::bind(m_root);
    if (!m_volume) {
        throw OrderError{cardGoneMessage(), kError, Failure::Kind::NoCard};
    }
}

// The next card file name with the given prefix; takes the next slot of the
// order file. A name already on the card is passed by ten numbers at a time.
QString Builder::NextCardFileName(const QString &prefix, bool manual)
{
    const int count = m_orderFile.header.count() + 1;
    if (count > TOrderFile::kFreshSlots) {
        // The order file lists no more files than a fresh one has slots.
        throw CardFull{manual, false};
    }
    if (m_orderFile.records.size() < count) {
        m_orderFile.records.resize(TOrderFile::kFreshSlots);
    }
    m_orderFile.header.setCount(std::uint16_t(count));
    int number = count;
    QString name;
    for (;;) {
        name = MFFM::MakeCardFileName(number, prefix);
        if (name == QLatin1String(MFFM::kNoName)) {
            throw OrderError{QStringLiteral("Abbruch durch Fehler"), kError};
        }
        if (!m_cardFiles.contains(name.toLower() + QLatin1String(MFFM::kCardExtension))) {
            break;
        }
        number += 10;
        if (number > 9999) {
            throw OrderError{QStringLiteral("Fehler: Bitte MMC-Card Formatieren!!"), kError};
        }
    }
    m_orderFile.records[count - 1] = TOrderFileRecord::forCardFile(name);
    return name;
}

void Builder::write(const QString &name, const TMeasHeader &h, const QVector<TMeasValue> &values, bool manual)
{
    ensureCard();
    const Status written = MFFM::WriteCardMeasFile(m_root + name + QLatin1String(MFFM::kCardExtension), h, values);
    if (!written) {
        // A file the card did not take for want of room is the full card's
        // message alone; a write error is said first.
        if (written.failure().kind != Failure::Kind::NoSpace) {
            m_warnings << written.failure();
        }
        throw CardFull{manual, true};
    }
    m_cardFiles.insert(name.toLower() + QLatin1String(MFFM::kCardExtension));
}

OrderBuilder::Result Builder::cardFull(bool manual, bool slotTaken)
{
    // A card pulled out is no full card, and the shortened list must not
    // land beside it.
    if (!m_volume->stillThere()) {
        return aborted(Failure::make(Failure::Kind::NoCard, m_root, cardGoneMessage(), kError));
    }
    // The slot of the file that could not be written is given up; the files
    // written before stay listed.
    const int count = std::max(0, int(m_orderFile.header.count()) - (slotTaken ? 1 : 0));
    m_orderFile.header.setCount(std::uint16_t(count));
    m_orderFile.records.resize(count);
    const QString orderPath = orderFilePath();
    const Status written = MFFM::writeOrderFile(orderPath, m_orderFile);
    if (written) {
        return aborted(cardFullFailure(orderPath));
    }
    if (written.failure().kind != Failure::Kind::NoSpace) {
        m_warnings << written.failure();
    }
    // The point typed by hand has its own text, with two blanks.
    const QString text = manual ? QStringLiteral("Es ist ein Schreibfehler auf der MMC - Karte aufgetreten!! Die "
                                                 "Messpunkte konnten  nicht richtig angelegt werden!!")
                                : QStringLiteral("Es ist ein Schreibfehler auf der MMC - Karte aufgetreten!! Die "
                                                 "Messpunkte konnten nicht richtig angelegt werden!!");
    return aborted(Failure::make(Failure::Kind::NotWritable, orderPath, text, kError));
}

} // namespace

const QString OrderBuilder::kEarlierOrderQuestion = QStringLiteral(
    "Es befinden sich bereits Messpunkt - Dateien auf dieser MM - Karte. Sollen diese Messpunkt - Dateien gelöscht "
    "werden!");

Failure OrderBuilder::cancelledByUser()
{
    return Failure::make(Failure::Kind::Cancelled, QString(), QStringLiteral("Es wurden keine Messwert - Dateien erzeugt"),
                         QStringLiteral("Abbruch durch Anwender"));
}

bool OrderBuilder::Decisions::writeCutTexts(const QVector<CardTextCut> &)
{
    return true;
}

OrderBuilder::EarlierOrder OrderBuilder::FixedDecisions::earlierOrder()
{
    ++m_asked;
    return m_answer;
}

bool OrderBuilder::FixedDecisions::writeCutTexts(const QVector<CardTextCut> &cuts)
{
    m_cuts = cuts;
    return true;
}

OrderBuilder::Result OrderBuilder::buildOrder(const OrderSnapshot &order, Decisions &decisions,
                                              const std::atomic<bool> *cancel)
{
    try {
        Builder b(order, decisions, cancel);
        return b.run();
    } catch (const std::exception &e) {
        Result result(Result::Aborted);
        result.reason = Failure::make(Failure::Kind::Malformed, QString(), QString::fromLocal8Bit(e.what()), kError);
        return result;
    }
}

std::optional<QVector<TMeasValue>> OrderBuilder::BandScanValues(std::uint16_t first, std::uint16_t last,
                                                               const QVector<QStringList> *planRows, QString *error)
{
    return OrderValues::bandScanValues(first, last, planRows, error);
}
