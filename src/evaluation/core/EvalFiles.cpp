#include "evaluation/core/EvalFiles.h"

EvalFiles EvalFiles::standard(TGA::PlanLookup findPlan)
{
    EvalFiles files;
    files.load = [findPlan = std::move(findPlan)](const QString &path) { return TGA::loadMeasFile(path, findPlan); };
    files.read = standardReader();
    return files;
}

EvalFiles::Reader EvalFiles::standardReader()
{
    return [](const QString &path) { return TGA::readMeasFile(path); };
}
