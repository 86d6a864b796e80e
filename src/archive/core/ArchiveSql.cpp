/*
 * Turns errors from the Qt SQL drivers for SQLite and PostgreSQL into the archive's Failure
 * values: each Problem gets a German first sentence, optionally followed by the database's own
 * words in parentheses. Classification reads SQLite's numeric result code or PostgreSQL's SQLSTATE
 * text first. Where these decide nothing, it looks for English and German phrases in the
 * lower-cased message. problemOf(Failure) recovers the Problem later by matching the text against
 * the same first sentences, so firstSentence and failure must stay in step. Driver warnings are
 * kept off stderr by a process-wide Qt message handler installed once, and server notices by a
 * no-op libpq notice processor set on each PostgreSQL connection.
 */
#include "archive/core/ArchiveSql.h"

#include <libpq-fe.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QStorageInfo>
#include <QStringList>

#include <cstdio>
#include <mutex>

namespace ArchiveSql {

namespace {

// SQLite's primary result codes (an extended code keeps its primary one in
// the low byte).
constexpr int kSqliteIoErr = 10;
// Only the primary codes are listed: sqliteCode masks any extended code down to its low byte
// before it is compared with these.
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteFull = 13;
constexpr int kSqliteNotADb = 26;
// A volume with less room than this that reports an I/O error is full: SQLite
// says "disk I/O error" when a write into its journal's memory map finds no
// room.
constexpr qint64 kNearlyFullBytes = 1024 * 1024;
// The database's words are cut after so many characters: a message box is no
// log file.
constexpr qsizetype kMaxDetail = 400;

// Wraps the text in German low-high quotation marks; firstSentence uses it for the unresolvable
// host name.
QString quoted(const QString &text)
{
    return QStringLiteral("„") + text + QStringLiteral("“");
}

// The first sentence of each problem.
QString firstSentence(Problem problem, const QString &where, const QString &host, int version)
{
    // Only NameUnknown uses host, and only Newer and OlderReadOnly use version. Every other
    // sentence depends on where alone, which lets problemOf(Failure) rebuild it with an empty host
    // and version 0.
    switch (problem) {
    case Problem::PasswordNeeded:
        return QStringLiteral("Der Server des Messarchivs ") + where + QStringLiteral(" verlangt ein Passwort.");
    case Problem::PasswordWrong:
        return QStringLiteral("Der Server des Messarchivs ") + where + QStringLiteral(" hat das Passwort abgelehnt.");
    case Problem::Refused:
        return QStringLiteral("Das Messarchiv ") + where
               + QStringLiteral(" ist nicht erreichbar: Der Server nimmt keine Verbindung an.");
    case Problem::NoAnswer:
        return QStringLiteral("Das Messarchiv ") + where + QStringLiteral(" ist nicht erreichbar: Der Server antwortet nicht.");
    case Problem::NameUnknown:
        return QStringLiteral("Das Messarchiv ") + where + QStringLiteral(" ist nicht erreichbar: Der Servername ")
               + quoted(host) + QStringLiteral(" ist unbekannt.");
    case Problem::Lost:
        return QStringLiteral("Die Verbindung zum Messarchiv ") + where + QStringLiteral(" ist abgebrochen.");
    case Problem::DiskFull:
        return QStringLiteral("Das Messarchiv ") + where
               + QStringLiteral(" kann nichts mehr aufnehmen: Der Datenträger ist voll.");
    case Problem::ReadOnly:
        return QStringLiteral("Das Messarchiv ") + where
               + QStringLiteral(" ist schreibgeschützt: Es kann durchsucht, aber nicht ergänzt werden.");
    case Problem::Damaged:
        // Goes through damagedText so that this sentence matches the one callers build directly
        // for a damaged archive.
        return damagedText(where);
    case Problem::Newer:
        return QStringLiteral("Das Messarchiv ") + where
               + QStringLiteral(" wurde von einer neueren Programmversion angelegt (Version ") + QString::number(version)
               + QStringLiteral(") und kann mit diesem Programm nicht benutzt werden.");
    case Problem::OlderReadOnly:
        return QStringLiteral("Das Messarchiv ") + where + QStringLiteral(" hat eine ältere Form (Version ")
               + QString::number(version)
               + QStringLiteral(") und müsste erneuert werden, ist aber schreibgeschützt.");
    case Problem::Other:
        break;
    }
    // Problem::Other, and any value the switch does not list, gets this generic sentence.
    return QStringLiteral("Das Messarchiv ") + where + QStringLiteral(" konnte nicht bearbeitet werden.");
}

// Maps each Problem to the Failure::Kind the caller acts on. Password problems and a newer archive
// count as Refused; ReadOnly, OlderReadOnly and Other all fall through to NotWritable.
Failure::Kind kindOf(Problem problem)
{
    switch (problem) {
    case Problem::PasswordNeeded:
    case Problem::PasswordWrong:
    case Problem::Newer:
        return Failure::Kind::Refused;
    case Problem::Refused:
    case Problem::NoAnswer:
    case Problem::NameUnknown:
    case Problem::Lost:
        return Failure::Kind::Unreachable;
    case Problem::DiskFull:
        return Failure::Kind::NoSpace;
    case Problem::Damaged:
        return Failure::Kind::Malformed;
    case Problem::ReadOnly:
    case Problem::OlderReadOnly:
    case Problem::Other:
        break;
    }
    return Failure::Kind::NotWritable;
}

// The driver's words, lower case, to look for what they mean. libpq speaks
// the user's language; the server its own; both are looked for in English
// and German.
bool says(const QString &lower, std::initializer_list<const char *> phrases)
{
    // Plain substring search: the caller passes text that is already lower case, so every phrase
    // must be written in lower case too. Phrases are read as UTF-8 so that German umlauts such as
    // "fährt" match.
    for (const char *phrase : phrases) {
        if (lower.contains(QString::fromUtf8(phrase))) {
            return true;
        }
    }
    return false;
}

// Shared by notConnected and lostConnection, so a connect failure and a statement failure
// recognise a broken connection by the same phrases.
bool saysLost(const QString &lower)
{
    return says(lower, {"server closed the connection unexpectedly", "server beendete die verbindung unerwartet",
                        "terminating connection", "verbindung wird abgebrochen", "no connection to the server",
                        "keine verbindung mit dem server", "connection to server was lost",
                        "verbindung zum server wurde verloren", "could not receive data from server",
                        "konnte keine daten vom server empfangen", "could not send data to server",
                        "konnte keine daten an den server senden", "the database system is shutting down",
                        "das datenbanksystem fährt herunter", "connection reset", "broken pipe"});
}

// nativeErrorCode is a string. When it parses as a number, the low byte is kept: extended code
// 1290 (5 × 256 + 10) gives 10, the I/O error. Text that is not a number, including an empty code,
// gives -1, which matches none of the constants.
int sqliteCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xff : -1;
}

// Only a SQLite file has a local volume to check; it is the volume of the file's folder. An
// invalid volume or a negative byte count means "unknown" and is not counted as full. Example: 512
// KiB free is below the 1 MiB limit and counts as full.
bool nearlyFull(const ArchiveLocation &where)
{
    if (!where.isSqlite()) {
        return false;
    }
    const QStorageInfo volume(QFileInfo(where.file).absolutePath());
    return volume.isValid() && volume.bytesAvailable() >= 0 && volume.bytesAvailable() < kNearlyFullBytes;
}

// The handler that was installed before dropDriverMessages; messages that are not dropped are
// handed on to it.
QtMessageHandler g_previous = nullptr;

void dropDriverMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    static const char *const driverPrefixes[] = {
        "QPSQL", "QSQLite", "QSqlDatabase", "QSqlQuery", "QSqlDriver", "QSqlResult",
        "Unable to free statement", "Unable to subscribe", "Unable to unsubscribe",
    };
    // A fatal message is always passed on, even when it starts with a driver prefix; any other
    // message with such a prefix is dropped silently.
    if (type != QtFatalMsg) {
        for (const char *prefix : driverPrefixes) {
            if (message.startsWith(QLatin1String(prefix))) {
                return;
            }
        }
    }
    if (g_previous) {
        g_previous(type, context, message);
        return;
    }
    // With no earlier handler, the message is formatted with Qt's message pattern and printed to
    // stderr.
    std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

} // namespace

// The Failure's path is the described location, and its text begins with firstSentence.
// problemOf(Failure) depends on both. Blank detail, or detail that is only whitespace, adds no
// parentheses.
Failure failure(Problem problem, const ArchiveLocation &where, const QString &detail, int version)
{
    const QString described = where.describe();
    QString text = firstSentence(problem, described, where.host, version);
    const QString words = detail.trimmed();
    if (!words.isEmpty()) {
        text += QStringLiteral(" (Meldung der Datenbank: ") + words + QLatin1Char(')');
    }
    return Failure::make(kindOf(problem), described, text);
}

Problem problemOf(const Failure &f)
{
    // The failures of this unit name the archive as their path and start with
    // the problem's first sentence.
    static const Problem all[] = {Problem::PasswordNeeded, Problem::PasswordWrong, Problem::Refused,
                                  Problem::NoAnswer,       Problem::Lost,          Problem::DiskFull,
                                  Problem::ReadOnly,       Problem::Damaged};
    // Sentences that contain neither host nor version are rebuilt exactly and compared as
    // prefixes. NameUnknown, Newer and OlderReadOnly contain the host or the version, so below
    // only the part before it is compared. A text that matches none of these gives Other.
    for (const Problem p : all) {
        if (f.text.startsWith(firstSentence(p, f.path, QString(), 0))) {
            return p;
        }
    }
    const QString prefix = QStringLiteral("Das Messarchiv ") + f.path;
    if (f.text.startsWith(prefix + QStringLiteral(" ist nicht erreichbar: Der Servername "))) {
        return Problem::NameUnknown;
    }
    if (f.text.startsWith(prefix + QStringLiteral(" wurde von einer neueren Programmversion angelegt"))) {
        return Problem::Newer;
    }
    if (f.text.startsWith(prefix + QStringLiteral(" hat eine ältere Form"))) {
        return Problem::OlderReadOnly;
    }
    return Problem::Other;
}

bool wantsPassword(const Failure &f)
{
    const Problem p = problemOf(f);
    return p == Problem::PasswordNeeded || p == Problem::PasswordWrong;
}

// Decides by kind, not by text: Refused, NoAnswer, NameUnknown and Lost all map to Unreachable in
// kindOf. So does any failure made elsewhere with that kind.
bool isUnreachable(const Failure &f)
{
    return f.kind == Failure::Kind::Unreachable;
}

QString databaseWords(const QSqlError &error)
{
    // The driver's own text ("Unable to fetch row") is no word of the
    // database: left out, also when the database said nothing.
    const QString words = error.databaseText();
    // Built character by character. Whitespace, control and format characters only mark a gap,
    // which becomes one space before the next visible character. For example, "ERROR:\n   x\n"
    // gives "ERROR: x", with no leading or trailing space.
    QString line;
    line.reserve(words.size());
    bool blank = false;
    for (const QChar c : std::as_const(words)) {
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) {
            // A gap before the first visible character is never recorded, because line is still
            // empty at that point.
            blank = !line.isEmpty();
            continue;
        }
        if (blank) {
            line += QLatin1Char(' ');
            blank = false;
        }
        line += c;
    }
    // The driver adds the error's code in parentheses, empty when there is
    // none: not the database's words.
    static const QRegularExpression code(QStringLiteral("\\s*\\([0-9A-Z]{0,5}\\)$"));
    // Removes a trailing parenthesised code such as " (12345)" or "()". The pattern allows up to
    // five digits or capital letters, anchored at the end.
    line.remove(code);
    // Example: a 450-character message keeps its first 400 characters followed by " …".
    if (line.size() > kMaxDetail) {
        line = line.left(kMaxDetail) + QStringLiteral(" …");
    }
    return line;
}

// Phrase groups are tested in order and the first hit wins, so a message that mentions both a
// password and a refused connection is reported as a password problem.
Failure notConnected(const ArchiveLocation &where, const QSqlError &error, qint64 elapsedMs)
{
    const QString words = databaseWords(error);
    const QString lower = words.toLower();
    Problem problem = Problem::Other;
    if (says(lower, {"no password supplied", "kein passwort angegeben"})) {
        problem = Problem::PasswordNeeded;
    } else if (says(lower, {"password authentication failed", "passwort-authentifizierung",
                            "authentication failed for user", "authentifizierung für benutzer"})) {
        problem = Problem::PasswordWrong;
    } else if (says(lower, {"connection refused", "verbindungsaufbau abgelehnt"})) {
        problem = Problem::Refused;
    } else if (says(lower, {"could not translate host name", "konnte hostnamen", "name or service not known",
                            "name oder der dienst ist nicht bekannt", "temporary failure in name resolution",
                            "fehler bei der namensauflösung"})) {
        problem = Problem::NameUnknown;
    } else if (says(lower, {"timeout expired", "timeout abgelaufen", "connection timed out",
                            "wartezeit für die verbindung ist abgelaufen", "no route to host", "keine route zum",
                            "network is unreachable", "netzwerk ist nicht erreichbar"})) {
        problem = Problem::NoAnswer;
    } else if (saysLost(lower)) {
        problem = Problem::Lost;
    } else if (elapsedMs >= qint64(ArchiveLocation::connectTimeout()) * 1000 - 500) {
        // Words of a language not looked for: the time says it.
        problem = Problem::NoAnswer;
    }
    // A connect failure that matches no Problem gets Kind::Unreadable and a sentence of its own.
    // problemOf(Failure) later reads that sentence as Other.
    if (problem == Problem::Other) {
        return Failure::make(Failure::Kind::Unreadable, where.describe(),
                             QStringLiteral("Das Messarchiv ") + where.describe()
                                 + QStringLiteral(" konnte nicht geöffnet werden.")
                                 + (words.isEmpty() ? QString()
                                                    : QStringLiteral(" (Meldung der Datenbank: ") + words
                                                          + QLatin1Char(')')));
    }
    return failure(problem, where, words);
}

bool lostConnection(const QSqlError &error)
{
    const QString state = error.nativeErrorCode();
    // SQLSTATE values that begin with "08" or "57P" are treated as a lost connection, as is any
    // error the driver types as ConnectionError. Only after that are the phrases tried.
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"))) {
        return true;
    }
    if (error.type() == QSqlError::ConnectionError) {
        return true;
    }
    return saysLost(databaseWords(error).toLower());
}

bool isDamage(const QSqlError &error)
{
    // The phrases also catch SQLite errors that carry the words but no numeric code.
    const int code = sqliteCode(error);
    return code == kSqliteCorrupt || code == kSqliteNotADb
           || says(databaseWords(error).toLower(), {"database disk image is malformed", "file is not a database"});
}

Problem problemOf(const QSqlError &error, const ArchiveLocation &where)
{
    const QString lower = databaseWords(error).toLower();
    // For SQLite the numeric code decides first. An I/O error counts as DiskFull only when the
    // volume has less than 1 MiB free; otherwise it is Other.
    if (where.isSqlite()) {
        switch (sqliteCode(error)) {
        case kSqliteCorrupt:
        case kSqliteNotADb:
            return Problem::Damaged;
        case kSqliteFull:
            return Problem::DiskFull;
        case kSqliteReadOnly:
            return Problem::ReadOnly;
        case kSqliteIoErr:
            return nearlyFull(where) ? Problem::DiskFull : Problem::Other;
        default:
            break;
        }
        // A failed commit keeps SQLite's words but not its code.
        if (says(lower, {"database disk image is malformed", "file is not a database"})) {
            return Problem::Damaged;
        }
        if (says(lower, {"database or disk is full"})) {
            return Problem::DiskFull;
        }
        if (says(lower, {"readonly database", "read-only database"})) {
            return Problem::ReadOnly;
        }
        if (says(lower, {"disk i/o error"}) && nearlyFull(where)) {
            return Problem::DiskFull;
        }
        return Problem::Other;
    }
    // For PostgreSQL, the code treats state 53100 or a "no space" phrase as DiskFull, and states
    // 42501 and 25006 as ReadOnly. Anything else is Lost when lostConnection says so, and Other
    // when it does not.
    const QString state = error.nativeErrorCode();
    if (state == QLatin1String("53100") || says(lower, {"no space left on device", "kein speicherplatz mehr"})) {
        return Problem::DiskFull;
    }
    if (state == QLatin1String("42501") || state == QLatin1String("25006")) {
        return Problem::ReadOnly;
    }
    return lostConnection(error) ? Problem::Lost : Problem::Other;
}

Failure failed(const QSqlError &error, const ArchiveLocation &where)
{
    const Problem problem = problemOf(error, where);
    // A damaged file says what can be done; its words add nothing.
    return failure(problem, where, problem == Problem::Damaged ? QString() : databaseWords(error));
}

QString damagedText(const QString &where)
{
    return QStringLiteral("Das Messarchiv ") + where
           + QStringLiteral(" ist beschädigt. Es kann aus den Messdaten-Ordnern neu aufgebaut werden.");
}

void quietServerNotices(QSqlDatabase &db)
{
    // Only a PostgreSQL driver hands out a PGconn pointer. Any other handle, or no driver at all,
    // makes the function return without doing anything.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver hands its connection out under the name of libpq's struct.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)) {
        return;
    }
    // The variant holds the connection pointer itself; a null pointer is left alone. The lambda
    // captures nothing, so it converts to the plain C function pointer that libpq expects, and it
    // discards every notice.
    if (PGconn *connection = *static_cast<PGconn *const *>(handle.constData())) {
        PQsetNoticeProcessor(connection, [](void *, const char *) {}, nullptr);
    }
}

void quietDriverMessages()
{
    // call_once installs the handler exactly once, even when several threads call this. A second
    // install would store dropDriverMessages in g_previous, and the handler would then call
    // itself.
    static std::once_flag installed;
    std::call_once(installed, [] { g_previous = qInstallMessageHandler(dropDriverMessages); });
}

} // namespace ArchiveSql
