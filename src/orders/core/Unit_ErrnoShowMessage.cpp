/*
 * Turns ESM codes into the German message texts and wraps them into Failure values. FileError
 * without a kind picks Malformed, Missing or Unreadable from the code and from whether the path is
 * still there.
 */
#include "orders/core/Unit_ErrnoShowMessage.h"

#include <QFileInfo>

QString ESM::FileErrorText(int code, const QString &path)
{
    switch (code) {
    case WrongVersion:
        return QStringLiteral("Fehler: Diese Fileversion kann nicht mit diesem Programm ausgewertet werden!! --> Abbruch");
    case CannotOpen:
        return QStringLiteral("Die Messwertdatei konnte nicht geöffnet werden");
    case NotLoaded:
        return QStringLiteral("Die Messdaten - Datei ") + path + QStringLiteral(" konnte nicht geladen werden");
    default:
        return QString();
    }
}

Failure ESM::FileError(int code, const QString &path)
{
    Failure::Kind kind = Failure::Kind::Malformed;
    if (code != WrongVersion) {
        const QFileInfo info(path);
        // A dangling symlink still counts as present, so it gives Unreadable rather than Missing.
        kind = info.exists() || info.isSymLink() ? Failure::Kind::Unreadable : Failure::Kind::Missing;
    }
    return FileError(code, path, kind);
}

Failure ESM::FileError(int code, const QString &path, Failure::Kind kind)
{
    return Failure::make(kind, path, FileErrorText(code, path));
}

QString ESM::FewerValuesText(const QString &path, qint64 held, qint64 announced)
{
    // Example: path "a.mwd" with 40 held of 50 announced reads "... a.mwd enthält nur 40 von 50
    // angekündigten Messwerten; ...".
    return QStringLiteral("Hinweis: Die Messwertdatei ") + path + QStringLiteral(" enthält nur ")
           + QString::number(held) + QStringLiteral(" von ") + QString::number(announced)
           + QStringLiteral(" angekündigten Messwerten; verwendet werden die vorhandenen.");
}
