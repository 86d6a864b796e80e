/*
 * Prints the header fields of each measurement file named on the command line, either as a German
 * "Label: value" block per file or as one indented JSON array of objects. parse reads --json and
 * the file list. run reads only each file's header and turns it into a list of Rows through
 * rowsOf. It then renders those rows by key into a JSON object, or by label through textOf. A file
 * that cannot be read is reported on stderr and skipped, while the other files are still shown.
 */
#include "cli/CliInfo.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "cli/CliCommon.h"
#include "common/GermanFormat.h"
#include "orders/core/MeasCodes.h"
#include "measurement/core/Measurement.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace CliInfo {

namespace {

// Fixed-width header texts end in blanks; shown without them.
QString field(const TMeasHeader &h, TMeasHeader::Text f)
{
    return h.shownText(f);
}

QString mhzText(std::uint16_t code)
{
    // The text form of a frequency code: the MHz value MeasCodes gives, with two decimals in
    // German format; frequencyRow pairs this text with the plain number for JSON.
    return GermanFormat::fixed(MeasCodes::frequencyMHz(code), 2);
}

// The plan a file names; "-" when it names none (a blank first character).
QString planOf(const TMeasHeader &h)
{
    const QString raw = h.text(TMeasHeader::Text::PlanName);
    // A field that is empty or starts with a blank counts as no plan, the same test the export
    // makes before it looks a plan up; otherwise the name is trimmed to the header's plan-name
    // width.
    if (raw.isEmpty() || raw.at(0) == QLatin1Char(' ')) {
        return QStringLiteral("-");
    }
    return TKE::TrimPlanName(raw, TMeasHeader::WidthPlanName);
}

// One header field in both output forms: run writes `value` under `key` for JSON, and `label`
// followed by textOf for the text block.
struct Row
{
    QString key;   // JSON key
    QString label; // German label of the text form
    QJsonValue value;
    QString text = {}; // the text form, when it is not the value's own (numbers with the decimal comma)
};

// A frequency: a JSON number, "48,25" in the text form.
Row frequencyRow(const char *key, const char *label, std::uint16_t code)
{
    return {QLatin1String(key), QString::fromUtf8(label), MeasCodes::frequencyMHz(code), mhzText(code)};
}

QList<Row> rowsOf(const QString &path, const TMeasHeader &h, qsizetype recordsPresent)
{
    using T = TMeasHeader::Text;
    // The text block shows the fields in this order. "anzahl_werte" is the count the header
    // states, "werte_vorhanden" the records found in the file, so for a short file the two differ.
    return {
        {"datei", "Datei", path},
        {"messpunkt", "Messpunkt", field(h, T::Name)},
        {"strasse", "Straße", field(h, T::Street)},
        {"hausnummer", "Hausnummer", field(h, T::HouseNo)},
        {"wohnung", "Wohnung", field(h, T::FlatNo)},
        {"plz", "PLZ", field(h, T::PostCode)},
        {"ort", "Ort", field(h, T::Town)},
        {"bemerkung", "Bemerkung", field(h, T::Remarks)},
        {"vorname", "Vorname", field(h, T::FirstName)},
        {"nachname", "Nachname", field(h, T::LastName)},
        {"datum", "Datum", field(h, T::Date)},
        {"kanaleinteilung", "Kanaleinteilung", planOf(h)},
        {"geraet", "Gerät", MeasCodes::deviceName(h.deviceCode())},
        {"frequenzeinheit", "Frequenzeinheit", MeasCodes::unitName(h.frequencyUnit())},
        {"pegeleinheit_gespeichert", "Pegeleinheit gespeichert", MeasCodes::unitName(h.storedLevelUnit())},
        {"pegeleinheit_bestellt", "Pegeleinheit bestellt", MeasCodes::unitName(h.orderedLevelUnit())},
        {"messart", "Messart", int(h.mode())},
        frequencyRow("erste_frequenz_mhz", "Erste Frequenz (MHz)", h.firstFrequency()),
        frequencyRow("letzte_frequenz_mhz", "Letzte Frequenz (MHz)", h.lastFrequency()),
        frequencyRow("raster_mhz", "Raster (MHz)", h.raster()),
        {"anzahl_werte", "Anzahl Werte", qint64(h.valueCount())},
        {"werte_vorhanden", "Werte vorhanden", qint64(recordsPresent)},
        {"gemessen", "Gemessen", h.isMeasured()},
    };
}

QString textOf(const Row &r)
{
    // Frequencies bring their own text, so in the text form the decimal comma wins over the JSON
    // number.
    if (!r.text.isEmpty()) {
        return r.text;
    }
    const QJsonValue &v = r.value;
    if (v.isBool()) {
        return v.toBool() ? QStringLiteral("ja") : QStringLiteral("nein");
    }
    // The numbers left here (mode and counts) are whole, so they are printed as integers;
    // frequencies never reach this line because their text is always set.
    if (v.isDouble()) {
        return QString::number(v.toInteger());
    }
    // Texts of the file: a point name holding control characters must not
    // drive the terminal nor split its line.
    return Cli::shown(v.toString());
}

} // namespace

Cli::Parsed<Options> parse(const QStringList &args)
{
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Ausgabe als JSON."));
    parser.addOption(json);
    parser.addPositionalArgument(QStringLiteral("DATEI.mwd"), QStringLiteral("Messwertdateien."),
                                 QStringLiteral("DATEI.mwd..."));
    // Cli::parse handles --help and wrong options before anything else is read; a call without
    // files is a wrong call (exit 1).
    if (const auto stop = Cli::parse(parser, args,
                                     QStringLiteral("Zeigt die Kopfdaten von Messwertdateien, ein Block je Datei."))) {
        return *stop;
    }
    Options o;
    o.json = parser.isSet(json);
    o.files = parser.positionalArguments();
    if (o.files.isEmpty()) {
        return Cli::wrongCall(QStringLiteral("Es wurde keine Messwertdatei angegeben."));
    }
    return o;
}

int run(const Options &o)
{
    // Keeps the exit code of the last file that failed, so one unreadable file among good ones
    // still makes the command end with a failure code.
    int result = Cli::Done;
    QJsonArray all;
    bool first = true;
    for (const QString &path : o.files) {
        // Only the header is asked for; recordsInFile is passed on as the count of values present.
        const Outcome<Measurement> read = MeasReader::read(path, MeasReader::Scope::Header);
        if (!read) {
            result = Cli::fail(read.failure(), Cli::CardUse::Read);
            continue;
        }
        const QList<Row> rows = rowsOf(path, read->header, read->recordsInFile);
        // In JSON, every file goes into one array that is written once after the loop, so the
        // output stays a single document even when some files fail.
        if (o.json) {
            QJsonObject fields;
            for (const Row &r : rows) {
                fields.insert(r.key, r.value);
            }
            all.append(fields);
            continue;
        }
        // Blocks after the first are separated by an empty line.
        QString block = first ? QString() : QStringLiteral("\n");
        first = false;
        for (const Row &r : rows) {
            block += r.label + QStringLiteral(": ") + textOf(r) + QLatin1Char('\n');
        }
        Cli::out(block);
    }
    if (o.json) {
        Cli::out(QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Indented)));
    }
    return result;
}

int run(const QStringList &args)
{
    return Cli::parseAndRun(parse(args), [](const Options &o) { return run(o); });
}

} // namespace CliInfo
