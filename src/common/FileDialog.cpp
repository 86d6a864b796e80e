/*
 * Splits a FileDialog's "description|patterns|..." filter into pairs and renders them in Qt's
 * "description (patterns)" form, or as the bare descriptions. It also presets open dialogs and
 * checks that a chosen path is a file, giving a Missing failure with a German message when it is
 * not.
 */
#include "common/FileDialog.h"

#include <QFileInfo>

namespace {

struct FilterPair
{
    QString description;
    QStringList patterns;
};

// The pairs of "Beschreibung|Muster|Beschreibung|Muster"; several patterns of
// one pair are separated by ";" ("*.bmp;*.jpg").
QList<FilterPair> filterPairs(const QString &filter)
{
    QList<FilterPair> out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // A trailing description without a pattern part is dropped, so "A|*.a|B" gives one pair.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        FilterPair pair;
        // Qt shows a description with its runs of blanks made single.
        pair.description = parts[i].simplified();
        // Patterns are trimmed, and empty or blank-only ones are skipped.
        for (const QString &p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (!p.trimmed().isEmpty()) {
                pair.patterns << p.trimmed();
            }
        }
        out << pair;
    }
    return out;
}

} // namespace

QStringList FileDialog::qtFilters() const
{
    QStringList out;
    for (const FilterPair &pair : filterPairs(filter)) {
        // A pair without patterns shows "*"; "Bilder|*.bmp;*.jpg" becomes "Bilder (*.bmp *.jpg)".
        const QString patterns = pair.patterns.isEmpty() ? QStringLiteral("*") : pair.patterns.join(QLatin1Char(' '));
        out << pair.description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return out;
}

QStringList FileDialog::filterDescriptions() const
{
    QStringList out;
    for (const FilterPair &pair : filterPairs(filter)) {
        out << pair.description;
    }
    return out;
}

void FileDialog::presetOpen(FileDialog &dialog, const QString &filter, const QString &initialDir)
{
    dialog.kind = Kind::Open;
    dialog.fileName.clear();
    dialog.filter = filter;
    dialog.initialDir = initialDir;
    dialog.mustExist = true;
}

Status FileDialog::requireFile(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        return Failure::make(Failure::Kind::Missing, path, notLoadedMessage(path));
    }
    return success();
}

QString FileDialog::notLoadedMessage(const QString &path)
{
    return QStringLiteral("Fehler: Die Datei ") + path + QStringLiteral(" konnte nicht geladen werden!!");
}
