#include "cli/CliCheck.h"

#include "cli/CliCommon.h"
#include "common/AppPaths.h"
#include "common/IniSettings.h"
#include "common/TextGrid.h"
#include "limits/core/LimitCheck.h"
#include "limits/core/LimitProfile.h"
#include "limits/core/LimitReport.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <optional>

namespace CliCheck {

namespace {

// A profile named on the command line: a path, or a name in the folder
// "Grenzwerte" (with or without its extension).
QString profilePath(const QString &given, const QString &programFolder)
{
    if (given.contains(QLatin1Char('/')) || QFileInfo::exists(given)) {
        return Cli::absolute(given);
    }
    const QString ext = QLatin1String(LimitProfile::kExtension);
    return LimitProfile::StandardFolder(programFolder) + given
           + (given.endsWith(ext, Qt::CaseInsensitive) ? QString() : ext);
}

} // namespace

int run(const QStringList &args)
{
    QCommandLineParser parser;
    const QCommandLineOption profileOption(
        QStringLiteral("grenzwerte"),
        QStringLiteral("Grenzwert - Datei (.grw) oder ihr Name im Ordner Grenzwerte; ohne Angabe die in den "
                       "Einstellungen gewählte."),
        QStringLiteral("PROFIL"));
    const QCommandLineOption planOption(
        QStringLiteral("plan"),
        QStringLiteral("Kanaleinteilung für Dateien, deren Kanaleinteilung nicht im Ordner Kanaleinteilung liegt."),
        QStringLiteral("DATEI"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Ergebnis als JSON ausgeben."));
    parser.addOption(profileOption);
    parser.addOption(planOption);
    parser.addOption(json);
    parser.addPositionalArgument(QStringLiteral("DATEI"), QStringLiteral("Messwertdateien (.mwd)"),
                                 QStringLiteral("DATEI..."));
    int exit = Cli::Done;
    if (!Cli::parse(parser,
                    args,
                    QStringLiteral("Prüft die gemessenen Pegel gegen die Grenzwerte (Nutzpegel an der Anschlussdose).\n"
                                   "0 heißt: alle Messpunkte bestanden. Dazu kommen 4 (ein Messpunkt nicht "
                                   "bestanden) und 5 (keiner nicht bestanden, aber ein Messpunkt nicht bewertbar)."),
                    exit)) {
        return exit;
    }
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        Cli::err(QStringLiteral("Fehler: Keine Messwertdatei angegeben."));
        return Cli::Usage;
    }

    const QString programFolder = AppPaths::programFolder();
    const QString path = parser.isSet(profileOption)
                             ? profilePath(parser.value(profileOption), programFolder)
                             : LimitProfile::ActiveProfilePath(IniSettings(), programFolder);
    const Outcome<LimitProfile> profile = LimitProfile::Read(path);
    if (!profile) {
        return Cli::fail(profile.failure(), Cli::CardUse::Read);
    }

    std::shared_ptr<const MeasPlan> fallback;
    if (parser.isSet(planOption)) {
        TextGrid grid(1, 1);
        const Status read = Cli::readPlan(Cli::absolute(parser.value(planOption)), grid);
        if (!read) {
            return Cli::fail(read.failure(), Cli::CardUse::Read);
        }
        fallback = MeasPlan::Shared(grid.rows());
    }

    const QString plans = programFolder + QLatin1String(AppPaths::kChannelPlans) + QLatin1Char('/');
    QVector<LimitCheckFile> checked;
    int result = Cli::Done;
    for (const QString &file : files) {
        const QString abs = Cli::absolute(file);
        Outcome<Measurement> read = LimitCheck::ReadFile(abs, plans);
        if (!read) {
            result = Cli::fail(read.failure(), Cli::CardUse::Read);
            continue;
        }
        if (!read->planFound() && !read->planName.isEmpty() && fallback) {
            read->attachPlan(fallback);
        }
        checked.append(LimitCheck::Judge(*read, *profile));
    }

    const QString profileName = LimitProfile::NameOf(path);
    if (parser.isSet(json)) {
        Cli::out(QString::fromUtf8(LimitReport::Json(checked, profileName)));
    } else if (!checked.isEmpty()) {
        Cli::out(LimitReport::Text(LimitReport::Lines(checked, profileName)));
    }
    if (result != Cli::Done) {
        return result;
    }
    bool notJudged = false;
    for (const LimitCheckFile &f : checked) {
        if (f.verdict == LimitVerdict::Failed) {
            return Failed;
        }
        notJudged = notJudged || f.verdict == LimitVerdict::NotJudged;
    }
    return notJudged ? int(NotJudged) : int(Cli::Done);
}

} // namespace CliCheck
