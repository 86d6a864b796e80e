// A measurement file handed to the command line: "info" as text and JSON,
// "export" as CSV (both decimal signs), as JSON and in another unit. What a
// command writes must be what it promises: a refused file writes no data and
// says why on stderr; a header block per file; one CSV record or JSON object
// per value, readable back by a CSV and a JSON reader.
#include "FuzzSupport.h"

#include "cli/CliCommon.h"
#include "cli/CliExport.h"
#include "cli/CliInfo.h"
#include "orders/core/Unit_MakeFileForMMC.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

struct Run
{
    int exit = 0;
    QByteArray out;
    QByteArray err;
};

// Runs a command with stdout and stderr going into memory. Only the
// command's own writes are caught: the sanitizers and the fuzzer write to
// the file descriptor, not through these streams.
Run run(int (*command)(const QStringList &), const QStringList &args)
{
    char *outBuffer = nullptr, *errBuffer = nullptr;
    std::size_t outSize = 0, errSize = 0;
    FILE *out = open_memstream(&outBuffer, &outSize);
    FILE *err = open_memstream(&errBuffer, &errSize);
    FUZZ_CHECK(out && err);
    FILE *const savedOut = stdout;
    FILE *const savedErr = stderr;
    stdout = out;
    stderr = err;
    Run r;
    r.exit = command(args);
    stdout = savedOut;
    stderr = savedErr;
    std::fclose(out);
    std::fclose(err);
    r.out = QByteArray(outBuffer, qsizetype(outSize));
    r.err = QByteArray(errBuffer, qsizetype(errSize));
    std::free(outBuffer);
    std::free(errBuffer);
    // The command line asks nobody: every word goes to stdout or stderr.
    FUZZ_CHECK(SilentPrompter::installed().shown == 0);
    return r;
}

// The records of CSV text (quoted fields may hold separators and line
// breaks), each as its fields; nothing when the quoting is broken.
std::optional<QList<QList<QByteArray>>> csvRecords(const QByteArray &text, char sep)
{
    QList<QList<QByteArray>> records;
    QList<QByteArray> fields;
    QByteArray field;
    bool quoted = false;
    bool wasQuoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"' && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == sep) {
            fields << field;
            field.clear();
            wasQuoted = false;
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            fields << field;
            records << fields;
            fields.clear();
            field.clear();
            wasQuoted = false;
            ++i;
        } else if (c == '"' || c == '\r' || c == '\n') {
            return std::nullopt;
        } else {
            field += c;
        }
    }
    if (quoted || !field.isEmpty() || !fields.isEmpty()) {
        return std::nullopt; // the last record has no line end
    }
    return records;
}

void checkRefused(const Run &r)
{
    FUZZ_CHECK(r.exit == Cli::BadInput);
    FUZZ_CHECK(r.out.isEmpty() && !r.err.isEmpty());
}

void checkInfo(const QString &path, bool headerOk)
{
    const Run text = run(CliInfo::run, {QStringLiteral("info"), path});
    const Run json = run(CliInfo::run, {QStringLiteral("info"), QStringLiteral("--json"), path});
    if (!headerOk) {
        checkRefused(text);
        FUZZ_CHECK(json.exit == Cli::BadInput && !json.err.isEmpty());
        return;
    }
    FUZZ_CHECK(text.exit == Cli::Done && json.exit == Cli::Done && text.err.isEmpty());
    FUZZ_CHECK(text.out.startsWith(QByteArray("Datei: ") + path.toUtf8() + '\n'));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.out, &error);
    FUZZ_CHECK(error.error == QJsonParseError::NoError && doc.isArray() && doc.array().size() == 1);
    const QJsonObject o = doc.array().at(0).toObject();
    FUZZ_CHECK(o.value(QStringLiteral("datei")).toString() == path);
    FUZZ_CHECK(o.value(QStringLiteral("werte_vorhanden")).toInteger() == MFFM::CountMeasValues(path));
}

void checkExport(const QString &path, const std::optional<TMeasFile> &file)
{
    for (const bool point : {false, true}) {
        QStringList args{QStringLiteral("export"), path};
        if (point) {
            args << QStringLiteral("--dezimalpunkt");
        }
        const Run csv = run(CliExport::run, args);
        if (!file) {
            checkRefused(csv);
            continue;
        }
        FUZZ_CHECK(csv.exit == Cli::Done && csv.out.startsWith("\xEF\xBB\xBF"));
        const std::optional<QList<QList<QByteArray>>> records = csvRecords(csv.out.mid(3), point ? ',' : ';');
        FUZZ_CHECK(records && records->size() == 1 + file->values.size());
        for (const QList<QByteArray> &record : *records) {
            FUZZ_CHECK(record.size() == 7);
        }
    }
    const Run json = run(CliExport::run, {QStringLiteral("export"), QStringLiteral("--format"),
                                          QStringLiteral("json"), path});
    if (!file) {
        checkRefused(json);
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.out, &error);
    FUZZ_CHECK(json.exit == Cli::Done && error.error == QJsonParseError::NoError && doc.isArray());
    const QJsonArray rows = doc.array();
    FUZZ_CHECK(rows.size() == file->values.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject o = rows.at(i).toObject();
        FUZZ_CHECK(std::abs(o.value(QStringLiteral("frequenz_mhz")).toDouble() * 20 - file->values[i].frequency) < 1e-6);
        FUZZ_CHECK(o.value(QStringLiteral("pegel")).isDouble());
    }
    // Another unit: either every level in it, or refused with a reason.
    const Run dbmv = run(CliExport::run, {QStringLiteral("export"), QStringLiteral("--einheit"),
                                          QStringLiteral("dbmV"), path});
    FUZZ_CHECK(dbmv.exit == Cli::Done ? dbmv.out.size() > 3 : (dbmv.out.isEmpty() && !dbmv.err.isEmpty()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static FuzzProgramFolder folder;
    SilentPrompter::installed();
    const QString path = folder.write(QStringLiteral("Messdaten/skmw0001.mwd"), data, size);

    // What to expect, read without a word.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<TMeasHeader> header = TMeasHeader::fromBytes(bytes.left(TMeasHeader::Size));
    // A measurement file holds its header and at least one value record, as
    // every reader of the program takes it.
    const bool oneRecord = size >= std::size_t(TMeasHeader::Size + TMeasValue::Size);
    checkInfo(path, header && header->version() == TMeasHeader::kVersion && oneRecord);

    TMeasFile file;
    const bool readable = MFFM::ReadWholeMeasFile(path, file) == MFFM::ReadResult::Ok;
    const bool unitKnown = readable && file.header.storedLevelUnit() >= 1 && file.header.storedLevelUnit() <= 4;
    checkExport(path, unitKnown ? std::optional<TMeasFile>(file) : std::nullopt);
    return 0;
}
