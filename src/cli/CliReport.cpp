#include "cli/CliReport.h"

#include "cli/CliCheck.h"
#include "cli/CliCommon.h"
#include "common/AppPaths.h"
#include "limits/core/LimitProfile.h"
#include "paint/ReportPainter.h"
#include "report/core/AcceptanceReport.h"

#include <QCommandLineParser>
#include <QDate>

namespace CliReport {

int run(const QStringList &args)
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
    int exit = Cli::Done;
    if (!Cli::parse(parser, args,
                    QStringLiteral("Schreibt den Abnahmebericht der Messpunkte als PDF-Datei, wie das Fenster "
                                   "\"Abnahmebericht\".\n"
                                   "Ist der Bericht geschrieben, heißt 0: alle Messpunkte bestanden. Dazu kommen 4 "
                                   "(ein Messpunkt nicht bestanden) und 5 (keiner nicht bestanden, aber ein "
                                   "Messpunkt nicht bewertbar)."),
                    exit)) {
        return exit;
    }
    const auto usage = [](const QString &text) {
        Cli::err(QStringLiteral("Fehler: ") + text);
        Cli::err(QStringLiteral("Hilfe: lvx-mmc-cli bericht --help"));
        return int(Cli::Usage);
    };
    if (!parser.isSet(pdf)) {
        return usage(QStringLiteral("--pdf muss angegeben werden."));
    }
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        return usage(QStringLiteral("Es wurde keine Messwertdatei angegeben."));
    }
    const QString out = AppPaths::forceExtension(Cli::absolute(parser.value(pdf)), QStringLiteral(".pdf"));

    const QString programFolder = AppPaths::programFolder();
    const QString profilePath = CliCheck::profilePath(parser, profileOption, programFolder);
    Outcome<LimitProfile> profile = LimitProfile::Read(profilePath);
    if (!profile) {
        return Cli::fail(profile.failure(), Cli::CardUse::Read);
    }

    // Every point or no report: a report that leaves one out would not say so.
    ReportInput input;
    const QString plans = programFolder + QLatin1String(AppPaths::kChannelPlans) + QLatin1Char('/');
    for (const QString &file : files) {
        Outcome<ReportPoint> point = AcceptanceReport::ReadPoint(Cli::absolute(file), *profile, plans);
        if (!point) {
            Cli::fail(point.failure(), Cli::CardUse::Read);
            Cli::err(QStringLiteral("Fehler: Der Abnahmebericht wurde nicht geschrieben."));
            return Cli::BadInput;
        }
        input.points.append(std::move(point).value());
    }
    input.profile = std::move(profile).value();
    input.profileName = LimitProfile::NameOf(profilePath);
    input.fields = ReportFields::Proposed(input.points.first().measurement.header, QDate::currentDate());
    if (parser.isSet(installation)) {
        input.fields.installation = parser.value(installation);
    }
    if (parser.isSet(client)) {
        input.fields.client = parser.value(client);
    }
    if (parser.isSet(remarks)) {
        input.fields.remarks = parser.value(remarks);
    }

    const Outcome<int> written = ReportPainter::writePdf(out, AcceptanceReport::Build(input));
    if (!written) {
        return Cli::fail(written.failure(), Cli::CardUse::Written);
    }
    const QVector<LimitCheckFile> checks = AcceptanceReport::ChecksOf(input.points);
    const QString reason = AcceptanceReport::VerdictReason(checks);
    Cli::out(out + QLatin1Char('\n') + AcceptanceReport::VerdictText(AcceptanceReport::Verdict(checks))
             + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason) + QLatin1Char('\n'));
    return CliCheck::verdictExit(checks);
}

} // namespace CliReport
