// Building and writing a large order (100 points on the UHF channels E21 to
// E69 with picture and sound carrier, plus one satellite, cable and total
// scan) onto a card folder, against a baseline that writes the very same
// bytes with plain file calls (each file synced, as the order syncs the
// card's). And the 42 921 values of a total scan alone,
// against a plain loop that fills as many records. And the cost of syncing
// the card: an order of 100 points on a tmpfs card, against the very same
// order with syncing switched off (target: within 1,2 × of it).
#include "BenchSupport.h"

#include "common/DiskSync.h"
#include "common/GridTextFile.h"
#include "common/TextGrid.h"
#include "orders/core/OrderBuilder.h"
#include "orders/core/Unit_Laufwerke.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

#include <utility>

namespace {

QVector<QStringList> defaultPlan()
{
    TextGrid grid(12, 2);
    GridTextFile::load(QStringLiteral(LVX_SOURCE_DIR "/data/Kanaleinteilung/LVXRS232_Kanaele.dat"), grid);
    QVector<QStringList> rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        rows << grid.rowCells(r);
    }
    return rows;
}

OrderSnapshot bigOrder()
{
    OrderSnapshot s;
    s.driveText = QStringLiteral("M: [MMC]");
    s.pointRows << QStringList(10, QStringLiteral("Feld"));
    for (int i = 1; i <= 100; ++i) {
        s.pointItems << QStringLiteral("Messpunkt %1").arg(i);
        s.pointChecked << true;
        s.pointRows << QStringList{QString::number(i), QStringLiteral("Messpunkt %1").arg(i), "Hauptstraße",
                                   QString::number(i), "", "12345", "Musterstadt", "Bemerkung", "Erika", "Mustermann"};
    }
    s.manualPoint = QStringList(10, QString());
    s.date = QStringLiteral("01.02.2024");
    s.unit = QStringLiteral("dbµV");
    s.planName = QStringLiteral("LVXRS232_Kanaele.dat");
    s.planRows = defaultPlan();
    for (int r = 1; r < s.planRows.size(); ++r) {
        const QString name = s.planRows[r].value(1);
        bool ok = false;
        const int n = name.startsWith(QLatin1Char('E')) ? name.mid(1).toInt(&ok) : 0;
        s.channelItems << name;
        s.channelChecked << (ok && n >= 21 && n <= 69);
    }
    s.page = OrderSnapshot::FrequencyPage::Channels;
    s.pictureOrCentre = true;
    s.sound1 = true;
    s.satScans = 1;
    s.cableScans = 1;
    s.totalScans = 1;
    s.matchExtraScans = true;
    return s;
}

void clearFolder(const QString &root)
{
    QDir d(root);
    for (const QString &f : d.entryList(QDir::Files)) {
        d.remove(f);
    }
}

struct Card
{
    QTemporaryDir dir;
    QString root = dir.path() + QLatin1Char('/');
    const TLW::ScopedDriveTable drives{{{QLatin1Char('M'), root, QStringLiteral("MMC"), TLW::TypeRemovable}}};
    void clear() const { clearFolder(root); }
};

void BM_Order_Baseline_PlainWrites(benchmark::State &state)
{
    BenchFolder folder;
    Card card;
    // The bytes the order writes, taken from one run of the builder.
    OrderBuilder::FixedDecisions replace(OrderBuilder::EarlierOrder::Delete);
    if (OrderBuilder::buildOrder(bigOrder(), replace) != OrderBuilder::Result::Finished) {
        state.SkipWithError("order failed");
        return;
    }
    QVector<std::pair<QString, QByteArray>> files;
    qint64 bytes = 0;
    for (const QString &name : QDir(card.root).entryList(QDir::Files, QDir::Name)) {
        QFile f(card.root + name);
        f.open(QIODevice::ReadOnly);
        files.append({card.root + name, f.readAll()});
        bytes += files.last().second.size();
    }
    for (auto _ : state) {
        state.PauseTiming();
        card.clear();
        state.ResumeTiming();
        // Synced as the order syncs its files and the card's folder.
        for (const auto &[path, data] : files) {
            QFile f(path);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(data);
            f.flush();
            DiskSync::syncFile(f.handle());
        }
        DiskSync::syncFolder(card.root);
    }
    state.counters["files"] = double(files.size());
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_Order_Baseline_PlainWrites)->Unit(benchmark::kMillisecond);

// Builds `order` in every iteration onto a card emptied before it.
template <typename CardT> void buildRepeatedly(benchmark::State &state, const CardT &card, const OrderSnapshot &order)
{
    // The card is emptied before each order: nothing is asked.
    OrderBuilder::FixedDecisions replace(OrderBuilder::EarlierOrder::Delete);
    for (auto _ : state) {
        state.PauseTiming();
        card.clear();
        state.ResumeTiming();
        if (OrderBuilder::buildOrder(order, replace) != OrderBuilder::Result::Finished) {
            state.SkipWithError("order failed");
            return;
        }
    }
}

void BM_Order_BuildAndWrite(benchmark::State &state)
{
    BenchFolder folder;
    Card card;
    buildRepeatedly(state, card, bigOrder());
}
BENCHMARK(BM_Order_BuildAndWrite)->Unit(benchmark::kMillisecond);

// A tmpfs mounted over a temporary folder as card M: (needs root).
struct TmpfsCard
{
    QTemporaryDir dir;
    QString root = dir.path() + QLatin1Char('/');
    QString why;
    bool mounted = false;
    std::optional<TLW::ScopedDriveTable> drives;
    TmpfsCard()
    {
        if (::geteuid() != 0) {
            why = QStringLiteral("mounting a tmpfs as a card needs root");
            return;
        }
        if (::mount("lvxbench", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=64m") != 0) {
            why = QStringLiteral("mount -t tmpfs refused: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        mounted = true;
        drives.emplace(QVector<TLW::Drive>{{QLatin1Char('M'), root, QStringLiteral("MMC"), TLW::TypeRemovable}});
    }
    ~TmpfsCard()
    {
        drives.reset();
        if (mounted) {
            ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
        }
    }
    void clear() const { clearFolder(root); }
};

OrderSnapshot hundredPoints()
{
    OrderSnapshot s = bigOrder();
    s.satScans = s.cableScans = s.totalScans = 0;
    return s;
}

void runOrderOnTmpfs(benchmark::State &state)
{
    BenchFolder folder;
    TmpfsCard card;
    if (!card.mounted) {
        state.SkipWithError(card.why.toStdString().c_str());
        return;
    }
    buildRepeatedly(state, card, hundredPoints());
}

void BM_Order100_Tmpfs_Baseline_Unsynced(benchmark::State &state)
{
    const DiskSync::ScopedOff unsynced;
    runOrderOnTmpfs(state);
}
BENCHMARK(BM_Order100_Tmpfs_Baseline_Unsynced)->Unit(benchmark::kMillisecond);

void BM_Order100_Tmpfs_Synced(benchmark::State &state)
{
    runOrderOnTmpfs(state);
}
BENCHMARK(BM_Order100_Tmpfs_Synced)->Unit(benchmark::kMillisecond);

void BM_TotalScanValues_Baseline_PlainLoop(benchmark::State &state)
{
    for (auto _ : state) {
        QVector<TMeasValue> values(42921);
        for (int i = 0; i < values.size(); ++i) {
            values[i].frequency = std::uint16_t(80 + i);
        }
        benchmark::DoNotOptimize(values.data());
    }
}
BENCHMARK(BM_TotalScanValues_Baseline_PlainLoop)->Unit(benchmark::kMicrosecond);

void BM_TotalScanValues_Matched(benchmark::State &state)
{
    const QVector<QStringList> plan = defaultPlan();
    for (auto _ : state) {
        const auto values = OrderBuilder::BandScanValues(80, 43000, &plan);
        if (!values || values->size() != 42921) {
            state.SkipWithError("wrong values");
            return;
        }
        benchmark::DoNotOptimize(values->constData());
    }
}
BENCHMARK(BM_TotalScanValues_Matched)->Unit(benchmark::kMicrosecond);

} // namespace
