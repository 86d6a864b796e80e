#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

struct LimitCheckFile;

// lvx-mmc-cli pruefen DATEI.mwd... [--grenzwerte PROFIL] [--plan DATEI]
// [--json]: the measured levels judged against a limit profile.
// Exit codes: 0 every point passed, 4 a point failed, 5 none failed but a
// point could not be judged at all; 1 and 2 as every command.
namespace CliCheck {

enum Exit { Failed = 4, NotJudged = 5 };

int run(const QStringList &args);

// A profile named on the command line: a path, or a name in the folder
// "Grenzwerte" (with or without its extension).
QString profilePath(const QString &given, const QString &programFolder);
// The exit code of judged points: 4 when one failed, else 5 when one could
// not be judged at all, else 0.
int verdictExit(const QVector<LimitCheckFile> &checked);

} // namespace CliCheck
