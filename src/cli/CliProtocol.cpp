/*
 * Implements the protokoll command. `parse` turns the arguments into Options and rejects a call
 * without --design, --aus or measurement files. `run` reads the design and resolves its channel
 * plan, reads the active limit profile when needed, fills a grid from the files in their given
 * order and writes that grid as a spreadsheet. The string entry point chains both through
 * Cli::parseAndRun. Each failing step returns at once, so the target file is touched only after
 * every earlier step succeeded.
 */
#include "cli/CliProtocol.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "cli/CliCommon.h"
#include "common/AppPaths.h"
#include "common/GridTextFile.h"
#include "common/IniSettings.h"
#include "common/TStringAlignGrid.h"
#include "common/TextGrid.h"
#include "evaluation/core/Unit_GrapAuswertung.h"
#include "limits/core/LimitProfile.h"
#include "protocols/core/ProtocolFill.h"
#include "protocols/core/TProtocolDesign.h"
#include "protocols/core/XLSfile.h"

#include <QCommandLineParser>

namespace CliProtocol {

Cli::Parsed<Options> parse(const QStringList &args)
{
    QCommandLineParser p;
    const QCommandLineOption design("design", "Protokoll-Design (.dpd).", "D.dpd");
    const QCommandLineOption plan("plan",
                                  "Kanaleinteilung, wenn die des Designs nicht im Ordner \"Kanaleinteilung\" "
                                  "liegt oder das Design keine nennt.",
                                  "PLAN.dat");
    const QCommandLineOption target("aus", "Zieldatei (.xls); eine vorhandene Datei wird ersetzt.", "P.xls");
    p.addOption(design);
    p.addOption(plan);
    p.addOption(target);
    p.addPositionalArgument(QStringLiteral("DATEI.mwd"), QStringLiteral("Messwertdateien, in dieser Reihenfolge."),
                            QStringLiteral("DATEI.mwd..."));
    if (const auto stop = Cli::parse(p, args,
                                     QStringLiteral("Füllt ein Protokoll-Design aus Messwertdateien und speichert es als "
                                                    "Excel-Datei, wie die Seite \"Messprotokoll erstellen\"."))) {
        return *stop;
    }
    // Every wrong-call message gets the help hint as an extra line.
    const auto usage = [](const QString &text) {
        Cli::Stop stop = Cli::wrongCall(text);
        stop.lines << QStringLiteral("Hilfe: lvx-mmc-cli protokoll --help");
        return stop;
    };
    if (!p.isSet(design) || !p.isSet(target)) {
        return usage(QStringLiteral("--design und --aus müssen angegeben werden."));
    }
    Options o;
    o.files = p.positionalArguments();
    if (o.files.isEmpty()) {
        return usage(QStringLiteral("Es wurde keine Messwertdatei angegeben."));
    }
    const QString out = Cli::absolute(p.value(target));
    // Only a .pdf target is refused outright; any other extension is left to forceExtension below.
    if (AppPaths::extensionOf(out).compare(QLatin1String(".pdf"), Qt::CaseInsensitive) == 0) {
        return usage(QStringLiteral("Die Kommandozeile speichert Protokolle als .xls; PDF-Dateien entstehen auf "
                                    "der Seite \"Messprotokoll erstellen\"."));
    }
    o.target = AppPaths::forceExtension(out, QLatin1String(kXlsExtension));
    o.design = p.value(design);
    if (p.isSet(plan)) {
        o.plan = p.value(plan);
    }
    return o;
}

int run(const Options &o)
{
    const QString folder = AppPaths::programFolder();

    // The design, and the plan it names (or the one given).
    const Outcome<TProtocolDesign> opened = TGA::readDesign(Cli::absolute(o.design));
    if (!opened) {
        return Cli::fail(opened.failure(), Cli::CardUse::Read);
    }
    // A design without a header names no plan.
    const QString planName = opened->header() ? opened->header()->text : QString();
    TextGrid planGrid(TKE::PlanColumns, 1);
    QString planLabel;
    const QString given = o.plan ? Cli::absolute(*o.plan) : QString();
    // A plan named by the design is used when it is found in the program's channel-plan folder,
    // and --plan is then ignored. If it is not found, --plan is the fallback, and without --plan
    // the command stops with BadInput.
    if (!planName.trimmed().isEmpty()) {
        Outcome<GridTextFile::Content> found =
            TKE::findChannelPlan(planName, folder + QLatin1String(AppPaths::kChannelPlans) + QLatin1Char('/'));
        if (found) {
            GridTextFile::fill(std::move(*found), planGrid);
            planLabel = planName;
        } else if (given.isEmpty()) {
            Cli::err(QStringLiteral("Fehler: Die Kanaleinteilung ") + planName
                     + QStringLiteral(" des Designs wurde nicht gefunden (--plan angeben)."));
            return Cli::BadInput;
        }
    }
    // This is reached with an empty label when the design names no plan or its plan was not found.
    // With no --plan either, planGrid stays as constructed and planLabel stays empty.
    if (planLabel.isEmpty() && !given.isEmpty()) {
        if (const Status read = Cli::readPlan(given, planGrid); !read) {
            return Cli::fail(read.failure(), Cli::CardUse::Read);
        }
        planLabel = given;
    }

    QStringList paths;
    for (const QString &f : o.files) {
        paths << Cli::absolute(f);
    }
    // Result variables are judged against the active limit profile.
    std::optional<LimitProfile> limits;
    // The profile is read only for designs with result variables; otherwise nullptr is passed and
    // a missing profile file does not matter.
    if (ProtocolFill::HasResultVariables(*opened)) {
        Outcome<LimitProfile> read = LimitProfile::Read(LimitProfile::ActiveProfilePath(IniSettings(), folder));
        if (!read) {
            return Cli::fail(read.failure(), Cli::CardUse::Read);
        }
        limits = std::move(read).value();
    }
    TStringAlignGrid grid;
    const Outcome<ProtocolFill::Filled> filled =
        ProtocolFill::FillProtocol(*opened, paths, folder, grid, planGrid, planLabel, ProtocolFill::FixedPitchSize,
                                   limits ? &*limits : nullptr);
    if (!filled) {
        return Cli::fail(filled.failure(), Cli::CardUse::Read);
    }
    // A note is only reported on stderr and does not fail the command.
    if (!filled->note.isEmpty()) {
        Cli::err(filled->note);
    }
    TXLSfile xls;
    if (const Status written = WriteGridAsXls(grid.text(), o.target, xls); !written) {
        return Cli::fail(written.failure(), Cli::CardUse::Written);
    }
    // The target is printed on stdout only after a successful write.
    Cli::out(Cli::shown(o.target) + QLatin1Char('\n'));
    return Cli::Done;
}

int run(const QStringList &args)
{
    return Cli::parseAndRun(parse(args), [](const Options &o) { return run(o); });
}

} // namespace CliProtocol
