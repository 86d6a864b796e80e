#include "orders/core/OrderLists.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/AppPaths.h"
#include "common/FileDialog.h"
#include "common/GermanFormat.h"
#include "common/GridTextFile.h"
#include "common/Prompter.h"
#include "common/SafeFile.h"
#include "common/TextGrid.h"
#include "common/Win1252.h"


#include <algorithm>

namespace {

QString cannotCreate(const QString &path)
{
    return QStringLiteral("Datei ") + path + QStringLiteral(" konnte nicht angelegt werden");
}

double clampTo(double v, double lo, double hi)
{
    return std::clamp(v, lo, hi);
}

} // namespace

QStringList OrderLists::channelNames(const TextGrid &plan)
{
    QStringList out;
    for (int r = 1; r < plan.rowCount(); ++r) {
        out << plan.cell(TKE::ColChannelName, r);
    }
    return out;
}

QVector<bool> OrderLists::CheckAllChannels(const QStringList &names, bool checked)
{
    QVector<bool> out;
    out.reserve(names.size());
    for (const QString &name : names) {
        out << (checked && name != QLatin1String("S1"));
    }
    return out;
}

bool OrderLists::ApplyUkwRule(const QStringList &names, QVector<bool> &checked)
{
    const qsizetype ukw = names.indexOf(QStringLiteral("UKW"));
    if (ukw < 0 || ukw + 1 >= names.size() || ukw + 1 >= checked.size() || !checked[ukw] || !checked[ukw + 1]) {
        return false;
    }
    checked[ukw + 1] = false;
    return true;
}

bool OrderLists::OpenOrderPlan(FileDialog &dialog, const QString &programFolder, IniSettings &settings,
                               TextGrid &plan, QString &planPath, QString &label, QStringList &items)
{
    QString shown = planPath;
    const bool loaded = TKE::OpenChannelPlan(dialog, programFolder, false, shown, settings, plan);
    if (loaded) {
        planPath = shown;
    }
    label = planPath.isEmpty() ? QStringLiteral("Datei Name") : AppPaths::fileNamePart(planPath);
    items = channelNames(plan);
    return loaded;
}

bool OrderLists::SaveChannelList(FileDialog &dialog, const QString &programFolder, const QString &planPath,
                                 const ChannelListSettings &s, const QStringList &items,
                                 const QVector<bool> &checked, QString &nameLabel)
{
    dialog.filter = QLatin1String(kChannelListFilter);
    dialog.fileName = nameLabel;
    dialog.initialDir = programFolder + QLatin1String(AppPaths::kChannelLists);
    if (!Prompter::instance().runFileDialog(dialog)) {
        return false;
    }
    if (planPath.isEmpty()) {
        Prompter::instance().showMessage(QStringLiteral("Fehler: Es wurde keine Kanaleinteilung geladen!"));
        return false;
    }
    TextGrid table(2, int(items.size()) + 8);
    table.setFixedRows(0);
    table.setFixedCols(0);
    auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    const QStringList rows[] = {
        {QStringLiteral("Version"), QStringLiteral("01")},
        {planPath, QStringLiteral("Kanalplan")},
        {QString::number(s.unitIndex), QStringLiteral("Masseinheit")},
        {flag(s.pictureOrCentre), QStringLiteral("BildMitte")},
        {flag(s.sound1), QStringLiteral("Tontraeger")},
        {flag(s.sound2), QStringLiteral("Tontraeger2")},
        {flag(s.wholeChannels), QStringLiteral("gesKanal")},
        {QString::number(s.resolutionIndex), QStringLiteral("Aufloesung")},
    };
    for (int r = 0; r < 8; ++r) {
        table.setRowCells(r, rows[r]);
    }
    for (int i = 0; i < items.size(); ++i) {
        table.setRowCells(8 + i, {flag(checked.value(i)), items[i]});
    }
    const QString path = AppPaths::forceExtension(dialog.fileName, QStringLiteral(".klt"));
    if (!GridTextFile::save(path, table)) {
        Prompter::instance().warning(cannotCreate(path));
        return false;
    }
    nameLabel = AppPaths::fileNamePart(path);
    return true;
}

std::optional<OrderLists::LoadedChannelList> OrderLists::LoadChannelList(FileDialog &dialog,
                                                                         const QString &programFolder,
                                                                         IniSettings &settings, TextGrid &plan)
{
    dialog.fileName.clear();
    dialog.filter = QLatin1String(kChannelListFilter);
    dialog.initialDir = programFolder + QLatin1String(AppPaths::kChannelLists);
    if (!Prompter::instance().runFileDialog(dialog)) {
        return std::nullopt;
    }
    LoadedChannelList out;
    const QString path = dialog.fileName;
    out.fileName = AppPaths::fileNamePart(path);
    TextGrid table(2, 1);
    table.setFixedRows(0);
    table.setFixedCols(0);
    if (!GridTextFile::load(path, table) || table.cell(0, 0) != QLatin1String("Version")
        || table.cell(1, 0) != QLatin1String("01")) {
        Prompter::instance().showMessage(
            QStringLiteral("Fehler bei der ausgewählten Datei! Es ist keine Kanaleinteilung"));
        return out;
    }

    // The plan the list was made for, by its file name in the plan folder:
    // a path read from a file never leads anywhere else. A plan kept
    // elsewhere is chosen in the dialog.
    const QString planFolder = programFolder + QLatin1String(AppPaths::kChannelPlans) + QLatin1Char('/');
    QString label;
    if (!TKE::FindChannelPlan(AppPaths::fileNamePart(table.cell(0, 1)), dialog, false, label, settings, plan,
                              planFolder, programFolder)) {
        Prompter::instance().showMessage(
            QStringLiteral("Kanallist konnte nicht weiter ausgelesen werden, weil die Kanaleinteilung fehlt"));
        return out;
    }
    out.planLoaded = true;
    // Found in the plan folder the label is the name; chosen in the dialog it is the path.
    out.planPath = label.contains(QLatin1Char('/')) ? label : planFolder + label;
    out.planLabel = AppPaths::fileNamePart(out.planPath);
    out.planItems = channelNames(plan);

    const auto failed = [&] {
        Prompter::instance().showMessage(
            QStringLiteral("Ein Fehler ist aufgetreten! Die Kanalliste konnte nicht geladen werden!"));
        return out;
    };
    int unit = 0;
    if (!GermanFormat::toInt(table.cell(0, 2), &unit)) {
        return failed();
    }
    out.unitIndex = unit;
    const auto on = [&](int row) { return table.cell(0, row) == QLatin1String("1"); };
    out.pictureOrCentre = on(3);
    out.sound1 = on(4);
    out.sound2 = on(5);
    out.wholeChannels = on(6);
    int resolution = -1;
    if (!GermanFormat::toInt(table.cell(0, 7), &resolution)) {
        return failed();
    }
    out.resolutionIndex = resolution;
    QStringList items;
    QVector<bool> checked;
    for (int r = 8; r < table.rowCount(); ++r) {
        items << table.cell(1, r);
        checked << on(r);
    }
    out.items = items;
    out.checked = checked;
    return out;
}

std::optional<qsizetype> OrderLists::AddFrequency(QStringList &list, const QString &text,
                                                  std::optional<double> value)
{
    if (!value || !GermanFormat::onRaster(*value)) {
        Prompter::instance().showMessage(
            QStringLiteral("Fehler: die 2. Stelle nach dem Komma muss 0 oder 5 sein!! z.B. 20,85"));
        return std::nullopt;
    }
    // Entries are compared as numbers; a line that is no number (from a
    // loaded file) takes no part in the comparison.
    const qint64 code = GermanFormat::roundHalfEven(*value * 20.0);
    QVector<std::optional<qint64>> codes;
    for (const QString &e : list) {
        double v = 0;
        codes << (GermanFormat::toDouble(e, &v) ? std::optional<qint64>(GermanFormat::roundHalfEven(v * 20.0))
                                                 : std::nullopt);
    }
    for (const auto &c : codes) {
        if (c && *c == code) {
            Prompter::instance().showMessage(QStringLiteral("Fehler: Diese Frequenz ist bereits vorhanden!!"));
            return std::nullopt;
        }
    }
    qsizetype at = list.size();
    if (!codes.isEmpty() && codes[0] && code < *codes[0]) {
        at = 0;
    }
    for (qsizetype i = 0; at == list.size() && i + 1 < codes.size(); ++i) {
        if (codes[i] && codes[i + 1] && *codes[i] < code && code < *codes[i + 1]) {
            at = i + 1;
        }
    }
    list.insert(at, text);
    return at;
}

bool OrderLists::LoadFrequencyList(FileDialog &dialog, const QString &programFolder, QStringList &list,
                                   QString &nameLabel)
{
    dialog.fileName.clear();
    dialog.filter = QLatin1String(kFrequencyListFilter);
    dialog.initialDir = programFolder + QLatin1String(AppPaths::kFrequencyLists);
    if (!Prompter::instance().runFileDialog(dialog)) {
        return false;
    }
    const Outcome<QByteArray> content = GridTextFile::readText(dialog.fileName);
    // One frequency per line, so a list box of more lines than a grid may
    // have rows is no frequency list either.
    if (!content || GridTextFile::measure(*content).rows > GridTextFile::kMaxRows) {
        Prompter::instance().showMessage(FileDialog::notLoadedMessage(dialog.fileName));
        return false;
    }
    list = GridTextFile::lines(*content);
    nameLabel = AppPaths::fileNamePart(dialog.fileName);
    return true;
}

bool OrderLists::SaveFrequencyList(FileDialog &dialog, const QString &programFolder, const QStringList &list,
                                   const QString &nameLabel)
{
    dialog.filter = QLatin1String(kFrequencyListFilter);
    dialog.initialDir = programFolder + QLatin1String(AppPaths::kFrequencyLists);
    dialog.fileName = nameLabel;
    if (!Prompter::instance().runFileDialog(dialog)) {
        return false;
    }
    const QString path = AppPaths::forceExtension(dialog.fileName, QStringLiteral(".fql"));
    QByteArray bytes;
    for (const QString &e : list) {
        bytes += Win1252::encode(e) + "\r\n";
    }
    if (!SafeFile::write(path, bytes)) {
        Prompter::instance().warning(cannotCreate(path));
        return false;
    }
    return true;
}

OrderLists::ScanRange OrderLists::ScanStartLeft(ScanRange r)
{
    if (r.start >= r.end) {
        r.end = clampTo(r.start + r.raster, 4.05, 2150);
    }
    return r;
}

OrderLists::ScanRange OrderLists::ScanEndLeft(ScanRange r)
{
    if (r.end <= r.start) {
        r.start = clampTo(r.end - r.raster, 4, 2150);
    }
    return r;
}

OrderLists::ScanRange OrderLists::ScanRasterLeft(ScanRange r)
{
    if (r.end < r.start + r.raster) {
        r.end = clampTo(r.start + r.raster, 4.05, 2150);
    }
    return r;
}
