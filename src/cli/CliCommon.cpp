#include "cli/CliCommon.h"
#include "cli/CliPrompter.h"
#include "common/GermanFormat.h"

#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace Cli {

void out(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stdout);
}

void err(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

bool parse(QCommandLineParser &parser, const QStringList &args, const QString &description, int &exit)
{
    parser.setApplicationDescription(description);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Zeigt diese Hilfe."));
    parser.addOption(help);
    if (!parser.parse(args)) {
        err(QStringLiteral("Fehler: ") + parser.errorText());
        err(QStringLiteral("Hilfe: lvx-mmc-cli ") + args.value(0) + QStringLiteral(" --help"));
        exit = Usage;
        return false;
    }
    if (parser.isSet(help)) {
        out(parser.helpText());
        exit = Done;
        return false;
    }
    return true;
}

CliPrompter &prompter()
{
    static CliPrompter instance;
    return instance;
}

QString absolute(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

bool checkDate(const QString &text)
{
    const QDate date = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    if (date.isValid() && GermanFormat::shortDate(date) == text) {
        return true;
    }
    err(QStringLiteral("Fehler: ") + text + QStringLiteral(" ist kein Datum der Form TT.MM.JJJJ."));
    return false;
}

CardDrive::CardDrive(const QString &folder)
{
    const QString root = QDir::cleanPath(QFileInfo(folder).canonicalFilePath()) + QLatin1Char('/');
    drive = {QLatin1Char('K'), root, QString(), TLW::TypeFixed};
    for (const TLW::Drive &d : TLW::Drives()) {
        if (QDir::cleanPath(d.root) + QLatin1Char('/') == root) {
            drive.label = d.label;
            drive.type = d.type;
            break;
        }
    }
    m_table.emplace(QVector<TLW::Drive>{drive});
}

} // namespace Cli
