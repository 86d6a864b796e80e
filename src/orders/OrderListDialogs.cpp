/*
 * Runs the order page's file dialogs for channel plans, channel lists and frequency lists, and
 * shows through the prompter each failure that the OrderLists readers and writers report. Each
 * method that runs the dialog itself first sets its filter, its initial folder below the program
 * folder and its file name, then returns false or nothing before any file is read or written if
 * the dialog is cancelled. Results go back through reference parameters or in a LoadedChannelList.
 */
#include "orders/OrderListDialogs.h"

#include "channels/ChannelPlanDialogs.h"
#include "common/AppPaths.h"
#include "common/FileDialog.h"
#include "common/Prompter.h"
#include "common/TextGrid.h"
#include "orders/core/OrderLists.h"

bool OrderListDialogs::OpenOrderPlan(FileDialog &dialog, const QString &programFolder, IniSettings &settings,
                                     TextGrid &plan, QString &planPath, QString &label, QStringList &items)
{
    // A copy is opened, so planPath only changes once a plan was really loaded.
    QString shown = planPath;
    const bool loaded = ChannelPlanDialogs::OpenChannelPlan(dialog, programFolder, false, shown, settings, plan);
    if (loaded) {
        planPath = shown;
    }
    // Set even when nothing was loaded: the placeholder "Datei Name" when no plan path is known,
    // else the file name of the current path.
    label = planPath.isEmpty() ? QStringLiteral("Datei Name") : AppPaths::fileNamePart(planPath);
    // Read from the grid, so the names match whatever plan the grid holds after the attempt.
    items = OrderLists::channelNames(plan);
    return loaded;
}

bool OrderListDialogs::SaveChannelList(FileDialog &dialog, const QString &programFolder, const QString &planPath,
                                       const OrderLists::ChannelListSettings &s, const QStringList &items,
                                       const QVector<bool> &checked, QString &nameLabel)
{
    dialog.filter = QLatin1String(OrderLists::kChannelListFilter);
    // The current list's name is offered as the file name to save under.
    dialog.fileName = nameLabel;
    dialog.initialDir = programFolder + QLatin1String(AppPaths::kChannelLists);
    if (!Prompter::instance().runFileDialog(dialog)) {
        return false;
    }
    // The chosen name is forced to end in ".klt" before writing.
    const QString path = AppPaths::forceExtension(dialog.fileName, QStringLiteral(".klt"));
    const Status written = OrderLists::writeChannelList(path, planPath, s, items, checked);
    if (!written) {
        // A write error is a warning; saving without a plan the program's message.
        if (written.failure().kind == Failure::Kind::NotWritable) {
            Prompter::instance().warning(written.failure().text);
        } else {
            Prompter::instance().showMessage(written.failure().text);
        }
        return false;
    }
    // nameLabel changes only after a successful write.
    nameLabel = AppPaths::fileNamePart(path);
    return true;
}

std::optional<OrderLists::LoadedChannelList> OrderListDialogs::LoadChannelList(FileDialog &dialog,
                                                                               const QString &programFolder,
                                                                               IniSettings &settings, TextGrid &plan)
{
    // Cleared so that the open dialog suggests no earlier name.
    dialog.fileName.clear();
    dialog.filter = QLatin1String(OrderLists::kChannelListFilter);
    dialog.initialDir = programFolder + QLatin1String(AppPaths::kChannelLists);
    if (!Prompter::instance().runFileDialog(dialog)) {
        return std::nullopt;
    }
    OrderLists::LoadedChannelList out;
    const QString path = dialog.fileName;
    // Set before reading, so a failed read still returns `out` rather than nothing, and the caller
    // can tell a failure from a cancel.
    out.fileName = AppPaths::fileNamePart(path);
    Outcome<OrderLists::ChannelListFile> read = OrderLists::readChannelList(path);
    if (!read) {
        Prompter::instance().showMessage(read.failure().text);
        return out;
    }

    // The plan the list was made for, by its file name in the plan folder:
    // a path read from a file never leads anywhere else. A plan kept
    // elsewhere is chosen in the dialog.
    const QString planFolder = programFolder + QLatin1String(AppPaths::kChannelPlans) + QLatin1Char('/');
    QString label;
    // Only the file name part of the path stored in the list is searched for in the plan folder.
    if (!ChannelPlanDialogs::FindChannelPlan(AppPaths::fileNamePart(read->planPath), dialog, false, label, settings,
                                             plan, planFolder, programFolder)) {
        Prompter::instance().showMessage(
            QStringLiteral("Kanallist konnte nicht weiter ausgelesen werden, weil die Kanaleinteilung fehlt"));
        return out;
    }
    out.planLoaded = true;
    // Found in the plan folder the label is the name; chosen in the dialog it is the path.
    out.planPath = label.contains(QLatin1Char('/')) ? label : planFolder + label;
    out.planLabel = AppPaths::fileNamePart(out.planPath);
    out.planItems = OrderLists::channelNames(plan);
    out.list = std::move(read).value();
    // A settings failure is shown, but the list and the loaded plan are still returned.
    if (out.list.settingsFailure) {
        Prompter::instance().showMessage(out.list.settingsFailure->text);
    }
    return out;
}

std::optional<qsizetype> OrderListDialogs::AddFrequency(QStringList &list, const QString &text,
                                                        std::optional<double> value)
{
    // On success the result is what OrderLists::addFrequency returned; on failure its text is
    // shown and nothing is returned.
    const Outcome<qsizetype> added = OrderLists::addFrequency(list, text, value);
    if (!added) {
        Prompter::instance().showMessage(added.failure().text);
        return std::nullopt;
    }
    return *added;
}

bool OrderListDialogs::LoadFrequencyList(FileDialog &dialog, const QString &programFolder, QStringList &list,
                                         QString &nameLabel)
{
    dialog.fileName.clear();
    dialog.filter = QLatin1String(OrderLists::kFrequencyListFilter);
    dialog.initialDir = programFolder + QLatin1String(AppPaths::kFrequencyLists);
    if (!Prompter::instance().runFileDialog(dialog)) {
        return false;
    }
    Outcome<QStringList> read = OrderLists::readFrequencyList(dialog.fileName);
    if (!read) {
        Prompter::instance().showMessage(read.failure().text);
        return false;
    }
    // The list is replaced only after a successful read; on failure it and nameLabel keep their
    // old values.
    list = std::move(read).value();
    nameLabel = AppPaths::fileNamePart(dialog.fileName);
    return true;
}

bool OrderListDialogs::SaveFrequencyList(FileDialog &dialog, const QString &programFolder, const QStringList &list,
                                         const QString &nameLabel)
{
    dialog.filter = QLatin1String(OrderLists::kFrequencyListFilter);
    dialog.initialDir = programFolder + QLatin1String(AppPaths::kFrequencyLists);
    dialog.fileName = nameLabel;
    if (!Prompter::instance().runFileDialog(dialog)) {
        return false;
    }
    const Status written =
        OrderLists::writeFrequencyList(AppPaths::forceExtension(dialog.fileName, QStringLiteral(".fql")), list);
    if (!written) {
        // Every write failure of a frequency list is shown as a warning.
        Prompter::instance().warning(written.failure().text);
        return false;
    }
    return true;
}
