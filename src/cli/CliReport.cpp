/*
 * Implements the bericht command. `parse` requires --pdf and at least one file, forces the output
 * to .pdf and copies the optional texts. `run` reads the limit profile and turns every measurement
 * file into a report point. It then proposes the report fields from the first point's header and
 * today's date and lets given texts override them. Finally it paints the PDF and prints the path
 * with the verdict. The exit code comes from CliCheck::verdictExit over the points' checks.
 */
#include "cli/CliReport.h"

#include "cli/CliCheck.h"
#include "cli/CliCommon.h"
#include "common/AppPaths.h"
#include "measurement/core/PlanCache.h"
#include "limits/core/LimitProfile.h"
#include "paint/ReportPainter.h"
#include "report/core/AcceptanceReport.h"

#include <QCommandLineParser>
#include <QDate>

namespace CliReport {

Cli::Parsed<Options> parse(const QStringList &args)
{
    QCommandLineParser parser;
    const QCommandLineOption pdf(QStringLiteral("pdf"),
                                 QStringLiteral("Der Bericht als PDF-Datei; eine vorhandene Datei wird ersetzt."),
                                 QStringLiteral("AUSGABE"));
    const QCommandLineOption profileOption = CliCheck::profileOption();
    const QCommandLineOption installation(
        QStringLiteral("anlage"),
        QStringLiteral("Anlage / Objekt; ohne Angabe Straße und Hausnummer des ersten Messpunkts."),
        QStringLiteral("TEXT"));
    const QCommandLineOption client(QStringLiteral("auftraggeber"), QStringLiteral("Der Auftraggeber."),
                                    QStringLiteral("TEXT"));
    const QCommandLineOption remarks(QStringLiteral("bemerkung"), QStringLiteral("Bemerkungen zum Abschluss."),
                                     QStringLiteral("TEXT"));
    parser.addOption(pdf);
    parser.addOption(profileOption);
    parser.addOption(installation);
    parser.addOption(client);
    parser.addOption(remarks);
    parser.addPositionalArgument(QStringLiteral("DATEI"), QStringLiteral("Messwertdateien (.mwd), in dieser Reihenfolge."),
                                 QStringLiteral("DATEI..."));
    if (const auto stop = Cli::parse(parser, args,
                                     QStringLiteral("Schreibt den Abnahmebericht der Messpunkte als PDF-Datei, wie das Fenster "
                                                    "\"Abnahmebericht\".\n"
                                                    "Ist der Bericht geschrieben, heißt 0: alle Messpunkte bestanden. Dazu kommen 4 "
                                                    "(ein Messpunkt nicht bestanden) und 5 (keiner nicht bestanden, aber ein "
                                                    "Messpunkt nicht bewertbar)."))) {
        return *stop;
    }
    const auto usage = [](const QString &text) {
        Cli::Stop stop = Cli::wrongCall(text);
        stop.lines << QStringLiteral("Hilfe: lvx-mmc-cli bericht --help");
        return stop;
    };
    if (!parser.isSet(pdf)) {
        return usage(QStringLiteral("--pdf muss angegeben werden."));
    }
    Options o;
    o.files = parser.positionalArguments();
    if (o.files.isEmpty()) {
        return usage(QStringLiteral("Es wurde keine Messwertdatei angegeben."));
    }
    o.pdf = AppPaths::forceExtension(Cli::absolute(parser.value(pdf)), QStringLiteral(".pdf"));
    // Pairs each optional option with the field it fills. An unset option leaves its field as
    // nullopt, while a set one stores its value, even an empty text.
    const std::pair<const QCommandLineOption *, std::optional<QString> *> texts[] = {
        {&profileOption, &o.profile}, {&installation, &o.installation}, {&client, &o.client}, {&remarks, &o.remarks}};
    for (const auto &[option, text] : texts) {
        if (parser.isSet(*option)) {
            *text = parser.value(*option);
        }
    }
    return o;
}

int run(const Options &o)
{
    const QString programFolder = AppPaths::programFolder();
    // The path is kept because NameOf below derives the shown profile name from it.
    const QString profilePath = CliCheck::profilePath(o.profile, programFolder);
    Outcome<LimitProfile> profile = LimitProfile::Read(profilePath);
    if (!profile) {
        return Cli::fail(profile.failure(), Cli::CardUse::Read);
    }

    // Every point or no report: a report that leaves one out would not say so.
    ReportInput input;
    const QString plans = programFolder + QLatin1String(AppPaths::kChannelPlans) + QLatin1Char('/');
    // The Run object stays alive across every ReadPoint call of the loop.
    const PlanCache::Run run;
    for (const QString &file : o.files) {
        Outcome<ReportPoint> point = AcceptanceReport::ReadPoint(Cli::absolute(file), *profile, plans);
        // The first unreadable file ends the command before anything is written. The value of
        // Cli::fail is discarded, so the exit code here is always BadInput.
        if (!point) {
            Cli::fail(point.failure(), Cli::CardUse::Read);
            Cli::err(QStringLiteral("Fehler: Der Abnahmebericht wurde nicht geschrieben."));
            return Cli::BadInput;
        }
        input.points.append(std::move(point).value());
    }
    input.profile = std::move(profile).value();
    input.profileName = LimitProfile::NameOf(profilePath);
    // first() has a point to read: parse rejects an empty file list, and every file either became
    // a point or ended the run.
    input.fields = ReportFields::Proposed(input.points.first().measurement.header, QDate::currentDate());
    // A given text replaces the proposal even when it is empty; an absent option keeps the
    // proposed value.
    if (o.installation) {
        input.fields.installation = *o.installation;
    }
    if (o.client) {
        input.fields.client = *o.client;
    }
    if (o.remarks) {
        input.fields.remarks = *o.remarks;
    }

    // The PDF is written before any verdict is computed, so a write failure exits with the write
    // error however the points fared.
    const Outcome<int> written = ReportPainter::writePdf(o.pdf, AcceptanceReport::Build(input));
    if (!written) {
        return Cli::fail(written.failure(), Cli::CardUse::Written);
    }
    const QVector<LimitCheckFile> checks = AcceptanceReport::ChecksOf(input.points);
    const QString reason = AcceptanceReport::VerdictReason(checks);
    // Output is the PDF path on one line, then the verdict text, followed by ": reason" only when
    // VerdictReason returned something.
    Cli::out(o.pdf + QLatin1Char('\n') + AcceptanceReport::VerdictText(AcceptanceReport::Verdict(checks))
             + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason) + QLatin1Char('\n'));
    return CliCheck::verdictExit(checks);
}

int run(const QStringList &args)
{
    return Cli::parseAndRun(parse(args), [](const Options &o) { return run(o); });
}

} // namespace CliReport
