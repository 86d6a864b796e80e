/*
 * Reads and writes channel plan files through GridTextFile and looks up a plan by plain name in a
 * folder. It keeps the remembered plan path in the settings, relative when it lies inside the
 * program folder, and edits and colours rows of the plan grid. Failures come back as Outcome or
 * Status with their message text; nothing here asks the user. SettingsPlanValue produces what the
 * settings key stores, and PlanPathFromSettings turns that back into a full path.
 */
#include "channels/core/Unit_Kanaleinteilung.h"

#include "channels/core/Unit_GridHandling.h"
#include "common/AppPaths.h"
#include "common/FileDialog.h"
#include "common/GridTextFile.h"
#include "common/IniSettings.h"
#include "common/TextGrid.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Each call builds a QString from the IniSettings constants for the plan key.
QString section() { return QLatin1String(IniSettings::kSection); }
QString planKey() { return QLatin1String(IniSettings::kChannelPlanKey); }
QString none() { return QLatin1String(IniSettings::kNone); }

} // namespace

QString TKE::notLoadedMessage(const QString &path)
{
    return FileDialog::notLoadedMessage(path);
}

Outcome<GridTextFile::Content> TKE::readChannelPlan(const QString &path)
{
    return GridTextFile::read(path);
}

Outcome<QString> TKE::writeChannelPlan(const QString &chosenName, const TextGrid &grid)
{
    // The path with ".dat" forced is the one that is saved, reported in the failure and returned.
    const QString path = AppPaths::forceExtension(chosenName, QStringLiteral(".dat"));
    if (!GridTextFile::save(path, grid)) {
        return Failure::make(Failure::Kind::NotWritable, path,
                             QStringLiteral("Datei ") + path + QStringLiteral(" konnte nicht angelegt werden"));
    }
    return path;
}

Outcome<GridTextFile::Content> TKE::findChannelPlan(const QString &planName, const QString &folder)
{
    // The name is appended directly to the folder, so `folder` must already end with a separator.
    const QString path = folder + planName;
    const auto notThere = [&](Failure::Kind kind) {
        return Failure::make(kind, path,
                             QStringLiteral("Die Kanaleinteilung ") + folder + planName
                                 + QStringLiteral(" existiert nicht im Standardpfad!"));
    };
    // Only a plain file name is looked up: a name from a file must not lead
    // out of the folder.
    const bool plain = !planName.isEmpty() && !planName.contains(QLatin1Char('/'))
                       && !planName.contains(QLatin1Char('\\')) && planName != QLatin1String("..")
                       && planName != QLatin1String(".");
    // Because of the short-circuit, a name that is not plain fails as Missing without the file
    // system being asked.
    if (!plain || !QFileInfo(path).isFile()) {
        return notThere(Failure::Kind::Missing);
    }
    Outcome<GridTextFile::Content> plan = readChannelPlan(path);
    if (!plan) {
        // The read failure's kind is kept, but its text is replaced by the "not in the standard
        // path" message.
        return notThere(plan.failure().kind);
    }
    return plan;
}

QString TKE::rememberedPlanPath(IniSettings &settings, const QString &programFolder)
{
    // A value equal to the none() default means no plan has been remembered yet.
    const QString value = settings.readString(section(), planKey(), none());
    if (value != none()) {
        return PlanPathFromSettings(value, programFolder);
    }
    const QString path = programFolder + QLatin1String(AppPaths::kChannelPlans) + QLatin1Char('/')
                         + QLatin1String(AppPaths::kDefaultPlanName);
    // The default path is stored here, so later calls take the branch above.
    settings.writeString(section(), planKey(), SettingsPlanValue(path, programFolder));
    return path;
}

QString TKE::SettingsPlanValue(const QString &path, const QString &programFolder)
{
    const QString folder = QDir::cleanPath(QDir(programFolder).absolutePath()) + QLatin1Char('/');
    const QString full = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Example: program folder "/opt/p" and path "/opt/p/Kanaleinteilung/X.dat" give
    // "Kanaleinteilung/X.dat". A path outside the folder is returned as it was passed, not
    // cleaned. The length test keeps an empty remainder from being stored.
    return full.startsWith(folder) && full.size() > folder.size() ? full.mid(folder.size()) : path;
}

QString TKE::PlanPathFromSettings(const QString &value, const QString &programFolder)
{
    // Empty and absolute values pass through unchanged. "Kanaleinteilung/X.dat" with program
    // folder "/opt/p" becomes "/opt/p/Kanaleinteilung/X.dat".
    if (value.isEmpty() || !QDir::isRelativePath(value)) {
        return value;
    }
    return QDir::cleanPath(QDir(programFolder).absolutePath()) + QLatin1Char('/') + value;
}

Status TKE::LoadNamedPlan(const QString &planName, const QString &folder, TextGrid &grid)
{
    Outcome<GridTextFile::Content> plan = findChannelPlan(planName, folder);
    if (!plan) {
        return plan.failure();
    }
    // The grid is touched only after the plan was found and read.
    GridTextFile::fill(std::move(*plan), grid);
    return success();
}

QString TKE::TrimPlanName(const QString &field, int fieldLength)
{
    const QStringView text = QStringView(field).left(fieldLength);
    const qsizetype at = text.lastIndexOf(u".dat");
    // The cut keeps the last ".dat" (case-sensitive): "TV.dat" followed by padding gives "TV.dat".
    // Without ".dat", the first fieldLength characters are returned, padding included.
    return (at < 0 ? text : text.left(at + 4)).toString();
}

std::optional<unsigned> TKE::ChannelCellColour(int col, int row, const TextGrid &grid)
{
    // The title row and the number column get no colour.
    if (row <= 0 || col <= 0) {
        return std::nullopt;
    }
    // Only the exact text "D" in the kind column counts as digital.
    return grid.cell(ColKind, row) == QLatin1String("D") ? kDigitalColour : kAnalogColour;
}

void TKE::InsertPlanRow(int row, TextGrid &grid)
{
    grid.beginUpdate();
    // Clamping lets `row` equal rowCount, which appends. Out-of-range values land at the nearest
    // end.
    const int at = std::clamp(row, 0, grid.rowCount());
    grid.setRowCount(grid.rowCount() + 1);
    // The new row is added last and then moved to `at`, so the rows from `at` on shift down one.
    // With 5 rows and row 2, the count becomes 6 and the new row sits at 2.
    grid.moveRow(grid.rowCount() - 1, at);
    grid.setRowCells(at, QStringList());
    grid.setCurrentRow(at);
    // Column 0 is rewritten because every row below the insertion has moved.
    GridHandle::RenumberRows(grid);
    grid.endUpdate();
}

Status TKE::deletePlanRows(int firstRow, int lastRow, TextGrid &grid)
{
    if (lastRow < firstRow) {
        return Failure::make(Failure::Kind::Refused, QString(),
                             QString::fromUtf8("Der 2. Eintrag muss grösser oder gleich dem 1. Eintrag sein"));
    }
    grid.beginUpdate();
    // `lastRow` is cut to the last existing index. A negative `firstRow` makes DeleteGridRows
    // return without deleting, but this still renumbers and reports success.
    GridHandle::DeleteGridRows(firstRow, std::min(lastRow, grid.rowCount() - 1), grid);
    GridHandle::RenumberRows(grid);
    grid.endUpdate();
    return success();
}


void TKE::rememberPlan(IniSettings &settings, const QString &path, const QString &programFolder)
{
    // Uses the same conversion as the first-start path, so both entries read back alike.
    settings.writeString(section(), planKey(), SettingsPlanValue(path, programFolder));
}

std::optional<QString> TKE::rememberedPlan(IniSettings &settings, const QString &programFolder)
{
    // Unlike rememberedPlanPath, nothing is written to the settings when no plan is remembered.
    const QString value = settings.readString(section(), planKey(), none());
    if (value == none()) {
        return std::nullopt;
    }
    return PlanPathFromSettings(value, programFolder);
}
