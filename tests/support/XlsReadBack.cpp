/*
 * Reads back a spreadsheet file by running LibreOffice's soffice headless in a throwaway
 * directory, in one of two ways. rows() asks soffice for CSV and splits it with csvRows. cells()
 * converts through convert() to the flat XML form and walks it with a stream reader, keeping each
 * cell's text, number and background. The converted file and the soffice profile sit in a
 * QTemporaryDir that is removed when the reading function returns.
 */
#include "support/XlsReadBack.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QHash>
#include <QXmlStreamReader>

namespace XlsReadBack {

// A state machine over the characters: inside quotes every character is kept, and a doubled quote
// becomes one; outside quotes, ';' ends a cell and a newline ends a row. For example, a;"b""c"
// then a newline then x gives the rows [a, b"c] and [x].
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
    // Text without a final newline still yields its last row; a trailing newline adds no empty
    // row, and empty text gives no rows.
    if (!cell.isEmpty() || !row.isEmpty()) {
        row << cell;
        rows << row;
    }
    return rows;
}

namespace {

// Converts `xls` with soffice into `kind`; the converted file's path, or
// nothing with the reason.
std::optional<QString> convert(const QString &xls, const QString &kind, const QString &extension, QTemporaryDir &work,
                               QString *why)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        *why = QStringLiteral("soffice is not installed (scripts/install-deps installs libreoffice-calc-nogui)");
        return std::nullopt;
    }
    // The -env:UserInstallation option gives soffice a profile inside the work directory, so each
    // run starts from a fresh profile that goes away with the directory.
    QProcess office;
    office.start(soffice, {QStringLiteral("--headless"),
                           QStringLiteral("-env:UserInstallation=file://") + work.path() + QStringLiteral("/profil"),
                           QStringLiteral("--convert-to"), kind, QStringLiteral("--outdir"), work.path(), xls});
    if (!office.waitForFinished(120000)) {
        *why = QStringLiteral("soffice did not finish");
        return std::nullopt;
    }
    // soffice names its output after the input's name up to the last dot, so Messung.a.xls becomes
    // Messung.a.fods in the work directory. Whether that file exists decides success, not the exit
    // code; when it is missing, soffice's stderr is the reason.
    const QString out = work.path() + QLatin1Char('/') + QFileInfo(xls).completeBaseName() + extension;
    if (!QFileInfo::exists(out)) {
        *why = QString::fromUtf8(office.readAllStandardError());
        return std::nullopt;
    }
    // The path lies inside `work`, so it can be read only while the caller keeps that directory
    // alive.
    return out;
}

} // namespace

std::optional<QVector<QVector<Cell>>> cells(const QString &xls, QString *why)
{
    QTemporaryDir work;
    const std::optional<QString> fods = convert(xls, QStringLiteral("fods"), QStringLiteral(".fods"), work, why);
    if (!fods) {
        return std::nullopt;
    }
    QFile file(*fods);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("cannot read ") + *fods;
        return std::nullopt;
    }
    QXmlStreamReader xml(&file);
    QHash<QString, QString> backgrounds; // cell style -> its background
    QString style;
    QVector<QVector<Cell>> rows;
    // A cell without a style of its own has its column's default style.
    QStringList columnStyles;
    int rowRepeat = 1;
    Cell cell;
    int cellRepeat = 1;
    bool inCell = false;
    const auto attr = [&](const char *name) { return xml.attributes().value(QLatin1String(name)).toString(); };
    while (!xml.atEnd()) {
        xml.readNext();
        const QString name = xml.qualifiedName().toString();
        if (xml.isStartElement()) {
            if (name == QLatin1String("style:style")) {
                style = attr("style:name");
            } else if (name == QLatin1String("style:table-cell-properties") && !style.isEmpty()) {
                const QString bg = attr("fo:background-color");
                if (!bg.isEmpty() && bg != QLatin1String("transparent")) {
                    backgrounds.insert(style, bg.toLower());
                }
            } else if (name == QLatin1String("table:table-column")) {
                // Each column entry, repeated at most 64 times, adds its default style once per
                // column, so columnStyles is indexed by column number.
                const int repeat = std::min(64, std::max(1, attr("table:number-columns-repeated").toInt()));
                for (int i = 0; i < repeat; ++i) {
                    columnStyles << attr("table:default-cell-style-name");
                }
            } else if (name == QLatin1String("table:table-row")) {
                rows.append(QVector<Cell>());
                rowRepeat = std::max(1, attr("table:number-rows-repeated").toInt());
            } else if (name == QLatin1String("table:table-cell")) {
                cell = Cell();
                cell.isNumber = attr("office:value-type") == QLatin1String("float");
                cell.number = attr("office:value").toDouble();
                const QString own = attr("table:style-name");
                // The cell's column is the number of cells its row already holds, repeated ones
                // included, which keeps it in step with columnStyles.
                const qsizetype col = rows.isEmpty() ? 0 : rows.last().size();
                cell.background = backgrounds.value(own.isEmpty() ? columnStyles.value(col) : own);
                cellRepeat = std::max(1, attr("table:number-columns-repeated").toInt());
                inCell = true;
            } else if (name == QLatin1String("text:p") && inCell) {
                // readElementText reads the paragraph up to its end tag; several paragraphs of one
                // cell are joined without a separator.
                cell.text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        } else if (xml.isEndElement()) {
            if (name == QLatin1String("style:style")) {
                style.clear();
            } else if (name == QLatin1String("table:table-cell") && !rows.isEmpty()) {
                // Runs of empty cells at a row's end are how the file ends a row.
                for (int i = 0; i < std::min(cellRepeat, 64); ++i) {
                    rows.last().append(cell);
                }
                inCell = false;
            } else if (name == QLatin1String("table:table-row") && !rows.isEmpty()) {
                // The finished row is copied rowRepeat - 1 times, at most 63 copies:
                // number-rows-repeated="3" leaves the row plus two copies of it.
                for (int i = 1; i < std::min(rowRepeat, 64); ++i) {
                    rows.append(rows.last());
                }
            }
        }
    }
    return rows;
}

std::optional<QVector<QStringList>> rows(const QString &xls, QString *why)
{
    // Follows the same steps as convert(), but the filter string asks for the CSV form that
    // csvRows reads. Failing to open the .csv, not the exit code, is what reports stderr.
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
