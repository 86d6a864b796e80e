// A frequency list (.fql) as the order page opens it: every line an entry,
// a frequency added by hand, saved and opened again, then an order of its
// frequencies (matched to the plan and not) written onto a card folder and
// read back. An entry lost or changed by saving, an order that neither
// finishes nor says why, or values that are not the listed frequencies are
// findings.
#include "FuzzOrder.h"

#include "common/GermanFormat.h"
#include "common/GridTextFile.h"
#include "common/Win1252.h"
#include "orders/OrderListDialogs.h"
#include "orders/core/MeasCodes.h"
#include "orders/core/OrderLists.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static FuzzProgramFolder folder;
    SilentPrompter &prompter = SilentPrompter::installed();
    const QString path = folder.write(QStringLiteral("Frequenzlisten/liste.fql"), data, size);

    FileDialog dialog;
    QStringList list;
    QString name;
    prompter.files = {path};
    const bool loaded = OrderListDialogs::LoadFrequencyList(dialog, folder.path(), list, name);
    prompter.files.clear();
    if (!loaded) {
        return 0;
    }
    FUZZ_CHECK(name == QStringLiteral("liste.fql"));
    for (const QString &line : list) {
        FUZZ_CHECK(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
    }

    // A frequency typed by hand goes in once, where the list says.
    QStringList added = list;
    const std::optional<qsizetype> at = OrderListDialogs::AddFrequency(added, QStringLiteral("474,00"), 474.0);
    if (at) {
        FUZZ_CHECK(added.size() == list.size() + 1 && added.at(*at) == QStringLiteral("474,00"));
        FUZZ_CHECK(!OrderListDialogs::AddFrequency(added, QStringLiteral("474,00"), 474.0));
    }

    // Saved and opened again: the same lines, unless a line cannot be
    // written in Windows-1252 or its bytes then read as UTF-8.
    FileDialog saveDialog(FileDialog::Kind::Save);
    prompter.files = {folder.path() + QStringLiteral("Frequenzlisten/kopie.fql")};
    FUZZ_CHECK(OrderListDialogs::SaveFrequencyList(saveDialog, folder.path(), list, name));
    QStringList back;
    prompter.files = {folder.path() + QStringLiteral("Frequenzlisten/kopie.fql")};
    FUZZ_CHECK(OrderListDialogs::LoadFrequencyList(dialog, folder.path(), back, name));
    prompter.files.clear();
    bool plain = true;
    for (const QString &line : list) {
        plain = plain && Win1252::canEncode(line);
        for (const QChar c : line) {
            plain = plain && c.unicode() < 0x80;
        }
    }
    if (plain) {
        FUZZ_CHECK(back == list);
    }

    TextGrid plan(12, 1);
    FUZZ_CHECK(GridTextFile::load(folder.defaultPlan(), plan));
    for (const bool match : {true, false}) {
        OrderSnapshot order = orderFor(plan, QStringLiteral("LVXRS232_Kanaele.dat"));
        order.page = OrderSnapshot::FrequencyPage::FrequencyList;
        order.frequencyList = list;
        order.matchFrequencyList = match;
        const OrderOutcome out = runOrder(order, folder.path() + QStringLiteral("karte/"));
        if (out.result != OrderBuilder::Result::Finished) {
            continue;
        }
        FUZZ_CHECK(out.files.size() == 1 && out.files.first().values.size() == list.size());
        for (qsizetype i = 0; i < list.size(); ++i) {
            double mhz = 0;
            FUZZ_CHECK(GermanFormat::toDouble(list[i], &mhz));
            FUZZ_CHECK(out.files.first().values[i].frequency == MeasCodes::frequencyCode(mhz));
        }
    }
    return 0;
}
