#pragma once

#include "common/Outcome.h"
#include "orders/core/CardTextCuts.h"
#include "orders/core/OrderSnapshot.h"
#include "orders/core/TMeasValue.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <optional>

// Writes a measurement order onto the card: one measurement file per chosen
// point, the extra band scans and the order file "startmmc.txt". Runs in the
// order worker. buildOrder asks nobody: the one question in the middle of an
// order (what becomes of an earlier order on the card) is a decision passed
// in, and the result says why an order ended. OrderRunner::BuildOrder is the
// order as the page starts it: it asks and shows through the prompter (whose
// GUI implementation forwards to the user interface thread and waits).
// The chosen drive is bound to its volume at the start: once the card is
// pulled or unmounted, nothing more is written (the bare mount folder lies on
// the system disk).
class OrderBuilder
{
public:
    struct Result
    {
        enum Ending {
            Finished, // the order file was written: the page runs FinishOrder
            Aborted,  // a check failed, the card is full or gone: the page runs AbortOrder
            Cancelled // the program is closing: files written so far stay, no order file
        };
        Result(Ending e = Aborted) : ending(e) {}

        Ending ending;
        // Why an aborted order ended: the message with its caption, and its
        // kind (a refused input, the user's "Abbrechen", a full card, a card
        // gone, a file that could not be read or written).
        std::optional<Failure> reason;
        // What went wrong on the way before the reason, in order: the write
        // error of a file the card did not take, an order file that could
        // not be written anew.
        QVector<Failure> warnings;

        bool finished() const { return ending == Finished; }
        friend bool operator==(const Result &r, Ending e) { return r.ending == e; }
    };

    // What becomes of an order found on the card: "Ja" deletes it, "Nein"
    // adds the new files after it, "Abbrechen" ends the order.
    enum class EarlierOrder { Delete, Keep, Cancel };
    // The question in the middle of an order: asked once the inputs are
    // checked and the values made, when the card holds an order file.
    class Decisions
    {
    public:
        virtual ~Decisions() = default;
        virtual EarlierOrder earlierOrder() = 0;
        // Asked first, once the inputs are checked, when texts of the points
        // are longer than their fields on the card: true writes the order
        // with the texts as the card holds them, false writes nothing.
        virtual bool writeCutTexts(const QVector<CardTextCut> &cuts);
    };
    // An answer given in advance (the command line's option, tests).
    class FixedDecisions : public Decisions
    {
    public:
        explicit FixedDecisions(EarlierOrder answer) : m_answer(answer) {}
        EarlierOrder earlierOrder() override;
        // How often the question came.
        int asked() const { return m_asked; }
        // The cut texts the order was told of (and wrote as the card holds them).
        bool writeCutTexts(const QVector<CardTextCut> &cuts) override;
        const QVector<CardTextCut> &cuts() const { return m_cuts; }

    private:
        EarlierOrder m_answer;
        int m_asked = 0;
        QVector<CardTextCut> m_cuts;
    };
    // The question's text (caption "Achtung", "Ja"/"Nein"/"Abbrechen").
    static const QString kEarlierOrderQuestion;
    // What an order the user stopped says: "Es wurden keine Messwert -
    // Dateien erzeugt" (caption "Abbruch durch Anwender").
    static Failure cancelledByUser();

    // `cancel` is polled between files; once set, the order stops before the
    // next file and never writes the order file.
    static Result buildOrder(const OrderSnapshot &order, Decisions &decisions,
                             const std::atomic<bool> *cancel = nullptr);

    // The values of a band scan as the extra scans carry them: one for every
    // frequency code from `first` to `last`, both included, level 0. With
    // `planRows` (a channel plan, title row first) each value gets the channel
    // that holds it (offset, norm code, row) or the outside-the-plan row;
    // without, offset, norm code and row stay 0. Nothing, with `error` set to
    // the German message, when a channel's cell used for a value is no number.
    static std::optional<QVector<TMeasValue>> BandScanValues(std::uint16_t first, std::uint16_t last,
                                                            const QVector<QStringList> *planRows,
                                                            QString *error = nullptr);
};
