/*
 * A proxy over QFileSystemModel that rewrites only the display texts of the size, type and date
 * columns into German formats. Every other role and column, and any source model that is not a
 * QFileSystemModel, passes through unchanged. fitColumns widens the header's sections to a wide
 * sample text for each column, measured in the header's font. kindText, sizeText and dateText are
 * static, so they work without a proxy.
 */
#include "ui/GermanFileColumns.h"

#include "common/GermanFormat.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>

#include <algorithm>

namespace {

// The columns of QFileSystemModel.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

} // namespace

QString GermanFileColumns::kindText(const QString &fileName)
{
    // The program's own files, named as its file filters name them; the
    // system knows none of these endings.
    static const struct
    {
        const char *suffix;
        const char *kind;
    } kinds[] = {
        {"mwd", "Messwertdatei"},   {"dat", "Kanaleinteilung"}, {"mv1", "Messpunktliste"},
        {"dpd", "Protokoll-Design"}, {"grw", "Grenzwerte"},      {"klt", "Kanalliste"},
        {"fql", "Frequenzliste"},
    };
    // The ending is what follows the last dot, so "a.b.mwd" gives "mwd"; a name without a dot has
    // none, and case is ignored.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        return QString();
    }
    const QString suffix = fileName.mid(dot + 1);
    for (const auto &k : kinds) {
        if (suffix.compare(QLatin1String(k.suffix), Qt::CaseInsensitive) == 0) {
            return QString::fromUtf8(k.kind);
        }
    }
    return QString();
}

QVariant GermanFileColumns::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole
        && (index.column() == kSizeColumn || index.column() == kDateColumn || index.column() == kTypeColumn)) {
        if (const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel())) {
            const QModelIndex source = mapToSource(index);
            if (index.column() == kTypeColumn) {
                // A folder never gets a program kind, even with a matching ending; the name is
                // read from column 0 because the type column holds no file name.
                const QString kind = files->isDir(source) ? QString() : kindText(files->fileName(source.siblingAtColumn(0)));
                // An ending the program does not know falls back to the system's type text.
                return kind.isEmpty() ? QIdentityProxyModel::data(index, role) : QVariant(kind);
            }
            if (index.column() == kDateColumn) {
                // An invalid time gives an empty text.
                return dateText(files->lastModified(source));
            }
            // A folder has no size of its own, as in Qt's own column.
            return files->isDir(source) ? QString() : sizeText(files->size(source));
        }
    }
    return QIdentityProxyModel::data(index, role);
}

void GermanFileColumns::fitColumns(QHeaderView &header)
{
    const QFontMetrics metrics(header.font());
    const int pad = metrics.horizontalAdvance(QStringLiteral("MM"));
    const struct
    {
        int column;
        QString widest;
    } columns[] = {
        {kSizeColumn, sizeText(1023 * 1024 + 900 * 1024 / 1000)},
        {kTypeColumn, QStringLiteral("Einfaches Textdokument")},
        {kDateColumn, dateText(QDateTime(QDate(2024, 12, 28), QTime(20, 48)))},
    };
    for (const auto &c : columns) {
        if (c.column < header.count()) {
            // Never narrows a column, and pad adds two M widths of margin; columns the header
            // lacks are skipped.
            header.resizeSection(c.column, std::max(header.sectionSize(c.column), metrics.horizontalAdvance(c.widest) + pad));
        }
    }
}

QString GermanFileColumns::sizeText(qint64 bytes)
{
    // German locale whatever the machine's is, 1024-based with one decimal: 1536 bytes gives "1,5
    // kB".
    return QLocale(QLocale::German, QLocale::Germany).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString GermanFileColumns::dateText(const QDateTime &modified)
{
    if (!modified.isValid()) {
        return QString();
    }
    return GermanFormat::shortDate(modified.date()) + QLatin1Char(' ') + modified.time().toString(QStringLiteral("HH:mm"));
}
