// The card download with 2 000 files of 500 values: storing all of them
// against a plain copy of the same files synced to the disk once (as the
// stored files must be before the card's may be deleted), and listing the card against
// reading the order file and the 2 000 headers plainly. Both figures are
// read as ratios to their baselines in the same run.
#include "BenchSupport.h"

#include "common/DiskSync.h"
#include "common/Prompter.h"
#include "download/core/CardDownload.h"
#include "orders/core/Unit_Laufwerke.h"
#include "orders/core/Unit_MakeFileForMMC.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <optional>

namespace {

// Each benchmark checks its result against this count: the store must report exactly this many
// stored files and the listing exactly this many entries, or the run is skipped with an error.
constexpr int kFiles = 2000;
// Each card file carries this many 8-byte values after its header, so 500 values add 4 000 bytes
// to every file.
constexpr int kValues = 500;

// Answers nothing and says nothing: the runs end with their summary message.
class QuietPrompter : public Prompter
{
public:
    // Every prompt is answered with Ok, so no message can hold up a timed pass.
    Button message(const QString &, const QString &, Buttons, Icon) override { return Ok; }
    bool runFileDialog(FileDialog &) override { return false; }
    QString chooseFolder(const QString &, const QString &) override { return QString(); }
};

// Builds a card of kFiles measurement files plus its order file in cardDir, and a target path for
// each card file at the same index in targetDir.
struct DownloadFixture
{
    QTemporaryDir cardDir, targetDir;
    QStringList cardPaths, targetPaths;
    QuietPrompter prompter;
    // Declared after prompter, so prompter is built before it is installed and, since members are
    // destroyed in reverse order, the install ends before prompter goes.
    const Prompter::Scoped installed{&prompter};
    // Emplaced only at the end of the constructor, so drive M exists only once the card and its
    // order file are complete.
    std::optional<TLW::ScopedDriveTable> drives;

    // Ends with a slash, so file names are appended directly.
    QString root() const { return cardDir.path() + QLatin1Char('/'); }

    DownloadFixture()
    {
        TOrderFile order = MFFM::ResetOrderFile();
        for (int i = 1; i <= kFiles; ++i) {
            TMeasHeader h = MFFM::ResetMeasHeader();
            h.setText(TMeasHeader::Text::Name, QStringLiteral("Punkt %1").arg(i));
            h.setText(TMeasHeader::Text::Date, QStringLiteral("15.03.2004"));
            // Odd-numbered files get status 0x80 and even-numbered ones 0, so the card holds both
            // kinds half and half.
            h.setStatusBits(i % 2 ? 0x80 : 0);
            h.setDeviceCode(1);
            h.setValueCount(kValues);
            QByteArray bytes = h.bytes();
            // The header is followed by 8 × kValues filler bytes, 4 000 for 500 values.
            bytes.append(QByteArray(8 * kValues, '\x11'));
            // The same name is used for the file on the card, with ".mwd" added, and for its order
            // record.
            const QString name = MFFM::MakeCardFileName(i, QStringLiteral("skmw"));
            QFile f(root() + name + QStringLiteral(".mwd"));
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            cardPaths << f.fileName();
            // These "Punkt i.mwd" names are what clearTarget removes before each timed store or
            // copy.
            targetPaths << targetDir.path() + QStringLiteral("/Punkt %1.mwd").arg(i);
            // Records are indexed from zero, so file 1 goes into record 0 and file 2 000 into
            // record 1 999.
            order.records[i - 1] = TOrderFileRecord::forCardFile(name);
        }
        order.header.setCount(kFiles);
        MFFM::writeOrderFile(root() + QStringLiteral("startmmc.txt"), order);
        // A removable drive M labelled MMC pointing at the card folder, through which readCardM
        // finds the card.
        drives.emplace(QVector<TLW::Drive>{{QLatin1Char('M'), root(), QStringLiteral("MMC"), TLW::TypeRemovable}});
    }
    void clearTarget() const
    {
        // Called with timing paused, so deleting the previous pass's files is not counted;
        // removing a file that does not exist yet, as in the first pass, simply fails.
        for (const QString &p : targetPaths) {
            QFile::remove(p);
        }
    }
};

void BM_Download_Baseline_PlainCopy(benchmark::State &state)
{
    DownloadFixture fx;
    for (auto _ : state) {
        state.PauseTiming();
        fx.clearTarget();
        state.ResumeTiming();
        for (int i = 0; i < kFiles; ++i) {
            QFile in(fx.cardPaths[i]);
            in.open(QIODevice::ReadOnly);
            QFile out(fx.targetPaths[i]);
            out.open(QIODevice::WriteOnly);
            // out is closed when it leaves scope at the end of each loop pass, so every file's
            // data is handed to the system before the single sync below.
            out.write(in.readAll());
        }
        // One sync on the target folder after all 2 000 writes, not one per file.
        const int folder = ::open(QFile::encodeName(fx.targetDir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DiskSync::syncFileSystem(folder);
        ::close(folder);
    }
    // Counting kFiles items per iteration gives rates per file.
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_Download_Baseline_PlainCopy)->Unit(benchmark::kMillisecond);

// The card in drive M: as read now; empty when it cannot be read.
CardListing readCardM()
{
    // If the card cannot be found or read, an empty listing comes back, which the callers catch
    // through their count checks.
    const Outcome<CardDownload::CardPlace> place = CardDownload::findCard(QLatin1Char('M'));
    if (!place) {
        return CardListing();
    }
    Outcome<CardListing> listing = CardDownload::readCard(*place);
    return listing ? std::move(listing).value() : CardListing();
}

// A store into a fresh folder: nothing exists there, so nothing is asked.
class NoQuestions : public CardDownload::StoreDecisions
{
public:
    bool replaceExisting(const QString &) override { return false; }
};

void BM_Download_StoreFiles(benchmark::State &state)
{
    DownloadFixture fx;
    // Read once outside the loop, so each pass stores the same listing.
    CardListing listing = readCardM();
    for (TCardFileEntry &e : listing.entries) {
        // Ticking every entry makes all 2 000 files part of the store.
        e.ticked = true;
    }
    CardDownload::StoreRequest request;
    request.items[StoreFileName::MeasPointName] = true;
    request.folder = fx.targetDir.path();
    NoQuestions decisions;
    for (auto _ : state) {
        state.PauseTiming();
        fx.clearTarget();
        state.ResumeTiming();
        const Outcome<CardDownload::StoreResult> r = CardDownload::storeFiles(listing, request, decisions);
        // A failed store or a short count ends the benchmark at once, without setting the item
        // count.
        if (!r || r->stored != kFiles) {
            state.SkipWithError("not every file was stored");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_Download_StoreFiles)->Unit(benchmark::kMillisecond);

void BM_Download_Baseline_ReadOrderAndHeaders(benchmark::State &state)
{
    DownloadFixture fx;
    for (auto _ : state) {
        // Reads the order file whole, then the first 512 bytes of each card file, and keeps the
        // summed sizes alive through DoNotOptimize.
        QFile order(fx.root() + QStringLiteral("startmmc.txt"));
        order.open(QIODevice::ReadOnly);
        qint64 total = order.readAll().size();
        for (const QString &p : fx.cardPaths) {
            QFile f(p);
            // Unbuffered, so the 512-byte read does not pull a larger buffered block.
            f.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
            total += f.read(512).size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_Download_Baseline_ReadOrderAndHeaders)->Unit(benchmark::kMillisecond);

void BM_Download_ListCardFiles(benchmark::State &state)
{
    DownloadFixture fx;
    // Each pass reads the card afresh through drive M; the fixture is built once beforehand.
    for (auto _ : state) {
        const CardListing listing = readCardM();
        if (listing.entries.size() != kFiles) {
            state.SkipWithError("listing failed");
            return;
        }
        benchmark::DoNotOptimize(listing);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_Download_ListCardFiles)->Unit(benchmark::kMillisecond);

} // namespace
