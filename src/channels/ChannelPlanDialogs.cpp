/*
 * Connects channel-plan reading, writing, finding and row deletion from TKE with the file dialog,
 * the prompter and the remembered plan in the settings. Each operation fills the grid only on
 * success and shows any failure through the prompter. Labels and the remembered path change only
 * after the plan was read or written.
 */
#include "channels/ChannelPlanDialogs.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/AppPaths.h"
#include "common/FileDialog.h"
#include "common/GridTextFile.h"
#include "common/IniSettings.h"
#include "common/Prompter.h"
#include "common/TextGrid.h"

void ChannelPlanDialogs::LoadDefaultChannelPlan(IniSettings &settings, const QString &programFolder,
                                                QString *nameLabel, QString *pathLabel, TextGrid &grid)
{
    const QString path = TKE::rememberedPlanPath(settings, programFolder);
    Outcome<GridTextFile::Content> plan = TKE::readChannelPlan(path);
    // On failure the grid and both labels keep their old contents.
    if (!plan) {
        Prompter::instance().showFailure(plan.failure());
        return;
    }
    GridTextFile::fill(std::move(*plan), grid);
    // Either label may be null and is then skipped.
    if (nameLabel) {
        *nameLabel = AppPaths::fileNamePart(path);
    }
    if (pathLabel) {
        *pathLabel = path;
    }
}

bool ChannelPlanDialogs::OpenChannelPlan(FileDialog &dialog, const QString &programFolder, bool remember,
                                         QString &label, IniSettings &settings, TextGrid &grid)
{
    FileDialog::presetOpen(dialog, QLatin1String(TKE::kFilter),
                           programFolder + QLatin1String(AppPaths::kChannelPlans));
    // A cancelled dialog leaves grid, label and settings untouched.
    if (!Prompter::instance().runFileDialog(dialog)) {
        return false;
    }
    const QString path = dialog.fileName;
    // A file that is not there, cannot be read or is far too large for a
    // plan leaves the grid as it was; saying so beats a plan that silently
    // stays the old one.
    Outcome<GridTextFile::Content> plan = TKE::readChannelPlan(path);
    if (!plan) {
        Prompter::instance().showFailure(plan.failure());
        return false;
    }
    GridTextFile::fill(std::move(*plan), grid);
    // Remembered only when the caller asks and the plan was read.
    if (remember) {
        TKE::rememberPlan(settings, path, programFolder);
    }
    label = path;
    return true;
}

bool ChannelPlanDialogs::SaveChannelPlan(FileDialog &dialog, const QString &programFolder, QString &label,
                                         IniSettings &settings, const TextGrid &grid)
{
    // Cleared so that a name from an earlier use of the same dialog is not offered.
    dialog.fileName.clear();
    dialog.filter = QLatin1String(TKE::kFilter);
    if (const std::optional<QString> remembered = TKE::rememberedPlan(settings, programFolder)) {
        dialog.initialDir = AppPaths::folderPart(*remembered);
        dialog.fileName = *remembered;
    } else {
        dialog.initialDir = programFolder + QLatin1String(AppPaths::kChannelPlans);
    }
    if (!Prompter::instance().runFileDialog(dialog)) {
        return false;
    }
    const Outcome<QString> written = TKE::writeChannelPlan(dialog.fileName, grid);
    if (!written) {
        Prompter::instance().showFailure(written.failure(), Prompter::Icon::Warning);
        return false;
    }
    // Both use the path writeChannelPlan returns rather than the name typed in. A successful save
    // is always remembered, unlike opening.
    TKE::rememberPlan(settings, *written, programFolder);
    label = *written;
    return true;
}

bool ChannelPlanDialogs::FindChannelPlan(const QString &planName, FileDialog &dialog, bool remember, QString &label,
                                         IniSettings &settings, TextGrid &grid, const QString &folder,
                                         const QString &programFolder)
{
    Outcome<GridTextFile::Content> plan = TKE::findChannelPlan(planName, folder);
    // A plan found by name labels the grid with that name, not a path, and is not remembered.
    if (plan) {
        GridTextFile::fill(std::move(*plan), grid);
        label = planName;
        return true;
    }
    Prompter::instance().showFailure(plan.failure());
    // After the failure is shown, the user may pick the plan by hand; the result is that of the
    // open dialog.
    return OpenChannelPlan(dialog, programFolder, remember, label, settings, grid);
}

void ChannelPlanDialogs::DeletePlanRows(int firstRow, int lastRow, TextGrid &grid)
{
    // What the grid holds after a failed deletion depends on TKE::deletePlanRows.
    if (const Status deleted = TKE::deletePlanRows(firstRow, lastRow, grid); !deleted) {
        Prompter::instance().showFailure(deleted.failure());
    }
}
