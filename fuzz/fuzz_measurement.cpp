// Any bytes as a measurement file through the one reader and every consumer
// behind it: the header alone and the values agree, nothing beyond the
// announced values is read, the rows name values of the file (a plan row
// listed beside a scanned channel may show none), an unmeasured file has none, the check's
// counts agree with its rows, and the evaluation's load, the protocol's result
// texts and the check's table take whatever the reader gave.
#include "FuzzPlans.h"
#include "FuzzSupport.h"

#include "common/TextGrid.h"
#include "evaluation/core/Unit_GrapAuswertung.h"
#include "limits/core/LimitCheck.h"
#include "limits/core/LimitProfile.h"
#include "limits/core/LimitReport.h"
#include "measurement/core/MeasRows.h"
#include "measurement/core/Measurement.h"
#include "protocols/core/ProtocolFill.h"

namespace {

QVector<QStringList> planRows()
{
    const auto row = fuzzPlanRow;
    return {
        row("Nr.", "Kanal", "A/D", "Norm", "Mitte", "Bild", "Ton", "Unten", "Oben"),
        row("1", "E21", "A", "PAL", "", "471,25", "476,75", "470,00", "478,00"),
        row("2", "K21", "D", "DVB-T", "474,00", "", "", "470,00", "478,00"),
        row("3", "UKW", "A", "FM", "97,80", "", "", "87,50", "108,00"),
        row("4", "X", "A", "NTSC", "", "", "", "kein", ""),
    };
}

void checkRows(const Measurement &m, const QVector<MeasRow> &rows)
{
    if (!m.measured() && !rows.isEmpty()) {
        std::abort();
    }
    for (const MeasRow &r : rows) {
        // A digital channel listed beside a scanned analog one has no run of
        // its own; it shows the scan's peak inside its band, when there is one.
        const bool listed = r.channel < 0;
        if (listed && (r.skip != MeasSkip::Scan || r.role != MeasRole::ScanPeak)) {
            std::abort();
        }
        if (!listed && (r.valueIndex < 0 || r.channel >= m.runs.size())) {
            std::abort();
        }
        if (r.valueIndex >= 0
            && (r.valueIndex >= m.values.size() || r.frequency != m.values[r.valueIndex].frequency)) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static FuzzFolder folder;
    static const std::shared_ptr<const MeasPlan> plan = MeasPlan::Shared(planRows());
    static const LimitProfile limits = fuzzLimits();
    const QString path = folder.write(QStringLiteral("skmw0001.mwd"), data, size);

    Outcome<Measurement> head = MeasReader::read(path, MeasReader::Scope::Header);
    Outcome<Measurement> m = MeasReader::read(path);
    if (head.ok() != m.ok()) {
        std::abort();
    }
    if (!m) {
        if (m.failure().text.isEmpty() || m.failure().path != path) {
            std::abort();
        }
        return 0;
    }
    const qint64 records = size < 512 ? 0 : qint64(size - 512) / 8;
    if (m->recordsInFile != records || m->values.size() != qMin<qint64>(records, m->header.valueCount())
        || head->valueCount != m->valueCount || !head->values.isEmpty()) {
        std::abort();
    }
    for (const auto &attached : {std::shared_ptr<const MeasPlan>(), plan}) {
        m->attachPlan(attached);
        for (const int margin : {0, 100}) {
            checkRows(*m, MeasRows::build(*m, margin));
        }
        const LimitCheckFile checked = LimitCheck::Judge(*m, limits);
        int counted = 0;
        for (const LimitCheckRow &r : checked.rows) {
            (void)checked.channelName(r);
            (void)checked.resultWithLevel(r);
            counted += r.state == LimitState::NotJudged ? 0 : 1;
        }
        if (counted != checked.judgedCount()) {
            std::abort();
        }
        for (int row = 0; row <= 5; ++row) {
            (void)ProtocolFill::ResultText(checked, row, 1420, true);
        }
        (void)LimitReport::Text(LimitReport::Lines({checked}, QStringLiteral("Fuzz")));
    }
    // The evaluation's load of the same file, the plan taken as found.
    const TGA::PlanLookup findPlan = [](const QString &, TextGrid &grid, QString &label) {
        grid.assign(planRows(), 12);
        label = QStringLiteral("Fuzz");
        return true;
    };
    if (const Outcome<TEvalState> loaded = TGA::loadMeasFile(path, findPlan)) {
        (void)LimitCheck::Judge(TGA::MeasurementOf(*loaded), limits);
    }
    return 0;
}
