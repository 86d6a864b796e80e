#include "cli/CliExport.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "cli/CliCommon.h"
#include "common/GermanFormat.h"
#include "common/GridTextFile.h"
#include "common/TextGrid.h"
#include "evaluation/core/EvalSelection.h"
#include "evaluation/core/Unit_GrapAuswertung.h"
#include "orders/core/MeasCodes.h"
#include "measurement/core/LevelUnits.h"
#include "measurement/core/PlanCache.h"
#include "orders/core/MeasFileStream.h"
#include "orders/core/TMeasFile.h"
#include "orders/core/Unit_ErrnoShowMessage.h"

#include <QCommandLineParser>
#include <QHash>

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace CliExport {

namespace {

// The export's output: rows written straight into a buffer of their own
// and handed to stdout a megabyte at a time (a table of millions of rows
// costs its bytes, not a library call per field).
class RowBuffer
{
public:
    explicit RowBuffer(qsizetype flushAt) : m_flushAt(flushAt), m_bytes(size_t(flushAt) + kRoom) {}
    ~RowBuffer() { flush(); }
    RowBuffer(const RowBuffer &) = delete;
    RowBuffer &operator=(const RowBuffer &) = delete;

    void add(const char *text, qsizetype n)
    {
        if (m_used + n > qsizetype(m_bytes.size())) {
            flush();
            if (n > qsizetype(m_bytes.size())) {
                std::fwrite(text, 1, size_t(n), stdout);
                return;
            }
        }
        std::memcpy(m_bytes.data() + m_used, text, size_t(n));
        m_used += n;
    }
    void add(const QByteArray &bytes) { add(bytes.constData(), bytes.size()); }
    void add(const char *text) { add(text, qsizetype(std::strlen(text))); }
    void add(char c) { add(&c, 1); }
    // A number given in hundredths or tenths (`scaled`, `decimals` places),
    // with `point` as its decimal sign. Whole-number arithmetic: frequencies
    // are 50 kHz steps and levels whole tenths, so every text is exact.
    void addFixed(qint64 scaled, int decimals, char point)
    {
        char buf[32];
        char *end = buf + sizeof buf;
        char *p = end;
        const bool negative = scaled < 0;
        quint64 v = negative ? quint64(-scaled) : quint64(scaled);
        for (int d = 0; d < decimals; ++d) {
            *--p = char('0' + v % 10);
            v /= 10;
        }
        *--p = point;
        do {
            *--p = char('0' + v % 10);
            v /= 10;
        } while (v != 0);
        if (negative) {
            *--p = '-';
        }
        add(p, end - p);
    }
    // A row ended: the buffer goes out once it holds enough.
    void rowDone()
    {
        if (m_used >= m_flushAt) {
            flush();
        }
    }
    void flush()
    {
        if (m_used > 0) {
            std::fwrite(m_bytes.data(), 1, size_t(m_used), stdout);
            m_used = 0;
        }
    }

private:
    static constexpr qsizetype kRoom = 64 * 1024;
    qsizetype m_flushAt;
    std::vector<char> m_bytes;
    qsizetype m_used = 0;
};

QByteArray csvField(const QString &text, char separator)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.contains(separator) || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r')) {
        bytes.replace("\"", "\"\"");
        return '"' + bytes + '"';
    }
    return bytes;
}

QByteArray jsonString(const QString &text)
{
    QByteArray out = "\"";
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c.unicode() < 0x20) {
                out += QByteArray("\\u00") + QByteArray::number(c.unicode(), 16).rightJustified(2, '0');
            } else {
                out += QString(c).toUtf8();
            }
        }
    }
    return out + '"';
}

// The carrier of a channel entry a frequency code is: 1 picture carrier,
// 2 centre frequency, 3 and 4 the sound carriers, 0 none.
int carrierOf(const TEvalChannel &e, std::uint16_t code)
{
    if (code == 0) {
        return 0;
    }
    if (e.isDigital()) {
        return code == e.centreFrequency ? 2 : 0;
    }
    return code == e.pictureCarrier ? 1 : code == e.soundCarrier1 ? 3 : code == e.soundCarrier2 ? 4 : 0;
}

// Plans named by files, taken from the run's plan cache of the standard plan
// folder; a plan not there is the one given with --plan, or none (the
// channels stay "-"), said once.
class ExportPlans
{
public:
    // The plan that answers when a file's plan is not in the standard folder.
    std::optional<QVector<QStringList>> fallback;

    const std::optional<QVector<QStringList>> &plan(const QString &name)
    {
        auto it = m_plans.find(name);
        if (it == m_plans.end()) {
            it = m_plans.insert(name, load(name));
        }
        return *it;
    }

private:
    std::optional<QVector<QStringList>> load(const QString &name) const
    {
        if (const std::shared_ptr<const MeasPlan> found = PlanCache::find(name, TGA::StandardPlanFolder())) {
            return found->rows;
        }
        if (!fallback) {
            Cli::err(QStringLiteral("Hinweis: ") + TKE::findChannelPlan(name, TGA::StandardPlanFolder()).failure().text
                     + QStringLiteral(" Die Kanäle bleiben leer; --plan nennt eine Kanaleinteilung."));
        }
        return fallback;
    }
    QHash<QString, std::optional<QVector<QStringList>>> m_plans;
};

void write(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// Values read and rows written per piece: what the export holds at a time,
// whatever the size of the file.
constexpr qsizetype kPieceValues = 1 << 16;
constexpr qsizetype kFlushBytes = 1 << 20;

// A file checked before anything is written: only its header is kept, the
// values are read again, piece by piece, as they are written.
struct Checked
{
    QString path;
    QString storedUnit;
    QString targetUnit;
};

// Every file is checked before anything is written, so a refused file
// leaves no half table behind. Returns the command's exit code so far.
int checkFiles(const Options &o, QVector<Checked> &checked)
{
    checked.reserve(o.files.size());
    int result = Cli::Done;
    for (const QString &path : o.files) {
        MeasFileStream stream;
        if (stream.open(path) != MFFM::ReadResult::Ok) {
            result = Cli::fail(stream.failure(), Cli::CardUse::Read);
            continue;
        }
        int selected = 0;
        const std::optional<QStringList> units = TGA::UnitItems(stream.header(), &selected);
        if (!units) {
            Cli::err(TGA::NotSupportedMessage() + QStringLiteral(" (") + path + QLatin1Char(')'));
            result = Cli::BadInput;
            continue;
        }
        Checked c{path, units->first(), o.unit.isEmpty() ? units->first() : o.unit};
        if (!units->contains(c.targetUnit)) {
            Cli::err(QStringLiteral("Fehler: Die Pegel von ") + path + QStringLiteral(" lassen sich nicht in ")
                     + c.targetUnit + QStringLiteral(" angeben (möglich: ") + units->join(QStringLiteral(", "))
                     + QStringLiteral(")."));
            result = Cli::BadInput;
            continue;
        }
        checked << c;
    }
    return result;
}

// The table's start: "[" for JSON, the byte order mark and the head line for CSV.
void writeHead(const Format &f)
{
    if (f.json) {
        write("[");
        return;
    }
    write("\xEF\xBB\xBF"); // UTF-8 byte order mark
    QByteArray head;
    for (const char *h : {"Datei", "Messpunkt", "Frequenz (MHz)", "Pegel", "Einheit", "Kanal", "Träger"}) {
        if (!head.isEmpty()) {
            head += f.separator;
        }
        head += h;
    }
    write(head + "\r\n");
}

// The rows of the whole export, in the chosen format: the fields that are
// the same for many rows are made once.
class RowWriter
{
public:
    explicit RowWriter(const Format &f)
        : m_format(f), m_out(kFlushBytes), m_none(field(QStringLiteral("-"))),
          m_carriers{m_none, field(EvalSelection::PictureCarrierName()), field(EvalSelection::CentreFrequencyName()),
                     field(EvalSelection::SoundCarrier1Name()), field(EvalSelection::SoundCarrier2Name())},
          m_decimalSign((f.decimalPoint || f.json) ? '.' : ',')
    {
    }

    QByteArray field(const QString &text) const
    {
        return m_format.json ? jsonString(text) : csvField(text, m_format.separator);
    }
    const QByteArray &none() const { return m_none; }
    const QByteArray &carrier(int index) const { return m_carriers[index]; }

    // One value's row; code × 5 is the frequency in hundredths of MHz.
    void add(const QByteArray &file, const QByteArray &name, const QByteArray &unit, const QByteArray &channel,
             const QByteArray &carrier, qint64 mhzHundredths, qint64 levelTenths)
    {
        const char sep = m_format.separator;
        if (m_format.json) {
            m_out.add(m_first ? "\n  {\"datei\": " : ",\n  {\"datei\": ");
            m_out.add(file);
            m_out.add(", \"messpunkt\": ");
            m_out.add(name);
            m_out.add(", \"frequenz_mhz\": ");
            m_out.addFixed(mhzHundredths, 2, m_decimalSign);
            m_out.add(", \"pegel\": ");
            m_out.addFixed(levelTenths, 1, m_decimalSign);
            m_out.add(", \"einheit\": ");
            m_out.add(unit);
            m_out.add(", \"kanal\": ");
            m_out.add(channel);
            m_out.add(", \"traeger\": ");
            m_out.add(carrier);
            m_out.add('}');
        } else {
            m_out.add(file);
            m_out.add(sep);
            m_out.add(name);
            m_out.add(sep);
            m_out.addFixed(mhzHundredths, 2, m_decimalSign);
            m_out.add(sep);
            m_out.addFixed(levelTenths, 1, m_decimalSign);
            m_out.add(sep);
            m_out.add(unit);
            m_out.add(sep);
            m_out.add(channel);
            m_out.add(sep);
            m_out.add(carrier);
            m_out.add("\r\n");
        }
        m_first = false;
        m_out.rowDone();
    }

    // The rest of the buffer out, and the end of a JSON table.
    void finish()
    {
        m_out.flush();
        if (m_format.json) {
            write(m_first ? "]\n" : "\n]\n");
        }
        std::fflush(stdout);
    }

private:
    const Format m_format;
    RowBuffer m_out;
    const QByteArray m_none;
    const QByteArray m_carriers[5];
    const char m_decimalSign;
    bool m_first = true;
};

// The rows of one checked file. Returns the command's exit code for it.
int writeFile(const Checked &c, ExportPlans &plans, RowWriter &rows)
{
    MeasFileStream stream;
    if (stream.open(c.path) != MFFM::ReadResult::Ok) {
        return Cli::fail(stream.failure(), Cli::CardUse::Read);
    }
    const TMeasHeader &h = stream.header();
    if (stream.valueCount() < qint64(h.valueCount())) {
        Cli::err(ESM::FewerValuesText(c.path, stream.valueCount(), h.valueCount()));
    }
    const QString planField = h.text(TMeasHeader::Text::PlanName);
    const std::optional<QVector<QStringList>> *plan = nullptr;
    if (!planField.isEmpty() && !planField.startsWith(QLatin1Char(' '))) {
        plan = &plans.plan(TKE::TrimPlanName(planField, TMeasHeader::WidthPlanName));
    }
    const bool channels = plan && plan->has_value();
    const QByteArray fileField = rows.field(c.path);
    const QByteArray nameField = rows.field(h.shownText(TMeasHeader::Text::Name));
    const QByteArray unitField = rows.field(c.targetUnit);
    // The conversion to the unit asked for, the same for every value.
    const std::int32_t toTarget = LevelUnits::tenths(c.storedUnit, c.targetUnit, 0, 0);

    // The channel of a value is its run of equal channel rows, as the
    // evaluation groups them; a run outside the plan gets the next NONE.
    int runRow = -1;
    int outside = 0;
    TEvalChannel entry;
    bool inEntry = false;
    QByteArray channelField = rows.none();
    QHash<int, QByteArray> planNames;
    QVector<TMeasValue> piece;
    while (stream.remaining() > 0) {
        if (!stream.read(piece, kPieceValues)) {
            return Cli::fail(stream.failure(), Cli::CardUse::Read);
        }
        for (const TMeasValue &v : std::as_const(piece)) {
            if (v.channelRow != runRow) {
                runRow = v.channelRow;
                inEntry = channels && runRow != 0;
                if (inEntry) {
                    const int before = outside;
                    entry = TGA::ChannelEntry(runRow, **plan, &outside);
                    if (outside != before) {
                        channelField = rows.field(entry.name);
                    } else {
                        auto it = planNames.find(runRow);
                        if (it == planNames.end()) {
                            it = planNames.insert(runRow, rows.field(entry.name));
                        }
                        channelField = *it;
                    }
                } else {
                    channelField = rows.none();
                }
            }
            rows.add(fileField, nameField, unitField, channelField, rows.carrier(inEntry ? carrierOf(entry, v.frequency) : 0),
                     qint64(v.frequency) * 5, qint64(v.level) + v.levelOffset + toTarget);
        }
    }
    return Cli::Done;
}

} // namespace

Cli::Parsed<Options> parse(const QStringList &args)
{
    QCommandLineParser p;
    const QCommandLineOption unit("einheit",
                                  "Pegeleinheit: dbµV, dbµV/m, dbmV oder µW/m^2 (Vorgabe: die gespeicherte "
                                  "Einheit jeder Datei).",
                                  "EINHEIT");
    const QCommandLineOption format("format", "csv (Vorgabe) oder json.", "FORMAT", "csv");
    const QCommandLineOption point("dezimalpunkt",
                                   "CSV mit \",\" als Trenner und \".\" als Dezimalzeichen statt \";\" und \",\".");
    const QCommandLineOption planOption("plan",
                                        "Kanaleinteilung für Dateien, deren Kanaleinteilung nicht im Ordner "
                                        "\"Kanaleinteilung\" liegt.",
                                        "PLAN.dat");
    p.addOption(unit);
    p.addOption(planOption);
    p.addOption(format);
    p.addOption(point);
    p.addPositionalArgument(QStringLiteral("DATEI.mwd"), QStringLiteral("Messwertdateien."),
                            QStringLiteral("DATEI.mwd..."));
    if (const auto stop = Cli::parse(p, args,
                                     QStringLiteral("Gibt jeden Messwert als Zeile aus: Datei, Messpunkt, Frequenz in MHz, Pegel in "
                                                    "der gewählten Einheit, Kanal und Träger aus der Kanaleinteilung der Datei "
                                                    "(\"-\" wenn sie fehlt). CSV in UTF-8 mit BOM, wie deutsche "
                                                    "Tabellenkalkulationen es direkt öffnen."))) {
        return *stop;
    }
    Options o;
    if (p.value(format) == QLatin1String("json")) {
        o.format.json = true;
    } else if (p.value(format) != QLatin1String("csv")) {
        return Cli::wrongCall(QStringLiteral("Unbekanntes Format ") + p.value(format) + QStringLiteral(" (csv, json)."));
    }
    if (p.isSet(point)) {
        o.format.decimalPoint = true;
        o.format.separator = ',';
    }
    const QString wanted = p.value(unit);
    if (p.isSet(unit) && wanted != TGA::LevelUnitName(1) && wanted != TGA::LevelUnitName(2)
        && wanted != TGA::LevelUnitName(3) && wanted != TGA::LevelUnitName(4)) {
        return Cli::wrongCall(QStringLiteral("Unbekannte Einheit ") + wanted + QStringLiteral(" (dbµV, dbµV/m, dbmV, µW/m^2)."));
    }
    o.unit = p.isSet(unit) ? wanted : QString();
    o.files = p.positionalArguments();
    if (o.files.isEmpty()) {
        return Cli::wrongCall(QStringLiteral("Es wurde keine Messwertdatei angegeben."));
    }
    if (p.isSet(planOption)) {
        o.plan = p.value(planOption);
    }
    return o;
}

int run(const Options &o)
{
    // A plan given that cannot be read refuses the export, as a bad file does.
    ExportPlans plans;
    if (o.plan) {
        Outcome<GridTextFile::Content> given = TKE::readChannelPlan(Cli::absolute(*o.plan));
        if (!given) {
            return Cli::fail(given.failure(), Cli::CardUse::Read);
        }
        plans.fallback = std::move(given->rows);
    }
    QVector<Checked> checked;
    if (const int result = checkFiles(o, checked); result != Cli::Done) {
        return result;
    }
    writeHead(o.format);
    RowWriter rows(o.format);
    int result = Cli::Done;
    for (const Checked &c : std::as_const(checked)) {
        if (const int one = writeFile(c, plans, rows); one != Cli::Done) {
            result = one;
        }
    }
    rows.finish();
    return result;
}

int run(const QStringList &args)
{
    return Cli::parseAndRun(parse(args), [](const Options &o) { return run(o); });
}

} // namespace CliExport
