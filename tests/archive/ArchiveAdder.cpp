// Adds measurement files to an archive one by one, each in its own
// transaction, as the download of one PC does. Started twice at once by the
// archive tests: two PCs adding to the same archive at the same moment.
//
//   lvx_archive_adder ARCHIV PLANORDNER STARTDATEI LISTE
//
// Waits until STARTDATEI exists, then adds every file named in LISTE (one
// path a line) and prints "added=N already=M". Exit 0, or 2 with the
// failure on stderr.
#include "archive/core/MeasArchive.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: lvx_archive_adder ARCHIV PLANORDNER STARTDATEI LISTE\n");
        return 1;
    }
    const auto where = ArchiveLocation::parse(args[1]);
    if (!where) {
        std::fprintf(stderr, "%s\n", qPrintable(where.failure().text));
        return 1;
    }
    QFile list(args[4]);
    if (!list.open(QIODevice::ReadOnly)) {
        return 1;
    }
    const QList<QByteArray> files = list.readAll().split('\n');
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(args[3])) {
        if (waited.elapsed() > 60000) {
            std::fprintf(stderr, "no start\n");
            return 1;
        }
        QThread::msleep(2);
    }
    auto archive = MeasArchive::open(*where, args[2]);
    if (!archive) {
        std::fprintf(stderr, "%s\n", qPrintable(archive.failure().text));
        return 2;
    }
    int added = 0;
    int already = 0;
    for (const QByteArray &line : files) {
        if (line.isEmpty()) {
            continue;
        }
        const auto done = (*archive)->addFile(QString::fromUtf8(line));
        if (!done) {
            std::fprintf(stderr, "%s\n", qPrintable(done.failure().text));
            return 2;
        }
        (done->added ? added : already) += 1;
    }
    std::printf("added=%d already=%d\n", added, already);
    return 0;
}
