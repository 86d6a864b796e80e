// The core asks nobody: what shows a dialog or a message lives in the
// windows' library, and the built core library says so. No unit of it but
// the prompter itself reaches the program-wide prompter.
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The symbols of every object of the static library at `library`, one
// "object: kind name" line each, demangled; empty after a failed test.
QStringList librarySymbols(const QString &library, const QStringList &options)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"),
             QStringList{QStringLiteral("-A"), QStringLiteral("-C")} + options + QStringList{library});
    if (!nm.waitForFinished(120000)) {
        ADD_FAILURE() << "nm did not finish on " << library.toStdString();
        return {};
    }
    if (nm.exitStatus() != QProcess::NormalExit || nm.exitCode() != 0) {
        ADD_FAILURE() << "nm failed on " << library.toStdString() << ": "
                      << nm.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromLocal8Bit(nm.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The objects whose lines name `symbol`.
QStringList objectsNaming(const QStringList &lines, const QString &symbol)
{
    QStringList objects;
    for (const QString &line : lines) {
        if (line.endsWith(QLatin1Char(' ') + symbol)) {
            // "…/liblvxcore.a:Unit.cpp.o:                 U Prompter::instance()"
            const QString object = line.section(QLatin1Char(':'), 1, 1);
            if (!objects.contains(object)) {
                objects << object;
            }
        }
    }
    return objects;
}

} // namespace

TEST(CoreLibrary, NoUnitButThePrompterReachesThePrompterInstance)
{
    const QString library = QStringLiteral(LVX_CORE_LIBRARY);
    const QString instance = QStringLiteral("Prompter::instance()");

    // The prompter defines it: the listing is read as it should be.
    const QStringList defined = objectsNaming(librarySymbols(library, {QStringLiteral("--defined-only")}), instance);
    ASSERT_EQ(defined.size(), 1) << "no single definition of " << instance.toStdString() << " found in "
                                 << library.toStdString();
    EXPECT_TRUE(defined.front().startsWith(QStringLiteral("Prompter."))) << defined.front().toStdString();

    const QStringList reaching = objectsNaming(librarySymbols(library, {QStringLiteral("--undefined-only")}), instance);
    EXPECT_TRUE(reaching.isEmpty()) << "units of the core that reach the prompter (their dialogs belong beside "
                                       "the page that uses them): "
                                    << reaching.join(QStringLiteral(", ")).toStdString();
}
