#include "evaluation/core/EvalFiles.h"

#include "common/AppPaths.h"
#include "common/IniSettings.h"

EvalFiles EvalFiles::standard(FileDialog &planDialog, IniSettings &settings)
{
    EvalFiles files;
    files.load = [&planDialog, &settings](const QString &path) {
        return TGA::LoadMeasFile(path, planDialog, settings);
    };
    files.read = standardReader();
    files.limits = [&settings]() {
        const QString folder = AppPaths::programFolder();
        return LimitProfile::Read(LimitProfile::ActiveProfilePath(settings, folder));
    };
    return files;
}

EvalFiles::Reader EvalFiles::standardReader()
{
    return [](const QString &path) -> std::optional<TMeasFile> {
        TMeasFile file;
        if (!TGA::ReadMeasFile(path, file)) {
            return std::nullopt;
        }
        return file;
    };
}
