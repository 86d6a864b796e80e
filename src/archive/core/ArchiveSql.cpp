#include "archive/core/ArchiveSql.h"

namespace ArchiveSql {

namespace {
// SQLite's result codes for a damaged file: SQLITE_CORRUPT and SQLITE_NOTADB.
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADb = 26;

QString detailOf(const QString &detail)
{
    const QString text = detail.trimmed();
    return text.isEmpty() ? QString() : QStringLiteral(" (Meldung der Datenbank: ") + text + QLatin1Char(')');
}
} // namespace

bool isDamage(const QSqlError &error)
{
    bool ok = false;
    // Extended result codes keep the primary code in their low byte.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && (code == kSqliteCorrupt || code == kSqliteNotADb);
}

QString damagedText(const QString &where)
{
    return QStringLiteral("Das Messarchiv ") + where
           + QStringLiteral(" ist beschädigt. Es kann aus den Messdaten-Ordnern neu aufgebaut werden.");
}

Failure damaged(const QString &where)
{
    return Failure::make(Failure::Kind::Malformed, where, damagedText(where));
}

Failure unreachable(const QString &where, const QString &detail)
{
    return Failure::make(Failure::Kind::Unreadable, where,
                         QStringLiteral("Das Messarchiv ") + where + QStringLiteral(" ist nicht erreichbar")
                             + detailOf(detail) + QLatin1Char('.'));
}

Failure failed(const QSqlError &error, const QString &where)
{
    if (isDamage(error)) {
        return damaged(where);
    }
    return Failure::make(Failure::Kind::NotWritable, where,
                         QStringLiteral("Das Messarchiv ") + where + QStringLiteral(" konnte nicht bearbeitet werden")
                             + detailOf(error.text()) + QLatin1Char('.'));
}

} // namespace ArchiveSql
