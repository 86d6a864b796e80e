#pragma once

#include "common/Outcome.h"
#include "measurement/core/MeasRows.h"
#include "measurement/core/Measurement.h"
#include "orders/core/TMeasFile.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <memory>
#include <optional>

// One level the archive keeps of a measurement so that a point's history is
// read without decoding its files: exactly what the limit check judges (a
// channel's picture carrier or centre frequency, a scan's peak where the
// channel carries a signal, each FM station), the sound carriers as sound
// carriers, and the values that lie in no channel by their frequency.
struct ArchiveLevel
{
    enum class Role : std::uint8_t {
        Value = 0,           // a value of no channel (kept by its frequency)
        PictureCarrier = 1,  // analog channel
        CentreFrequency = 2, // digital channel
        SoundCarrier1 = 3,
        SoundCarrier2 = 4,
        ScanMaximum = 5,     // a scanned channel's judged peak
        FmStation = 6,       // a station of the FM band
    };

    QString channel;              // the plan's channel name; empty: the value lies in no channel
    std::uint16_t frequency = 0;  // frequency code
    Role role = Role::Value;
    std::int32_t levelTenths = 0; // measured + offset, tenths of dB in the file's stored unit

    // What the history asks for: the channel name, or for a value of no
    // channel its frequency ("474,25 MHz").
    QString key() const;
    static QString frequencyKey(std::uint16_t code);
    // Whether the level is a channel's level (or a value of no channel):
    // what a history shows and a channel search finds. Sound carriers are not.
    bool isLevel() const { return role != Role::SoundCarrier1 && role != Role::SoundCarrier2; }

    bool operator==(const ArchiveLevel &) const = default;
};

// The channel plans of one folder, from the run's plan cache, and the
// margin above a scan's floor that a channel needs to count as carrying a
// signal (the active limit profile's). Nothing asks: a plan that is not
// there gives nothing.
class PlanShelf
{
public:
    explicit PlanShelf(QString folder) : m_folder(std::move(folder)) {}
    const QString &folder() const { return m_folder; }
    std::shared_ptr<const MeasPlan> plan(const QString &name) const;
    int marginTenths() const { return m_margin; }
    void setMarginTenths(int tenths) { m_margin = tenths; }

private:
    QString m_folder;
    int m_margin = MeasRows::kDefaultMarginTenths;
};

// What the archive stores of one measurement file: its bytes, their SHA-256,
// the header's fields and the levels for the history.
struct ArchiveRecord
{
    QByteArray content;
    QString sha256; // lower-case hex

    // Header texts without their trailing blanks.
    QString name, street, houseNo, flatNo, postCode, town, remarks, firstName, lastName, planName, dateText;
    QDate date; // invalid when the date field holds no date
    int storedUnit = 0;
    int orderedUnit = 0;
    int mode = 0;
    qint64 valueCount = 0; // values present and evaluated
    bool measured = false;  // false: ordered, not measured yet; it then keeps no level
    bool planFound = false; // the plan the file names was there to name its channels

    QVector<ArchiveLevel> levels;

    QString pointKey() const;
};

namespace ArchiveRecords {

// The point a measurement was taken at, as the history groups them: the same
// name and address (flat number included), compared without regard to case,
// surrounding blanks or runs of blanks.
QString pointKey(const QString &name, const QString &street, const QString &houseNo, const QString &flatNo,
                 const QString &postCode, const QString &town);

// A search or sort text: lower case, blanks simplified, "ß" as "ss".
QString folded(const QString &text);

// Reads a measurement file through the one reader and takes what the archive
// keeps: the bytes read (the header and the values evaluated, never more),
// and the levels of the measurement's rows with the plan the header names,
// taken from `plans`.
Outcome<ArchiveRecord> fromFile(const QString &path, const PlanShelf &plans);
// The levels of a measurement, its plan attached.
QVector<ArchiveLevel> levelsOf(const Measurement &m, int marginTenths);
// The levels kept of a measurement's stored bytes, made with the plan it
// names from `plans` (an archive of an older version made anew); nothing
// when the bytes are no measurement.
std::optional<QVector<ArchiveLevel>> levelsOfStored(const QByteArray &content, const PlanShelf &plans);

// The levels as the archive stores them, and back; nothing for bytes that are
// not such a list.
QByteArray encodeLevels(const QVector<ArchiveLevel> &levels);
std::optional<QVector<ArchiveLevel>> decodeLevels(const QByteArray &bytes);

// The levels of each channel (or frequency) key in a measurement's stored
// levels, in the order stored: a channel's judged levels (several for the FM
// band's stations or a carrier measured twice), or the values of no channel
// at a frequency; none when the key is not among them. Channel names are
// compared without regard to case. Read straight from the stored bytes: the
// history builds no list.
QVector<QVector<std::int32_t>> levelsFor(const QByteArray &stored, const QStringList &keys);

} // namespace ArchiveRecords
