// Dependencies run one way. An area is a folder of src/ ("limits/core",
// "limits", "ui", "common"); an include of a header of another area is an
// arrow between the two. No arrows may close a circle, and the core
// (src/common and every core/ folder) includes no header of the windows'
// side: neither one of the program's nor one of Qt's widget, painting or
// printing modules.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Include
{
    QString from; // the including file, relative to src/
    QString header;
};

// The arrows between areas, each with the includes that draw it.
using AreaGraph = QMap<QString, QMap<QString, QStringList>>;

QString areaOf(const QString &file) { return QFileInfo(file).path(); }

bool isCoreArea(const QString &area)
{
    return area == QLatin1String("common") || area.endsWith(QLatin1String("/core"));
}

// Every `#include "…"` of the sources below `src`, and every `#include <…>`.
QVector<Include> readIncludes(const QString &src, QVector<Include> *system)
{
    static const QRegularExpression quoted(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    static const QRegularExpression angled(QStringLiteral(R"re(^\s*#\s*include\s*<([^>]+)>)re"));
    QVector<Include> out;
    QDirIterator it(src, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString file = QDir(src).relativeFilePath(path);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot read " << path.toStdString();
            continue;
        }
        for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            if (const auto m = quoted.match(line); m.hasMatch()) {
                out.append({file, m.captured(1)});
            } else if (const auto a = angled.match(line); a.hasMatch() && system) {
                system->append({file, a.captured(1)});
            }
        }
    }
    return out;
}

// The arrows between areas of the includes that name a file of src/.
AreaGraph areaGraph(const QString &src, const QVector<Include> &includes)
{
    AreaGraph graph;
    for (const Include &inc : includes) {
        if (!QFileInfo::exists(src + QLatin1Char('/') + inc.header)) {
            continue; // a generated or an outside header
        }
        const QString from = areaOf(inc.from);
        const QString to = areaOf(inc.header);
        if (from != to) {
            graph[from][to] << inc.from + QStringLiteral(" -> ") + inc.header;
        }
    }
    return graph;
}

// The circles of the graph: its strongly connected parts of more than one area.
QVector<QStringList> circles(const AreaGraph &graph)
{
    QHash<QString, int> index, low;
    QStringList stack;
    QSet<QString> onStack;
    QVector<QStringList> found;
    int next = 0;
    std::function<void(const QString &)> visit = [&](const QString &v) {
        index[v] = low[v] = next++;
        stack << v;
        onStack.insert(v);
        for (auto it = graph.value(v).cbegin(); it != graph.value(v).cend(); ++it) {
            const QString &w = it.key();
            if (!index.contains(w)) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack.contains(w)) {
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] == index[v]) {
            QStringList part;
            QString w;
            do {
                w = stack.takeLast();
                onStack.remove(w);
                part << w;
            } while (w != v);
            if (part.size() > 1) {
                part.sort();
                found << part;
            }
        }
    };
    for (auto it = graph.cbegin(); it != graph.cend(); ++it) {
        if (!index.contains(it.key())) {
            visit(it.key());
        }
    }
    return found;
}

// What a circle's arrows are made of, for the failure's message.
std::string describe(const AreaGraph &graph, const QStringList &circle)
{
    QStringList lines;
    for (const QString &from : circle) {
        for (const QString &to : circle) {
            for (const QString &inc : graph.value(from).value(to)) {
                lines << QStringLiteral("  ") + inc;
            }
        }
    }
    return (circle.join(QStringLiteral(" <-> ")) + QLatin1Char('\n') + lines.join(QLatin1Char('\n'))).toStdString();
}

// The Qt module a `<QName>` or `<QtModule/QName>` header belongs to, found
// in Qt's include folder; empty when it is none of Qt's.
QString qtModuleOf(const QString &header)
{
    static const QStringList modules = {QStringLiteral("QtCore"), QStringLiteral("QtSql"), QStringLiteral("QtGui"),
                                        QStringLiteral("QtWidgets"), QStringLiteral("QtPrintSupport")};
    const qsizetype slash = header.indexOf(QLatin1Char('/'));
    if (slash > 0) {
        return modules.contains(header.left(slash)) ? header.left(slash) : QString();
    }
    for (const QString &module : modules) {
        if (QFileInfo::exists(QStringLiteral(LVX_QT_HEADERS "/") + module + QLatin1Char('/') + header)) {
            return module;
        }
    }
    return QString();
}

const QString kSrc = QStringLiteral(LVX_SOURCE_DIR "/src");

} // namespace

TEST(IncludeGraph, NoCircleBetweenAreas)
{
    const AreaGraph graph = areaGraph(kSrc, readIncludes(kSrc, nullptr));
    ASSERT_TRUE(graph.contains(QStringLiteral("limits/core"))) << "no includes read below " << kSrc.toStdString();
    for (const QStringList &circle : circles(graph)) {
        ADD_FAILURE() << "areas that include each other: " << describe(graph, circle);
    }
}

TEST(IncludeGraph, NoCoreUnitIncludesAWidgetHeader)
{
    QVector<Include> system;
    const QVector<Include> includes = readIncludes(kSrc, &system);
    ASSERT_FALSE(includes.isEmpty());
    // The Qt headers are found where the build found them.
    ASSERT_EQ(qtModuleOf(QStringLiteral("QWidget")), QStringLiteral("QtWidgets")) << LVX_QT_HEADERS;
    ASSERT_EQ(qtModuleOf(QStringLiteral("QString")), QStringLiteral("QtCore"));

    QStringList wrong;
    for (const Include &inc : includes) {
        if (isCoreArea(areaOf(inc.from)) && QFileInfo::exists(kSrc + QLatin1Char('/') + inc.header)
            && !isCoreArea(areaOf(inc.header))) {
            wrong << inc.from + QStringLiteral(" -> ") + inc.header;
        }
    }
    for (const Include &inc : system) {
        if (!isCoreArea(areaOf(inc.from))) {
            continue;
        }
        const QString module = qtModuleOf(inc.header);
        if (module == QLatin1String("QtGui") || module == QLatin1String("QtWidgets")
            || module == QLatin1String("QtPrintSupport")) {
            wrong << inc.from + QStringLiteral(" -> <") + inc.header + QLatin1Char('>');
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << "core units including the windows' headers:\n  "
                                 << wrong.join(QStringLiteral("\n  ")).toStdString();
}
