#pragma once

#include <QStringList>

// lvx-mmc-cli pruefen DATEI.mwd... [--grenzwerte PROFIL] [--plan DATEI]
// [--json]: the measured levels judged against a limit profile.
// Exit codes: 0 every point passed, 4 a point failed, 5 none failed but a
// point could not be judged at all; 1 and 2 as every command.
namespace CliCheck {

enum Exit { Failed = 4, NotJudged = 5 };

int run(const QStringList &args);

} // namespace CliCheck
