#pragma once

#include "orders/core/OrderLists.h"
#include <QString>
#include <optional>

// The order page's list operations that choose a file in a dialog or show a
// message: they ask through the prompter, call the typed readers and writers
// of OrderLists and show their failure.
class OrderListDialogs
{
public:
    // Opens a plan for orders (the settings stay untouched). Whether a plan was
    // chosen or not, `planPath` and `label` describe the plan now in the grid
    // and `items` are its channel names, all to be shown unchecked.
    static bool OpenOrderPlan(FileDialog &dialog, const QString &programFolder, IniSettings &settings,
                              TextGrid &plan, QString &planPath, QString &label, QStringList &items);
    // The save dialog, then OrderLists::writeChannelList to the chosen name with ".klt";
    // false when nothing was written (after the failure's message).
    static bool SaveChannelList(FileDialog &dialog, const QString &programFolder, const QString &planPath,
                                const OrderLists::ChannelListSettings &settings, const QStringList &items,
                                const QVector<bool> &checked, QString &nameLabel);
    // Loads a channel list (and the plan it names, into `plan`): the plan is
    // looked up by its file name in the plan folder, whatever folder the list
    // names, else chosen in the dialog. Returns nothing when the dialog was
    // cancelled.
    static std::optional<OrderLists::LoadedChannelList> LoadChannelList(FileDialog &dialog,
                                                                        const QString &programFolder,
                                                                        IniSettings &settings, TextGrid &plan);
    // OrderLists::addFrequency, showing its failure.
    static std::optional<qsizetype> AddFrequency(QStringList &list, const QString &text,
                                                 std::optional<double> value);
    // Replaces the list by the lines of a .fql file chosen in the dialog.
    static bool LoadFrequencyList(FileDialog &dialog, const QString &programFolder, QStringList &list,
                                  QString &nameLabel);
    static bool SaveFrequencyList(FileDialog &dialog, const QString &programFolder, const QStringList &list,
                                  const QString &nameLabel);
};
