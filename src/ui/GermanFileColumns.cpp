#include "ui/GermanFileColumns.h"

#include "common/GermanFormat.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QLocale>

namespace {

// The columns of QFileSystemModel.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

} // namespace

QVariant GermanFileColumns::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole && (index.column() == kSizeColumn || index.column() == kDateColumn)) {
        if (const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel())) {
            const QModelIndex source = mapToSource(index);
            if (index.column() == kDateColumn) {
                return dateText(files->lastModified(source));
            }
            // A folder has no size of its own, as in Qt's own column.
            return files->isDir(source) ? QString() : sizeText(files->size(source));
        }
    }
    return QIdentityProxyModel::data(index, role);
}

QString GermanFileColumns::sizeText(qint64 bytes)
{
    return QLocale(QLocale::German, QLocale::Germany).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString GermanFileColumns::dateText(const QDateTime &modified)
{
    if (!modified.isValid()) {
        return QString();
    }
    return GermanFormat::shortDate(modified.date()) + QLatin1Char(' ') + modified.time().toString(QStringLiteral("HH:mm"));
}
