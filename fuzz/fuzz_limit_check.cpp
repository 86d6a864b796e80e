// Any measurement file judged with a small plan and without it: nothing is
// read beyond the values, every row names a value of the file, and the counts
// and the verdict agree with the rows.
#include "FuzzPlans.h"
#include "FuzzSupport.h"

#include "limits/core/LimitCheck.h"
#include "limits/core/LimitProfile.h"

namespace {

std::shared_ptr<const MeasPlan> smallPlan()
{
    const auto row = fuzzPlanRow;
    return MeasPlan::Shared({
        row("Nr.", "Kanal", "A/D", "Norm", "Mitte", "Bild", "Ton", "Unten", "Oben"),
        row("1", "E21", "A", "PAL", "", "471,25", "476,75", "470,00", "478,00"),
        row("2", "K22", "D", "DVB-T", "482,00", "", "", "478,00", "486,00"),
        row("3", "UKW", "A", "FM", "97,80", "", "", "87,50", "108,00"),
        row("4", "X", "A", "NTSC", "", "", "", "kein", ""),
    });
}

void checkRows(const LimitCheckFile &f, const Measurement &file)
{
    int counts[4] = {};
    for (const LimitCheckRow &r : f.rows) {
        // Only a plan row listed beside a scanned channel has no value of its own.
        const bool listed = r.valueIndex < 0 && r.channel < 0;
        if (!listed
            && (r.valueIndex < 0 || r.valueIndex >= file.values.size()
                || r.frequency != file.values[r.valueIndex].frequency)) {
            std::abort();
        }
        if (!file.measured() && !f.rows.isEmpty()) {
            std::abort(); // nothing of an unmeasured file is judged
        }
        ++counts[int(r.state)];
        (void)f.channelName(r);
        (void)f.resultText(r);
    }
    if (counts[0] != f.okCount || counts[1] != f.tooLowCount || counts[2] != f.tooHighCount
        || counts[3] != f.notJudgedCount) {
        std::abort();
    }
    const bool failed = f.tooLowCount + f.tooHighCount > 0;
    if ((f.verdict == LimitVerdict::Failed) != failed || (f.verdict == LimitVerdict::Passed) != (!failed && f.okCount > 0)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static FuzzFolder folder;
    static const std::shared_ptr<const MeasPlan> plan = smallPlan();
    static const LimitProfile limits = fuzzLimits();
    const QString path = folder.write(QStringLiteral("skmw0001.mwd"), data, size);
    // No plan in the folder: the file's plan is attached below, or none.
    Outcome<Measurement> file = LimitCheck::ReadFile(path, folder.path() + QStringLiteral("keine/"));
    if (!file) {
        if (!file.failure().text.contains(path)) {
            std::abort();
        }
        return 0;
    }
    checkRows(LimitCheck::Judge(*file, limits), *file);
    file->attachPlan(plan);
    checkRows(LimitCheck::Judge(*file, limits), *file);
    return 0;
}
