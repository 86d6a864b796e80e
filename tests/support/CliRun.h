#pragma once

// Runs the command line program as a user runs it: the real binary, its exit
// code, stdout and stderr. Include only in test files that define
// LVX_CLI_EXE (the test runners do).

#include "support/TestFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

struct CliRun
{
    int exit = -1;
    QString out;
    QString err;
};

inline CliRun runCli(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << args.join(' ').toStdString();
    CliRun r{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
             QString::fromUtf8(p.readAllStandardError())};
    // The command line asks nobody: a dialog of the core that came through
    // anyway would be answered by the silent prompter, which says so.
    EXPECT_FALSE(r.err.contains(QStringLiteral("without prompter"))) << args.join(' ').toStdString() << "\n"
                                                                     << r.err.toStdString();
    return r;
}

inline CliRun cli(const QStringList &args)
{
    return runCli(QStringLiteral(LVX_CLI_EXE), args);
}

// The same run by a copy of the program in `programFolder` (with a trailing
// slash), which is then its program folder, as for a copied program folder.
inline CliRun cliIn(const QString &programFolder, const QStringList &args)
{
    const QString exe = programFolder + QStringLiteral("lvx-mmc-cli");
    if (!QFile::exists(exe)) {
        EXPECT_TRUE(QFile::copy(QStringLiteral(LVX_CLI_EXE), exe));
    }
    return runCli(exe, args);
}

// A program folder with a two-channel plan and a two-point list, and a card
// folder; the order every test starts from is a small scan.
struct CliFixture : ::testing::Test
{
    static constexpr const char kPlan[] = "Nr.*Kanal*A/D*Norm*Mitte*Bild*T1*T2*U*O*Off*Prog\r\n"
                                          "1*E3*A*PAL*57,50*55,25*60,75*61,00*54,00*61,00*0*\r\n"
                                          "2*K21*D*DVB-T*474,00****470,00*478,00*-30*\r\n";

    static constexpr const char kPoints[] = "Index*Messpunkt - Name********\r\n"
                                            "1*Rathaus*Markt*1**12345*K\xF6ln-S\xFC"
                                            "d*Vorne*Max*Muster\r\n"
                                            "2*Schule*Weg*7*3*12345*Neustadt**Eva*Probe\r\n";

    TestFolder folder;
    QTemporaryDir card;

    void SetUp() override
    {
        folder.write(QStringLiteral("Kanaleinteilung/Test.dat"), kPlan);
        folder.write(QStringLiteral("Messpunktverwaltung/punkte.mv1"), kPoints);
    }
    QString plan() const { return folder.file(QStringLiteral("Kanaleinteilung/Test.dat")); }
    QString points() const { return folder.file(QStringLiteral("Messpunktverwaltung/punkte.mv1")); }
    QStringList scanOrder(const QString &cardPath, const QString &mode = QStringLiteral("--ersetzen")) const
    {
        return {"auftrag", "--punkte", points(), "--plan", plan(), "--scan", "470", "478", "2",
                "--karte", cardPath, mode, "--datum", "09.12.2024"};
    }
    static QStringList cardFiles(const QString &path) { return QDir(path).entryList(QDir::Files, QDir::Name); }
};
