/*
 * Runs the "pruefen" command, which judges measurement files against a limit profile. parse
 * collects the files and the optional --grenzwerte, --plan and --json. run reads the profile,
 * optionally reads a fallback channel plan, then reads and judges each file in turn. It prints
 * text or JSON and derives the exit code: read failures take precedence, otherwise verdictExit
 * applies.
 */
#include "cli/CliCheck.h"

#include "cli/CliCommon.h"
#include "common/AppPaths.h"
#include "common/IniSettings.h"
#include "common/TextGrid.h"
#include "limits/core/LimitCheck.h"
#include "measurement/core/PlanCache.h"
#include "limits/core/LimitProfile.h"
#include "limits/core/LimitReport.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <optional>

namespace CliCheck {

QCommandLineOption profileOption()
{
    return QCommandLineOption(
        QStringLiteral("grenzwerte"),
        QStringLiteral("Grenzwert - Datei (.grw) oder ihr Name im Ordner Grenzwerte; ohne Angabe die in den "
                       "Einstellungen gewählte."),
        QStringLiteral("PROFIL"));
}

// For example, "Neubau" becomes StandardFolder(programFolder) + "Neubau" + the extension, while
// "Neubau.GRW" keeps its extension because the check ignores case. A text with a slash, or one
// naming an existing file, is used as a path made absolute.
QString profilePath(const std::optional<QString> &option, const QString &programFolder)
{
    if (!option) {
        return LimitProfile::ActiveProfilePath(IniSettings(), programFolder);
    }
    const QString &given = *option;
    if (given.contains(QLatin1Char('/')) || QFileInfo::exists(given)) {
        return Cli::absolute(given);
    }
    const QString ext = QLatin1String(LimitProfile::kExtension);
    return LimitProfile::StandardFolder(programFolder) + given
           + (given.endsWith(ext, Qt::CaseInsensitive) ? QString() : ext);
}

// The first Failed verdict returns 4 at once; NotJudged is only remembered, so a later Failed
// still wins. An empty list gives 0.
int verdictExit(const QVector<LimitCheckFile> &checked)
{
    bool notJudged = false;
    for (const LimitCheckFile &f : checked) {
        if (f.verdict == LimitVerdict::Failed) {
            return Failed;
        }
        notJudged = notJudged || f.verdict == LimitVerdict::NotJudged;
    }
    return notJudged ? int(NotJudged) : int(Cli::Done);
}

Cli::Parsed<Options> parse(const QStringList &args)
{
    QCommandLineParser parser;
    const QCommandLineOption profile = profileOption();
    const QCommandLineOption planOption(
        QStringLiteral("plan"),
        QStringLiteral("Kanaleinteilung für Dateien, deren Kanaleinteilung nicht im Ordner Kanaleinteilung liegt."),
        QStringLiteral("DATEI"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Ergebnis als JSON ausgeben."));
    parser.addOption(profile);
    parser.addOption(planOption);
    parser.addOption(json);
    parser.addPositionalArgument(QStringLiteral("DATEI"), QStringLiteral("Messwertdateien (.mwd)"),
                                 QStringLiteral("DATEI..."));
    if (const auto stop = Cli::parse(parser,
                                     args,
                                     QStringLiteral("Prüft die gemessenen Pegel gegen die Grenzwerte (Nutzpegel an der Anschlussdose).\n"
                                                    "0 heißt: alle Messpunkte bestanden. Dazu kommen 4 (ein Messpunkt nicht "
                                                    "bestanden) und 5 (keiner nicht bestanden, aber ein Messpunkt nicht bewertbar)."))) {
        return *stop;
    }
    Options o;
    o.files = parser.positionalArguments();
    // Calling the command without any file is a call error (1).
    if (o.files.isEmpty()) {
        return Cli::wrongCall(QStringLiteral("Keine Messwertdatei angegeben."));
    }
    if (parser.isSet(profile)) {
        o.profile = parser.value(profile);
    }
    if (parser.isSet(planOption)) {
        o.plan = parser.value(planOption);
    }
    o.json = parser.isSet(json);
    return o;
}

int run(const Options &o)
{
    const QString programFolder = AppPaths::programFolder();
    const QString path = profilePath(o.profile, programFolder);
    const Outcome<LimitProfile> limits = LimitProfile::Read(path);
    // Without a readable profile nothing is judged.
    if (!limits) {
        return Cli::fail(limits.failure(), Cli::CardUse::Read);
    }

    std::shared_ptr<const MeasPlan> fallback;
    if (o.plan) {
        // readPlan fills the grid; MeasPlan::Shared then builds one plan from its rows, and that
        // plan is shared by every file that needs it.
        TextGrid grid(1, 1);
        const Status read = Cli::readPlan(Cli::absolute(*o.plan), grid);
        if (!read) {
            return Cli::fail(read.failure(), Cli::CardUse::Read);
        }
        fallback = MeasPlan::Shared(grid.rows());
    }

    const QString plans = programFolder + QLatin1String(AppPaths::kChannelPlans) + QLatin1Char('/');
    QVector<LimitCheckFile> checked;
    int result = Cli::Done;
    const PlanCache::Run run;
    for (const QString &file : o.files) {
        const QString abs = Cli::absolute(file);
        Outcome<Measurement> read = LimitCheck::ReadFile(abs, plans);
        // An unreadable file is reported and skipped, and the remaining files are still judged;
        // result keeps the code of the last such failure.
        if (!read) {
            result = Cli::fail(read.failure(), Cli::CardUse::Read);
            continue;
        }
        // The fallback is attached only to a file that names a plan which was not found; a file
        // naming no plan gets none.
        if (!read->planFound() && !read->planName.isEmpty() && fallback) {
            read->attachPlan(fallback);
        }
        checked.append(LimitCheck::Judge(*read, *limits));
    }

    const QString profileName = LimitProfile::NameOf(path);
    // JSON is printed even when no file was judged; the text table only when at least one was.
    if (o.json) {
        Cli::out(QString::fromUtf8(LimitReport::Json(checked, profileName)));
    } else if (!checked.isEmpty()) {
        QVector<LimitReportLine> lines = LimitReport::Lines(checked, profileName);
        // Point names are texts of the files: shown, not obeyed, by the terminal.
        for (LimitReportLine &line : lines) {
            for (QString &cell : line.cells) {
                cell = Cli::shown(cell);
            }
        }
        Cli::out(LimitReport::Text(lines));
    }
    // A read failure decides the exit code even when a judged point failed, e.g. 2 rather than 4.
    if (result != Cli::Done) {
        return result;
    }
    return verdictExit(checked);
}

int run(const QStringList &args)
{
    return Cli::parseAndRun(parse(args), [](const Options &o) { return run(o); });
}

} // namespace CliCheck
