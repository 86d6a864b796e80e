/*
 * Holds the pieces every command shares. It provides the help texts for the exit codes and maps a
 * Failure to an exit code while printing it together with its causes. It escapes the characters a
 * terminal would act on and writes to stdout and stderr. parse wraps QCommandLineParser with
 * --help and the call-error handling. It also reads channel plans and point lists into a TextGrid,
 * checks dates, and builds the CardDrive that describes a card folder as a drive.
 */
#include "cli/CliCommon.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/GermanFormat.h"
#include "common/GridTextFile.h"
#include "common/TextGrid.h"
#include "points/core/Unit_Messpunktverwaltung.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace Cli {

QString exitCodesText()
{
    return QStringLiteral("Rückgabewerte:\n"
                          "  0  erledigt\n"
                          "  1  falscher Aufruf (unbekannter Befehl oder Option, fehlende oder widersprüchliche "
                          "Angaben)\n"
                          "  2  fehlerhafte Eingabe (eine Datei fehlt, lässt sich nicht lesen oder ist keine Datei "
                          "ihrer Art; ein abgelehnter Wert; eine Karte, die sich nicht lesen lässt; eine Datei, die "
                          "ohne --ueberschreiben nicht ersetzt wurde)\n"
                          "  3  Schreiben auf Karte oder Platte abgelehnt (Ziel nicht anlegbar, voll, "
                          "schreibgeschützt, Karte beim Schreiben entfernt)");
}

QString archiveExitText()
{
    return QStringLiteral("  6  das Messarchiv ist nicht erreichbar (der Server lehnt die Verbindung ab, antwortet "
                          "nicht, sein Name ist unbekannt, oder die Verbindung brach ab)");
}

// NoCard depends on use: with Written it gives WriteRefused (3), with Read it gives BadInput (2).
// Unreachable gives 6; every kind listed without its own return ends as BadInput.
int exitCode(const Failure &failure, CardUse use)
{
    switch (failure.kind) {
    case Failure::Kind::NotWritable:
    case Failure::Kind::NoSpace:
        return WriteRefused;
    case Failure::Kind::Unreachable:
        return ArchiveUnreachable;
    case Failure::Kind::NoCard:
        return use == CardUse::Written ? WriteRefused : BadInput;
    case Failure::Kind::Missing:
    case Failure::Kind::Unreadable:
    case Failure::Kind::Malformed:
    case Failure::Kind::Exists:
    case Failure::Kind::Refused:
    case Failure::Kind::Cancelled:
        break;
    }
    return BadInput;
}

int fail(const Failure &failure, CardUse use)
{
    // What it follows from is told first, as the windows show it.
    if (failure.cause) {
        // Causes are printed first, the deepest one first; their exit codes are dropped, so only
        // the outermost failure's kind decides the result.
        fail(*failure.cause, use);
    }
    QString line = failure.caption.isEmpty() ? failure.text : failure.caption + QStringLiteral(": ") + failure.text;
    // Some readers' messages leave the file to the dialog it came from; a
    // script needs its name.
    const bool aFileRead = failure.kind == Failure::Kind::Missing || failure.kind == Failure::Kind::Unreadable
                           || failure.kind == Failure::Kind::Malformed;
    // For example, a Missing failure with text "Datei fehlt" and path "/a/b.mwd" prints "Datei
    // fehlt (/a/b.mwd)". A text that already contains the path is left as it is.
    if (aFileRead && !failure.path.isEmpty() && !failure.text.contains(failure.path)) {
        line += QStringLiteral(" (") + failure.path + QLatin1Char(')');
    }
    err(line);
    return exitCode(failure, use);
}

namespace {

// A character a terminal acts on instead of showing it: the C0 and C1
// controls, DEL, and the marks that turn the direction of the text.
bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069)
           || c == 0x2028 || c == 0x2029;
}

QString visible(const QString &text, bool keepLineBreaks)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (keepLineBreaks && (c == U'\n' || c == U'\t')) {
            out += QChar(c);
        } else if (c == U'\n') {
            out += QStringLiteral("\\n");
        } else if (c == U'\r') {
            out += QStringLiteral("\\r");
        } else if (c == U'\t') {
            out += QStringLiteral("\\t");
        } else if (isControl(c)) {
            out += c < 0x100 ? QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'))
                             : QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
        } else {
            out += QString::fromUcs4(&c, 1);
        }
    }
    return out;
}

} // namespace

// Keeps a value on one line: a tab or line feed inside it becomes "\t" or "\n", so tab-separated
// output stays in its columns.
QString shown(const QString &text)
{
    return visible(text, false);
}

void out(const QString &text)
{
    // Writes UTF-8 with no escaping and no added newline; callers pass field values through shown
    // themselves.
    std::fputs(text.toUtf8().constData(), stdout);
}

void err(const QString &text)
{
    // Escapes controls but keeps line breaks and tabs, then adds the newline.
    std::fprintf(stderr, "%s\n", visible(text, true).toUtf8().constData());
}

QString helpText(const QCommandLineParser &parser, const QString &command)
{
    // The parser's usage line names the program as it was started
    // ("./lvx-mmc-cli") and leaves out the command; a call copied from it
    // must work as it stands.
    QString text = parser.helpText();
    // Only the first occurrence of the started name in the first help line is replaced. For
    // example, "./lvx-mmc-cli" becomes "lvx-mmc-cli karte liste" for that command.
    const QString started = QCoreApplication::arguments().value(0);
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    const qsizetype at = started.isEmpty() ? -1 : text.left(lineEnd).indexOf(started);
    if (at >= 0) {
        text.replace(at, started.size(), QStringLiteral("lvx-mmc-cli ") + command);
    }
    return text;
}

Stop wrongCall(const QString &text)
{
    return Stop{Usage, {QStringLiteral("Fehler: ") + text}, QString()};
}

Stop refused(const QString &text)
{
    return Stop{BadInput, {QStringLiteral("Fehler: ") + text}, QString()};
}

int say(const Stop &stop)
{
    if (!stop.output.isEmpty()) {
        out(stop.output);
    }
    for (const QString &line : stop.lines) {
        err(line);
    }
    return stop.exit;
}

std::optional<Stop> parse(QCommandLineParser &parser, const QStringList &args, const QString &description)
{
    parser.setApplicationDescription(description + QStringLiteral("\n\n") + exitCodesText());
    // A single-dash word such as "-help" is read as a long option rather than as a row of
    // one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Zeigt diese Hilfe."));
    parser.addOption(help);
    // A parse error is a call error (1); the hint names args[0], which callers set to the command
    // words.
    if (!parser.parse(args)) {
        return Stop{Usage,
                    {QStringLiteral("Fehler: ") + parser.errorText(),
                     QStringLiteral("Hilfe: lvx-mmc-cli ") + args.value(0) + QStringLiteral(" --help")},
                    QString()};
    }
    if (parser.isSet(help)) {
        // Help goes to stdout with exit code 0.
        return Stop{Done, {}, helpText(parser, args.value(0))};
    }
    return std::nullopt;
}

Status readPlan(const QString &path, TextGrid &grid)
{
    // On failure the grid is left untouched; it is filled only from a plan that was read.
    Outcome<GridTextFile::Content> plan = TKE::readChannelPlan(path);
    if (!plan) {
        return plan.failure();
    }
    GridTextFile::fill(std::move(*plan), grid);
    return success();
}

Status readPointList(const QString &path, TextGrid &grid)
{
    Outcome<GridTextFile::Content> list = TMV::readPointList(path);
    if (!list) {
        return list.failure();
    }
    TMV::fillList(std::move(*list), grid);
    return success();
}

QString absolute(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

std::optional<Stop> checkDate(const QString &text)
{
    const QDate date = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    // The round trip rejects any text that parses but that GermanFormat::shortDate would not write
    // back identically; such a date is refused with exit code 2.
    if (date.isValid() && GermanFormat::shortDate(date) == text) {
        return std::nullopt;
    }
    return refused(text + QStringLiteral(" ist kein Datum der Form TT.MM.JJJJ."));
}

CardDrive::CardDrive(const QString &folder)
{
    // The canonical path resolves links, so the folder matches the drive root it really lies on.
    const QString root = QDir::cleanPath(QFileInfo(folder).canonicalFilePath()) + QLatin1Char('/');
    // The default entry has the letter 'K', the folder's root, no label and a fixed type; a listed
    // drive with the same root supplies the label and type instead.
    drive = {QLatin1Char('K'), root, QString(), TLW::TypeFixed};
    for (const TLW::Drive &d : TLW::Drives()) {
        if (QDir::cleanPath(d.root) + QLatin1Char('/') == root) {
            drive.label = d.label;
            drive.type = d.type;
            break;
        }
    }
    // m_table receives a table holding only this one drive.
    m_table.emplace(QVector<TLW::Drive>{drive});
}

} // namespace Cli
