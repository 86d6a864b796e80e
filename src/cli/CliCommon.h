#pragma once

#include <QString>
#include <QStringList>

#include "common/Outcome.h"
#include "orders/core/Unit_Laufwerke.h"

#include <optional>
#include <variant>

class QCommandLineParser;
class TextGrid;

// What every command of lvx-mmc-cli shares: exit codes, output, parsing.
namespace Cli {

enum Exit {
    Done = 0,
    Usage = 1,       // wrong call: unknown command or option, missing argument
    BadInput = 2,          // a file that cannot be read, a refused value
    WriteRefused = 3,      // the card or the disk refused a write
    ArchiveUnreachable = 6 // the archive's server refused, did not answer, is unknown or was lost
};

// What every command's help ends with.
QString exitCodesText();

// What exit code 6 means, for the help of the commands that reach the archive.
QString archiveExitText();

// Data goes to stdout, messages to stderr, both UTF-8. A message's control
// characters (but its line breaks) are shown as "\x1b", so that a text
// from a file cannot drive the terminal.
void out(const QString &text);
void err(const QString &text);
// A text from outside (a point name, a file name) as a text output shows
// it: every control character, line breaks and tabs included, written
// visibly ("\x1b", "\n"), so that one record stays one line.
QString shown(const QString &text);

// Where the card stands in a command: read only (listed, stored from) or
// written (an order, deleting, re-dating).
enum class CardUse { Read, Written };
// The exit code of a failure: a card or disk that refused a write is 3 (a
// card gone counts so only where the command writes to it), an archive
// server that cannot be reached 6, anything else the input's (2).
int exitCode(const Failure &failure, CardUse use);
// Says the failure on stderr (what it follows from first; its caption
// first, when it has one) and returns its exit code.
int fail(const Failure &failure, CardUse use);

// Where reading a command's arguments ends before its work: the help asked
// for (exit 0, the help on stdout) or a call refused (its lines on stderr;
// exit 1 for a wrong call, 2 for a refused value).
struct Stop
{
    int exit = Usage;
    QStringList lines; // to stderr, one line each
    QString output;    // to stdout
};
// A wrong call: "Fehler: " + `text`, exit 1.
Stop wrongCall(const QString &text);
// A refused value: "Fehler: " + `text`, exit 2.
Stop refused(const QString &text);
// Says a stop on its streams and returns its exit code.
int say(const Stop &stop);

// A command's options as its `parse` reads them, or where the reading stopped.
template <typename Options>
class Parsed
{
public:
    Parsed(Options options) : m_state(std::move(options)) {}
    Parsed(Stop stop) : m_state(std::move(stop)) {}

    explicit operator bool() const { return std::holds_alternative<Options>(m_state); }
    const Options &operator*() const { return std::get<Options>(m_state); }
    const Options *operator->() const { return &std::get<Options>(m_state); }
    const Stop &stop() const { return std::get<Stop>(m_state); }

private:
    std::variant<Options, Stop> m_state;
};

// Runs a command: its options read by `parse`, then its work on them.
template <typename Options, typename Work>
int parseAndRun(const Parsed<Options> &parsed, Work work)
{
    return parsed ? work(*parsed) : say(parsed.stop());
}

// The parser's help, its usage line naming the program and `command`
// ("Aufruf: lvx-mmc-cli archiv suche [Optionen]").
QString helpText(const QCommandLineParser &parser, const QString &command);
// Parses `args` (the command's name first); handles --help. Returns where
// the command must end now, if it must.
std::optional<Stop> parse(QCommandLineParser &parser, const QStringList &args, const QString &description);

// A channel plan file into `grid`, and a measurement point list file into
// `grid` as the pages show it; the grid stays as it was on failure.
Status readPlan(const QString &path, TextGrid &grid);
Status readPointList(const QString &path, TextGrid &grid);

// An absolute path for a file named on the command line.
QString absolute(const QString &path);

// The one check of a date given on the command line: a real day written
// TT.MM.JJJJ. Says why (exit 2) when it is not.
std::optional<Stop> checkDate(const QString &text);

// A card folder under one drive letter, as the core addresses cards, for the
// life of this object. A folder that is a mount point keeps the type the
// system gives it (a card reader stays "Wechselmedium").
struct CardDrive
{
    explicit CardDrive(const QString &folder);
    CardDrive(const CardDrive &) = delete;
    CardDrive &operator=(const CardDrive &) = delete;
    TLW::Drive drive;

private:
    std::optional<TLW::ScopedDriveTable> m_table;
};

} // namespace Cli
