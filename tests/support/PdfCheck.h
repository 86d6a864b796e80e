#pragma once

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

#include <gtest/gtest.h>

// Reads printed PDF files back with the poppler tools, for the print tests
// (GUI runner only: pictures need a QGuiApplication).
namespace PdfCheck {

inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The rows of a printed test protocol whose first cell ("Zeile NN") appears
// in a page's text, in the order they appear.
inline QVector<int> rowsOnPage(const QString &text)
{
    QVector<int> rows;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const int at = line.indexOf(QStringLiteral("Zeile "));
        if (at >= 0) {
            int end = at + 6;
            while (end < line.size() && line[end].isDigit()) {
                ++end;
            }
            rows.append(line.mid(at + 6, end - at - 6).toInt());
        }
    }
    return rows;
}

// A field of pdfinfo's answer ("Pages", "Title").
inline QString info(const QString &pdf, const QString &field)
{
    const QStringList lines = run(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(field + QLatin1Char(':'))) {
            return line.mid(field.size() + 1).trimmed();
        }
    }
    return QString();
}

// The text of each page, as `pdftotext -layout` lays it out.
inline QStringList pageTexts(const QString &pdf)
{
    QStringList pages = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();
    }
    return pages;
}

// A word of a page as pdftotext finds it, in points from the page's top left.
struct Word
{
    int page = 0; // from 0
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// Every word of the PDF with its box (`pdftotext -bbox`).
inline QVector<Word> words(const QString &pdf)
{
    QVector<Word> out;
    const QString xhtml = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    int page = -1;
    static const QRegularExpression item(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    auto it = item.globalMatch(xhtml);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        QString text = m.captured(5);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        out.append(Word{page, text, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                        m.captured(4).toDouble()});
    }
    return out;
}

// Every page rendered at `dpi`, as pictures.
inline QVector<QImage> render(const QString &pdf, int dpi)
{
    const QString prefix = QFileInfo(pdf).absolutePath() + QStringLiteral("/page");
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf, prefix});
    QVector<QImage> images;
    QStringList names = QDir(QFileInfo(pdf).absolutePath()).entryList({QStringLiteral("page-*.png")}, QDir::Files,
                                                                       QDir::Name);
    for (const QString &name : names) {
        images.append(QImage(QFileInfo(pdf).absolutePath() + QLatin1Char('/') + name));
    }
    return images;
}

// Pixels in `area` that are not near white.
inline int ink(const QImage &image, const QRect &area)
{
    int count = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qRed(c) < 200 || qGreen(c) < 200 || qBlue(c) < 200) {
                ++count;
            }
        }
    }
    return count;
}

// A rectangle in printer dots at `fromDpi` as pixels at `toDpi`.
inline QRect scaled(int left, int top, int right, int bottom, int fromDpi, int toDpi)
{
    auto s = [&](int v) { return int(qint64(v) * toDpi / fromDpi); };
    return QRect(QPoint(s(left), s(top)), QPoint(s(right) - 1, s(bottom) - 1));
}

} // namespace PdfCheck
