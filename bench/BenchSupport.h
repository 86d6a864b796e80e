#pragma once

#include "common/AppPaths.h"

#include <QDir>
#include <QTemporaryDir>

// A temporary program folder with the standard folders and the default plan.
class BenchFolder
{
public:
    BenchFolder()
    {
        for (const char *sub : {AppPaths::kChannelPlans, AppPaths::kPointLists, AppPaths::kChannelLists,
                                AppPaths::kFrequencyLists, AppPaths::kMeasData}) {
            QDir().mkpath(path() + QLatin1String(sub));
        }
        AppPaths::setProgramFolder(path());
    }
    ~BenchFolder() { AppPaths::setProgramFolder(QString()); }
    QString path() const { return m_dir.path() + QLatin1Char('/'); }

private:
    QTemporaryDir m_dir;
};
