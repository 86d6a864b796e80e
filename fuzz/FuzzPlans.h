#pragma once

// The small plans and the limit profile the check's fuzz targets judge with.
#include "limits/core/LimitProfile.h"

#include <QString>
#include <QStringList>

// A plan row: number, name, A/D, norm, centre, picture carrier, sound
// carrier, lower and upper limit (offset 0).
inline QStringList fuzzPlanRow(const char *no, const char *name, const char *kind, const char *norm,
                               const char *centre, const char *picture, const char *sound, const char *lower,
                               const char *upper)
{
    return QStringList{QString::fromUtf8(no),    QString::fromUtf8(name),   QString::fromUtf8(kind),
                       QString::fromUtf8(norm),  QString::fromUtf8(centre), QString::fromUtf8(picture),
                       QString::fromUtf8(sound), QString(),                 QString::fromUtf8(lower),
                       QString::fromUtf8(upper), QStringLiteral("0"),       QString()};
}

// Windows for PAL, FM and DVB-T; the other types have none.
inline LimitProfile fuzzLimits()
{
    LimitProfile p;
    p.rows = {{QStringLiteral("PAL"), 600, 770, QString()}, {QStringLiteral("FM"), 500, 700, QString()},
              {QStringLiteral("DVB-T"), 450, 740, QString()}};
    return p;
}
