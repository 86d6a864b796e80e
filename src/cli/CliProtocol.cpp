#include "cli/CliProtocol.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "cli/CliCommon.h"
#include "cli/CliPrompter.h"
#include "common/AppPaths.h"
#include "common/FileDialog.h"
#include "common/IniSettings.h"
#include "common/TStringAlignGrid.h"
#include "common/TextGrid.h"
#include "evaluation/core/Unit_GrapAuswertung.h"
#include "protocols/core/ProtocolFill.h"
#include "protocols/core/TProtocolDesign.h"
#include "protocols/core/XLSfile.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace CliProtocol {

int run(const QStringList &args)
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
    int exit = Cli::Done;
    if (!Cli::parse(p, args,
                    QStringLiteral("Füllt ein Protokoll-Design aus Messwertdateien und speichert es als "
                                   "Excel-Datei, wie die Seite \"Messprotokoll erstellen\"."),
                    exit)) {
        return exit;
    }
    const auto usage = [](const QString &text) {
        Cli::err(QStringLiteral("Fehler: ") + text);
        Cli::err(QStringLiteral("Hilfe: lvx-mmc-cli protokoll --help"));
        return int(Cli::Usage);
    };
    if (!p.isSet(design) || !p.isSet(target)) {
        return usage(QStringLiteral("--design und --aus müssen angegeben werden."));
    }
    const QStringList files = p.positionalArguments();
    if (files.isEmpty()) {
        return usage(QStringLiteral("Es wurde keine Messwertdatei angegeben."));
    }
    QString out = Cli::absolute(p.value(target));
    if (AppPaths::extensionOf(out).compare(QLatin1String(".pdf"), Qt::CaseInsensitive) == 0) {
        return usage(QStringLiteral("Die Kommandozeile speichert Protokolle als .xls; PDF-Dateien entstehen auf "
                                    "der Seite \"Messprotokoll erstellen\"."));
    }
    out = AppPaths::forceExtension(out, QLatin1String(kXlsExtension));

    CliPrompter &prompter = Cli::prompter();
    const QString folder = AppPaths::programFolder();
    FileDialog dialog;
    IniSettings settings; // read only

    // The design, and the plan it names (or the one given).
    TStringAlignGrid grid;
    TProtocolDesign opened;
    QString designName, planName;
    prompter.filesToChoose = {Cli::absolute(p.value(design))};
    if (!TGA::OpenDesign(dialog, folder, designName, planName, grid, opened)) {
        return Cli::BadInput;
    }
    TextGrid planGrid(TKE::PlanColumns, 1);
    QString planLabel;
    const QString given = p.isSet(plan) ? Cli::absolute(p.value(plan)) : QString();
    if (!planName.trimmed().isEmpty()) {
        prompter.filesToChoose = given.isEmpty() ? QStringList() : QStringList{given};
        planLabel = planName;
        if (!TKE::FindChannelPlan(planName, dialog, false, planLabel, settings, planGrid,
                                  folder + QLatin1String(AppPaths::kChannelPlans) + QLatin1Char('/'), folder)) {
            Cli::err(QStringLiteral("Fehler: Die Kanaleinteilung ") + planName
                     + QStringLiteral(" des Designs wurde nicht gefunden (--plan angeben)."));
            return Cli::BadInput;
        }
    } else if (!given.isEmpty()) {
        // A design without plan: the given plan fills its channel variables.
        prompter.filesToChoose = {given};
        QString shown;
        if (!TKE::OpenChannelPlan(dialog, folder, false, shown, settings, planGrid)) {
            return Cli::BadInput;
        }
        planLabel = shown;
    }
    prompter.filesToChoose.clear();

    QStringList paths;
    for (const QString &f : files) {
        paths << Cli::absolute(f);
        // The reader's own message does not name the file; say which one.
        if (!QFileInfo(paths.last()).isFile()) {
            Cli::err(QStringLiteral("Fehler: Die Messwertdatei ") + paths.last() + QStringLiteral(" existiert nicht."));
            return Cli::BadInput;
        }
    }
    const Outcome<ProtocolFill::Filled> filled =
        ProtocolFill::FillProtocol(opened, paths, folder, grid, planGrid, planLabel, ProtocolFill::FixedPitchSize);
    if (!filled) {
        prompter.showFailure(filled.failure());
        return Cli::BadInput;
    }
    if (!filled->note.isEmpty()) {
        prompter.showMessage(filled->note);
    }
    TXLSfile xls;
    if (const Status written = WriteGridAsXls(grid.text(), out, xls); !written) {
        Cli::err(written.failure().text);
        return Cli::WriteRefused;
    }
    Cli::out(out + QLatin1Char('\n'));
    return Cli::Done;
}

} // namespace CliProtocol
