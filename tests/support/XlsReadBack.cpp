#include "support/XlsReadBack.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace XlsReadBack {

QVector<QStringList> csvRows(const QString &text)
{
    QVector<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                cell += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(';')) {
            row << cell;
            cell.clear();
        } else if (c == QLatin1Char('\n')) {
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
        } else if (c != QLatin1Char('\r')) {
            cell += c;
        }
    }
    if (!cell.isEmpty() || !row.isEmpty()) {
        row << cell;
        rows << row;
    }
    return rows;
}

std::optional<QVector<QStringList>> rows(const QString &xls, QString *why)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        *why = QStringLiteral("soffice is not installed (scripts/install-deps installs libreoffice-calc-nogui)");
        return std::nullopt;
    }
    QTemporaryDir work;
    QProcess office;
    office.start(soffice, {QStringLiteral("--headless"),
                           QStringLiteral("-env:UserInstallation=file://") + work.path() + QStringLiteral("/profil"),
                           QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1"),
                           QStringLiteral("--outdir"), work.path(), xls});
    if (!office.waitForFinished(120000)) {
        *why = QStringLiteral("soffice did not finish");
        return std::nullopt;
    }
    QFile csv(work.path() + QLatin1Char('/') + QFileInfo(xls).completeBaseName() + QStringLiteral(".csv"));
    if (!csv.open(QIODevice::ReadOnly)) {
        *why = QString::fromUtf8(office.readAllStandardError());
        return std::nullopt;
    }
    return csvRows(QString::fromUtf8(csv.readAll()));
}

} // namespace XlsReadBack
