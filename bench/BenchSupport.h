#pragma once

#include "common/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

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
        m_programFolder.emplace(path());
    }
    QString path() const { return m_dir.path() + QLatin1Char('/'); }

private:
    QTemporaryDir m_dir;
    std::optional<AppPaths::ScopedProgramFolder> m_programFolder;
};

// The baseline of the grid file benchmarks: read the bytes, split them into
// lines and fields, write the same bytes back.
inline qsizetype readSplitWrite(const QString &in, const QString &out)
{
    QFile f(in);
    f.open(QIODevice::ReadOnly);
    const QByteArray all = f.readAll();
    qsizetype fields = 0;
    for (const QByteArray &line : all.split('\n')) {
        fields += line.split('*').size();
    }
    QFile o(out);
    o.open(QIODevice::WriteOnly);
    o.write(all);
    return fields;
}
