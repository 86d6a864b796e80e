// A measurement file filled into a protocol: a design holding every point
// field (fixed and running down) and the levels of channels all over the
// installed plan (running right), filled from the file three times. A
// placeholder left standing, a level that is no whole number or a fill that
// says it worked on a file that cannot be read are findings.
#include "FuzzSupport.h"

#include "common/GridTextFile.h"
#include "common/TStringAlignGrid.h"
#include "common/TextGrid.h"
#include "orders/core/Unit_MakeFileForMMC.h"
#include "protocols/core/ProtocolFill.h"
#include "protocols/core/ProtocolVariables.h"
#include "protocols/core/TProtocolDesign.h"

namespace {

using PV = ProtocolVariables;

constexpr int kFields = 10;
constexpr int kChannels[] = {0, 1, 3, 50, 102, 103, 150, 203, 204, 250};
constexpr int kFreqs = 4;
constexpr int kFiles = 3;
constexpr int kChannelRow = 2 + kFiles;

TProtocolDesign makeDesign()
{
    TStringAlignGrid g(kFields + 1, kChannelRow + int(std::size(kChannels)) + 1);
    g.setDefaultColWidth(50);
    g.setDefaultRowHeight(15);
    for (int f = 0; f < kFields; ++f) {
        g.setCell(f, 0, PV::PointText(PV::Fixed, f));
        g.setCell(f, 1, PV::PointText(PV::Down, f));
    }
    for (int c = 0; c < int(std::size(kChannels)); ++c) {
        for (int q = 0; q < kFreqs; ++q) {
            g.setCell(q, kChannelRow + c, PV::ChannelText(PV::Right, kChannels[c], q));
        }
    }
    return TProtocolDesign::fromGrid(g, QStringLiteral("LVXRS232_Kanaele.dat"));
}

bool isLevel(const QString &text)
{
    if (text == QLatin1String(ProtocolFill::kNoValue)) {
        return true;
    }
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static FuzzProgramFolder folder;
    static const TProtocolDesign design = makeDesign();
    const QString path = folder.write(QStringLiteral("Messdaten/punkt.mwd"), data, size);

    TStringAlignGrid grid(2, 2);
    TextGrid planGrid(12, 1);
    if (!GridTextFile::load(folder.defaultPlan(), planGrid)) {
        std::abort();
    }
    QString planLabel = folder.defaultPlan();
    const QStringList paths(kFiles, path);
    const bool filled = ProtocolFill::FillProtocol(design, paths, folder.path(), grid, planGrid, planLabel,
                                                   &ProtocolFill::FixedPitchSize)
                            .ok();
    TMeasFile file;
    const bool readable = MFFM::ReadWholeMeasFile(path, file) == MFFM::ReadResult::Ok;
    FUZZ_CHECK(filled == readable);
    if (!filled) {
        return 0;
    }
    for (int f = 0; f < kFields; ++f) {
        FUZZ_CHECK(grid.cell(f, 0) == ProtocolFill::PointFieldText(file.header, f));
        for (int k = 0; k < paths.size(); ++k) {
            FUZZ_CHECK(grid.cell(f, 1 + k) == ProtocolFill::PointFieldText(file.header, f));
        }
    }
    // Running right, file k fills the cell k columns right of its placeholder:
    // every cell from the first placeholder to the last file's last one holds
    // a level.
    for (int c = 0; c < int(std::size(kChannels)); ++c) {
        for (int col = 0; col < kFreqs + kFiles - 1; ++col) {
            FUZZ_CHECK(isLevel(grid.cell(col, kChannelRow + c)));
        }
    }
    return 0;
}
