#include "archive/core/ArchiveExporter.h"

#include "common/FileBatch.h"
#include "download/core/StoreFileName.h"
#include "orders/core/TMeasHeader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// The file name of a measurement in `dir`: after its point and date (or its
// hash when the header gives none that is safe), with a number added while
// the name is taken by another file or by this export. A file with the same
// bytes under the name is the export already (`equalThere`).
QString targetFor(const QString &dir, const QString &sha, const QByteArray &bytes, const QSet<QString> &taken,
                  bool &equalThere)
{
    StoreFileName::Items items{};
    items[StoreFileName::MeasPointName] = true;
    items[StoreFileName::MeasDate] = true;
    QString name;
    if (const auto header = TMeasHeader::fromBytes(bytes.left(TMeasHeader::Size))) {
        name = StoreFileName::FileNamePart(*header, items);
    }
    if (name.isEmpty() || !StoreFileName::IsSafeFileName(name, dir)) {
        name = QStringLiteral("Messung_") + sha.left(12) + QLatin1String(StoreFileName::kExtension);
    }
    const QString base = name.chopped(int(qstrlen(StoreFileName::kExtension)));
    QString target;
    equalThere = false;
    for (int n = 1;; ++n) {
        const QString candidate =
            n == 1 ? dir + name : dir + base + QLatin1Char('_') + QString::number(n) + QLatin1String(StoreFileName::kExtension);
        if (taken.contains(candidate)) {
            continue;
        }
        if (!QFileInfo::exists(candidate)) {
            target = candidate;
            break;
        }
        QFile there(candidate);
        if (there.open(QIODevice::ReadOnly) && there.size() == bytes.size() && there.readAll() == bytes) {
            target = candidate;
            equalThere = true;
            break;
        }
    }
    return target;
}

// All or nothing: what did get its name goes again.
void removePlaced(const QStringList &placed, const QVector<FileBatch::Failed> &failed)
{
    QSet<QString> notPlaced;
    for (const FileBatch::Failed &f : failed) {
        if (!f.named) {
            notPlaced.insert(f.target);
        }
    }
    for (const QString &path : std::as_const(placed)) {
        if (!notPlaced.contains(path)) {
            QFile::remove(path);
        }
    }
}

} // namespace

Outcome<ArchiveExport> ArchiveExporter::exportFiles(MeasArchive &archive, const QStringList &sha256s,
                                                    const QString &folder, const ArchiveProgress &progress)
{
    if (!QDir().mkpath(folder)) {
        return Failure::make(Failure::Kind::NotWritable, folder,
                             QStringLiteral("Der Ordner ") + folder + QStringLiteral(" konnte nicht angelegt werden."));
    }
    const QString dir = QDir(folder).absolutePath() + QLatin1Char('/');
    const auto notWritten = [](const QString &path) {
        return Failure::make(Failure::Kind::NotWritable, path,
                             QStringLiteral("Die Datei ") + path
                                 + QStringLiteral(" konnte nicht geschrieben werden. Es wurde keine Datei exportiert."));
    };
    // Every file is first written whole beside its target; only when all are
    // written do they take their names, synced.
    FileBatch batch;
    QStringList placed; // written by this export, not there before
    ArchiveExport result;
    QSet<QString> taken;
    qint64 done = 0;
    for (const QString &sha : sha256s) {
        if (progress && !progress(done++, sha256s.size(), QString())) {
            return Failure::make(Failure::Kind::Cancelled, folder,
                                 QStringLiteral("Der Export wurde abgebrochen. Es wurde keine Datei exportiert."));
        }
        Outcome<QByteArray> bytes = archive.fileBytes(sha);
        if (!bytes) {
            return bytes.failure();
        }
        bool equalThere = false;
        const QString target = targetFor(dir, sha, *bytes, taken, equalThere);
        taken.insert(target);
        // A file with the same bytes under the name is the export already.
        if (!equalThere) {
            if (!batch.add(target, *bytes, FileBatch::Existing::Keep)) {
                return notWritten(target);
            }
            placed << target;
        }
        result.written << target;
    }
    const QVector<FileBatch::Failed> failed = batch.commit();
    if (!failed.isEmpty()) {
        removePlaced(placed, failed);
        return notWritten(failed.first().target);
    }
    if (progress) {
        progress(done, sha256s.size(), QString());
    }
    return result;
}

