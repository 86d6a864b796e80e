// The settings file as the program meets it at start: the plan it names
// loaded into the plan table (the default plan on a first start), and the
// plan's save dialog prepared from it. The input is the settings file, then
// a line "----" and the content of the plan file "Kanaleinteilung/eigen.dat";
// "%P%" stands for the program folder, so that seeds can name its files.
// A start that neither loads the named plan nor says so, a table changed by
// a plan that was not loaded, or a first start that does not remember the
// default plan are findings.
#include "FuzzSupport.h"

#include "channels/ChannelPlanDialogs.h"
#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/IniSettings.h"
#include "common/TextGrid.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static FuzzProgramFolder folder;
    SilentPrompter &prompter = SilentPrompter::installed();
    QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    input.replace("%P%", folder.path().toUtf8());
    const qsizetype split = input.indexOf("\n----\n");
    const QByteArray ini = split < 0 ? input : input.left(split + 1);
    folder.write(QStringLiteral("Kanaleinteilung/eigen.dat"), split < 0 ? QByteArray() : input.mid(split + 6));
    // A new name each time: the settings reader keeps files it has read.
    static int run = 0;
    QFile::remove(folder.path() + QStringLiteral("lvxPCRS232-%1.ini").arg(run));
    const QString iniPath = folder.write(QStringLiteral("lvxPCRS232-%1.ini").arg(++run), ini);

    IniSettings settings(iniPath);
    const QString named = settings.readString(QLatin1String(IniSettings::kSection),
                                              QLatin1String(IniSettings::kChannelPlanKey),
                                              QLatin1String(IniSettings::kNone));
    TextGrid grid(12, 1);
    grid.setCell(1, 0, QStringLiteral("vorher"));
    QString name, path;
    const int shown = prompter.shown;
    ChannelPlanDialogs::LoadDefaultChannelPlan(settings, folder.path(), &name, &path, grid);
    const QString remembered = settings.readString(QLatin1String(IniSettings::kSection),
                                                   QLatin1String(IniSettings::kChannelPlanKey),
                                                   QLatin1String(IniSettings::kNone));
    // The plan the settings name, relative ones in the program folder.
    const QString planPath = TKE::PlanPathFromSettings(remembered, folder.path());
    if (named == QLatin1String(IniSettings::kNone)) {
        // A first start remembers the default plan.
        FUZZ_CHECK(planPath == folder.defaultPlan());
    } else {
        FUZZ_CHECK(remembered == named);
    }
    if (path.isEmpty()) {
        FUZZ_CHECK(prompter.shown > shown);
        FUZZ_CHECK(grid.rowCount() == 1 && grid.colCount() == 12 && grid.cell(1, 0) == QStringLiteral("vorher"));
    } else {
        FUZZ_CHECK(prompter.shown == shown && path == planPath && name == AppPaths::fileNamePart(path));
    }

    // The save dialog starts where the remembered plan lies.
    FileDialog dialog(FileDialog::Kind::Save);
    QString label = path;
    prompter.files.clear();
    FUZZ_CHECK(!ChannelPlanDialogs::SaveChannelPlan(dialog, folder.path(), label, settings, grid));
    FUZZ_CHECK(dialog.fileName == planPath);
    return 0;
}
