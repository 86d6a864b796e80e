#pragma once

#include "cli/CliCommon.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class QCommandLineOption;
struct LimitCheckFile;

// lvx-mmc-cli pruefen DATEI.mwd... [--grenzwerte PROFIL] [--plan DATEI]
// [--json]: the measured levels judged against a limit profile.
// Exit codes: 0 every point passed, 4 a point failed, 5 none failed but a
// point could not be judged at all; 1 and 2 as every command.
namespace CliCheck {

enum Exit { Failed = 4, NotJudged = 5 };

struct Options
{
    std::optional<QString> profile; // --grenzwerte
    std::optional<QString> plan;    // --plan
    bool json = false;
    QStringList files;
};

Cli::Parsed<Options> parse(const QStringList &args);
int run(const Options &options);
int run(const QStringList &args);

// "--grenzwerte PROFIL": a profile file or its name in the folder "Grenzwerte".
QCommandLineOption profileOption();
// The profile the command judges with: the one `given` names (a path, or a
// name in the folder "Grenzwerte", with or without its extension), else the
// one the settings name.
QString profilePath(const std::optional<QString> &given, const QString &programFolder);
// The exit code of judged points: 4 when one failed, else 5 when one could
// not be judged at all, else 0.
int verdictExit(const QVector<LimitCheckFile> &checked);

} // namespace CliCheck
