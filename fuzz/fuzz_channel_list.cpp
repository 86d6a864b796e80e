// A channel list (.klt) as the order page opens it: its settings, items and
// check marks taken over, saved again and opened again, then an order of
// its channels written onto a card folder and read back. "%P%" in the input
// stands for the program folder, so that seeds can name its plans.
// A list that opens differently after saving, an order that neither
// finishes nor says why, or files that do not read back are findings.
#include "FuzzOrder.h"

#include "common/IniSettings.h"
#include "common/Win1252.h"
#include "orders/OrderListDialogs.h"
#include "orders/core/OrderLists.h"

namespace {

const char *const kUnits[] = {"dbµV", "dbmV", "dbµV/m"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static FuzzProgramFolder folder;
    SilentPrompter &prompter = SilentPrompter::installed();
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    bytes.replace("%P%", folder.path().toUtf8());
    const QString path = folder.write(QStringLiteral("Kanallisten/liste.klt"), bytes);

    IniSettings settings(folder.path() + QStringLiteral("lvxPCRS232.ini"));
    FileDialog dialog;
    TextGrid plan(12, 1);
    prompter.files = {path};
    const std::optional<OrderLists::LoadedChannelList> loaded =
        OrderListDialogs::LoadChannelList(dialog, folder.path(), settings, plan);
    prompter.files.clear();
    FUZZ_CHECK(loaded);
    if (!loaded->planLoaded || !loaded->list.items) {
        return 0;
    }
    FUZZ_CHECK(loaded->list.checked && loaded->list.checked->size() == loaded->list.items->size());
    FUZZ_CHECK(loaded->list.unitIndex && loaded->list.resolutionIndex && loaded->list.pictureOrCentre);

    // Saved as it was opened, it opens the same.
    OrderLists::ChannelListSettings s;
    s.unitIndex = *loaded->list.unitIndex;
    s.pictureOrCentre = *loaded->list.pictureOrCentre;
    s.sound1 = *loaded->list.sound1;
    s.sound2 = *loaded->list.sound2;
    s.wholeChannels = *loaded->list.wholeChannels;
    s.resolutionIndex = *loaded->list.resolutionIndex;
    QString name = loaded->fileName;
    const QString copy = folder.path() + QStringLiteral("Kanallisten/kopie.klt");
    prompter.files = {copy};
    FileDialog saveDialog(FileDialog::Kind::Save);
    FUZZ_CHECK(OrderListDialogs::SaveChannelList(saveDialog, folder.path(), loaded->planPath, s, *loaded->list.items,
                                           *loaded->list.checked, name));
    TextGrid planAgain(12, 1);
    prompter.files = {copy};
    const std::optional<OrderLists::LoadedChannelList> again =
        OrderListDialogs::LoadChannelList(dialog, folder.path(), settings, planAgain);
    prompter.files.clear();
    FUZZ_CHECK(again && again->planLoaded && again->list.items && plan.rows() == planAgain.rows());
    FUZZ_CHECK(again->list.unitIndex == loaded->list.unitIndex && again->list.resolutionIndex == loaded->list.resolutionIndex);
    FUZZ_CHECK(again->list.pictureOrCentre == loaded->list.pictureOrCentre && again->list.sound1 == loaded->list.sound1
               && again->list.sound2 == loaded->list.sound2 && again->list.wholeChannels == loaded->list.wholeChannels);
    FUZZ_CHECK(again->list.checked == loaded->list.checked);
    if (plainAscii(*loaded->list.items)) {
        FUZZ_CHECK(again->list.items == loaded->list.items);
    }

    // The order page with the list taken over: the plan's rows, the list's
    // items and marks. A unit index the page has no button for keeps "dbµV".
    OrderSnapshot order = orderFor(plan, loaded->planLabel);
    order.channelItems = *loaded->list.items;
    order.channelChecked = *loaded->list.checked;
    OrderLists::ApplyUkwRule(order.channelItems, order.channelChecked);
    const int unit = *loaded->list.unitIndex;
    order.unit = QString::fromUtf8(kUnits[unit >= 0 && unit < 3 ? unit : 0]);
    order.pictureOrCentre = s.pictureOrCentre;
    order.sound1 = s.sound1;
    order.sound2 = s.sound2;
    order.wholeChannels = s.wholeChannels;
    const OrderOutcome out = runOrder(order, folder.path() + QStringLiteral("karte/"));
    if (out.result == OrderBuilder::Result::Finished) {
        FUZZ_CHECK(out.files.size() == 1);
        const TMeasFile &f = out.files.first();
        for (const TMeasValue &v : f.values) {
            // A channel row of the plan, 0 or the outside marker.
            FUZZ_CHECK(v.channelRow < plan.rowCount() || v.channelRow == std::min(plan.rowCount() + 2, 255));
        }
    }
    return 0;
}
