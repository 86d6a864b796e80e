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

struct Format
{
    bool json = false;
    char separator = ';';
    bool decimalPoint = false;
};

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

} // namespace

int run(const QStringList &args)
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
    int exit = Cli::Done;
    if (!Cli::parse(p, args,
                    QStringLiteral("Gibt jeden Messwert als Zeile aus: Datei, Messpunkt, Frequenz in MHz, Pegel in "
                                   "der gewählten Einheit, Kanal und Träger aus der Kanaleinteilung der Datei "
                                   "(\"-\" wenn sie fehlt). CSV in UTF-8 mit BOM, wie deutsche "
                                   "Tabellenkalkulationen es direkt öffnen."),
                    exit)) {
        return exit;
    }
    Format f;
    if (p.value(format) == QLatin1String("json")) {
        f.json = true;
    } else if (p.value(format) != QLatin1String("csv")) {
        Cli::err(QStringLiteral("Fehler: Unbekanntes Format ") + p.value(format) + QStringLiteral(" (csv, json)."));
        return Cli::Usage;
    }
    if (p.isSet(point)) {
        f.decimalPoint = true;
        f.separator = ',';
    }
    const QString wanted = p.value(unit);
    if (p.isSet(unit) && wanted != TGA::LevelUnitName(1) && wanted != TGA::LevelUnitName(2)
        && wanted != TGA::LevelUnitName(3) && wanted != TGA::LevelUnitName(4)) {
        Cli::err(QStringLiteral("Fehler: Unbekannte Einheit ") + wanted
                 + QStringLiteral(" (dbµV, dbµV/m, dbmV, µW/m^2)."));
        return Cli::Usage;
    }
    const QStringList files = p.positionalArguments();
    if (files.isEmpty()) {
        Cli::err(QStringLiteral("Fehler: Es wurde keine Messwertdatei angegeben."));
        return Cli::Usage;
    }

    // A plan given that cannot be read refuses the export, as a bad file does.
    ExportPlans plans;
    if (p.isSet(planOption)) {
        Outcome<GridTextFile::Content> given = TKE::readChannelPlan(Cli::absolute(p.value(planOption)));
        if (!given) {
            return Cli::fail(given.failure(), Cli::CardUse::Read);
        }
        plans.fallback = std::move(given->rows);
    }

    // Every file is checked before anything is written, so a refused file
    // leaves no half table behind. Only the headers are kept: the values are
    // read again, piece by piece, as they are written.
    struct Checked
    {
        QString path;
        QString storedUnit;
        QString targetUnit;
    };
    QVector<Checked> checked;
    checked.reserve(files.size());
    int result = Cli::Done;
    for (const QString &path : files) {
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
        Checked c{path, units->first(), p.isSet(unit) ? wanted : units->first()};
        if (!units->contains(c.targetUnit)) {
            Cli::err(QStringLiteral("Fehler: Die Pegel von ") + path + QStringLiteral(" lassen sich nicht in ")
                     + c.targetUnit + QStringLiteral(" angeben (möglich: ") + units->join(QStringLiteral(", "))
                     + QStringLiteral(")."));
            result = Cli::BadInput;
            continue;
        }
        checked << c;
    }
    if (result != Cli::Done) {
        return result;
    }

    const char sep = f.separator;
    if (f.json) {
        write("[");
    } else {
        write("\xEF\xBB\xBF"); // UTF-8 byte order mark
        QByteArray head;
        for (const char *h : {"Datei", "Messpunkt", "Frequenz (MHz)", "Pegel", "Einheit", "Kanal", "Träger"}) {
            if (!head.isEmpty()) {
                head += sep;
            }
            head += h;
        }
        write(head + "\r\n");
    }
    const auto field = [&](const QString &text) { return f.json ? jsonString(text) : csvField(text, sep); };
    const QByteArray none = field(QStringLiteral("-"));
    const QByteArray carrierFields[5] = {none, field(EvalSelection::PictureCarrierName()),
                                         field(EvalSelection::CentreFrequencyName()),
                                         field(EvalSelection::SoundCarrier1Name()),
                                         field(EvalSelection::SoundCarrier2Name())};
    bool firstRow = true;
    const char decimalSign = (f.decimalPoint || f.json) ? '.' : ',';
    RowBuffer out(kFlushBytes);
    QVector<TMeasValue> piece;
    for (const Checked &c : std::as_const(checked)) {
        MeasFileStream stream;
        if (stream.open(c.path) != MFFM::ReadResult::Ok) {
            result = Cli::fail(stream.failure(), Cli::CardUse::Read);
            continue;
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
        const QByteArray fileField = field(c.path);
        const QByteArray nameField = field(h.shownText(TMeasHeader::Text::Name));
        const QByteArray unitField = field(c.targetUnit);
        // The conversion to the unit asked for, the same for every value.
        const std::int32_t toTarget = LevelUnits::tenths(c.storedUnit, c.targetUnit, 0, 0);

        // The channel of a value is its run of equal channel rows, as the
        // evaluation groups them; a run outside the plan gets the next NONE.
        int runRow = -1;
        int outside = 0;
        TEvalChannel entry;
        bool inEntry = false;
        QByteArray channelField = none;
        QHash<int, QByteArray> planNames;
        while (stream.remaining() > 0) {
            if (!stream.read(piece, kPieceValues)) {
                result = Cli::fail(stream.failure(), Cli::CardUse::Read);
                break;
            }
            for (const TMeasValue &v : std::as_const(piece)) {
                if (v.channelRow != runRow) {
                    runRow = v.channelRow;
                    inEntry = channels && runRow != 0;
                    if (inEntry) {
                        const int before = outside;
                        entry = TGA::ChannelEntry(runRow, **plan, &outside);
                        if (outside != before) {
                            channelField = field(entry.name);
                        } else {
                            auto it = planNames.find(runRow);
                            if (it == planNames.end()) {
                                it = planNames.insert(runRow, field(entry.name));
                            }
                            channelField = *it;
                        }
                    } else {
                        channelField = none;
                    }
                }
                const QByteArray &carrier = carrierFields[inEntry ? carrierOf(entry, v.frequency) : 0];
                // Code × 5 is the frequency in hundredths of MHz.
                const qint64 mhzHundredths = qint64(v.frequency) * 5;
                const qint64 levelTenths = qint64(v.level) + v.levelOffset + toTarget;
                if (f.json) {
                    out.add(firstRow ? "\n  {\"datei\": " : ",\n  {\"datei\": ");
                    out.add(fileField);
                    out.add(", \"messpunkt\": ");
                    out.add(nameField);
                    out.add(", \"frequenz_mhz\": ");
                    out.addFixed(mhzHundredths, 2, decimalSign);
                    out.add(", \"pegel\": ");
                    out.addFixed(levelTenths, 1, decimalSign);
                    out.add(", \"einheit\": ");
                    out.add(unitField);
                    out.add(", \"kanal\": ");
                    out.add(channelField);
                    out.add(", \"traeger\": ");
                    out.add(carrier);
                    out.add('}');
                } else {
                    out.add(fileField);
                    out.add(sep);
                    out.add(nameField);
                    out.add(sep);
                    out.addFixed(mhzHundredths, 2, decimalSign);
                    out.add(sep);
                    out.addFixed(levelTenths, 1, decimalSign);
                    out.add(sep);
                    out.add(unitField);
                    out.add(sep);
                    out.add(channelField);
                    out.add(sep);
                    out.add(carrier);
                    out.add("\r\n");
                }
                firstRow = false;
                out.rowDone();
            }
        }
    }
    out.flush();
    if (f.json) {
        write(firstRow ? "]\n" : "\n]\n");
    }
    std::fflush(stdout);
    return result;
}

} // namespace CliExport
