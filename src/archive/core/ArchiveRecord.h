#pragma once

#include "common/Outcome.h"
#include "evaluation/core/Unit_GrapAuswertung.h"
#include "orders/core/TMeasFile.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <optional>

// One level the archive keeps of a measurement so that a point's history is
// read without decoding its files: single values keep every value with its
// channel and frequency, scans the highest level of each channel.
struct ArchiveLevel
{
    enum class Role : std::uint8_t {
        Value = 0,           // a value of a channel that is none of its carriers, or of no channel
        PictureCarrier = 1,  // analog channel
        CentreFrequency = 2, // digital channel
        SoundCarrier1 = 3,
        SoundCarrier2 = 4,
        ScanMaximum = 5,     // the channel's highest level in a scan
    };

    QString channel;              // the plan's channel name; empty: the value lies in no channel
    std::uint16_t frequency = 0;  // frequency code
    Role role = Role::Value;
    std::int32_t levelTenths = 0; // measured + offset, tenths of dB in the file's stored unit

    // What the history asks for: the channel name, or for a value of no
    // channel its frequency ("474,25 MHz").
    QString key() const;
    static QString frequencyKey(std::uint16_t code);

    bool operator==(const ArchiveLevel &) const = default;
};

// The channel plans of one folder, each loaded once. Nothing asks: a plan
// that is not there gives nothing.
class PlanShelf
{
public:
    explicit PlanShelf(QString folder) : m_folder(std::move(folder)) {}
    const QString &folder() const { return m_folder; }
    // The plan's channels (TGA::PlanChannels); nullptr when the folder holds
    // no plan of that name.
    const QVector<TEvalChannel> *plan(const QString &name);

private:
    QString m_folder;
    QHash<QString, std::optional<QVector<TEvalChannel>>> m_plans;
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
    bool measured = false;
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

// Reads a measurement file's bytes as the evaluation does (at least one value
// record, file version 1, the first N records present) and takes what the
// archive keeps; `path` only names the file in messages. Channel names come
// from the plan the header names, taken from `plans`.
Outcome<ArchiveRecord> fromBytes(const QByteArray &bytes, const QString &path, PlanShelf &plans);
// The same for a file on disk.
Outcome<ArchiveRecord> fromFile(const QString &path, PlanShelf &plans);

// The levels as the archive stores them, and back; nothing for bytes that are
// not such a list.
QByteArray encodeLevels(const QVector<ArchiveLevel> &levels);
std::optional<QVector<ArchiveLevel>> decodeLevels(const QByteArray &bytes);

// The level of each channel (or frequency) key in a measurement's stored
// levels: the channel's picture carrier or centre frequency when it has one,
// else its highest value; nothing when the key is not among them. Read
// straight from the stored bytes: the history builds no list.
QVector<std::optional<std::int32_t>> levelsFor(const QByteArray &stored, const QStringList &keys);

} // namespace ArchiveRecords
