/*
 * Builds the standard file functions: a loader that reads with a plan lookup, a reader alone, and
 * a limits function that rereads the active profile.
 */
#include "evaluation/core/EvalFiles.h"

#include "common/AppPaths.h"
#include "common/IniSettings.h"

EvalFiles EvalFiles::standard(TGA::PlanLookup findPlan)
{
    EvalFiles files;
    files.load = [findPlan = std::move(findPlan)](const QString &path) { return TGA::loadMeasFile(path, findPlan); };
    files.read = standardReader();
    return files;
}

EvalFiles::Limits EvalFiles::activeLimits(const IniSettings &settings)
{
    // The settings are captured by reference, so they must outlive the returned function.
    return [&settings]() {
        return LimitProfile::Read(LimitProfile::ActiveProfilePath(settings, AppPaths::programFolder()));
    };
}

EvalFiles::Reader EvalFiles::standardReader()
{
    return [](const QString &path) { return TGA::readMeasFile(path); };
}
