#pragma once

#include "common/SpreadsheetApp.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// How the office is started and how long each call may take.
struct OfficeOptions
{
    // soffice.bin of the installed LibreOffice.
    static QString defaultProgram();

    QString program = defaultProgram();
    int startDeadlineMs = 30'000;
    int fileDeadlineMs = 60'000; // open and save
    int callDeadlineMs = 10'000; // everything else
    // Extra "NAME=value" entries for the office's environment.
    QStringList environment;
    // Read cells from a block read of the active sheet (one round trip per
    // block instead of one per cell).
    bool blockReads = true;
    // Runs again and again on the calling thread while a call to the office
    // takes more than a moment, told in German what is waited for (the
    // program keeps its windows painted with it). None: the caller just waits.
    std::function<void(const QString &what)> whileWaiting;
};

// SpreadsheetApp on a headless LibreOffice Calc driven over UNO: one office
// process with a fresh profile per object, reached through a private pipe.
// Every call to the office is made on a thread of the object's own, which
// starts the office and lives as long as the object (the office dies with
// it, and with the program). Every call has a deadline after which a
// watchdog kills the office, so no call can hang the program; whatever the
// office or its connection throws ends as a failed call with its message,
// never as an exception. What a killed office leaves beside the workbooks it
// worked on (its temporary files and lock files) is removed.
class OfficeSpreadsheetApp : public SpreadsheetApp
{
public:
    explicit OfficeSpreadsheetApp(OfficeOptions options = OfficeOptions());
    ~OfficeSpreadsheetApp() override;

    bool Start() override;
    bool Hide() override;
    bool Open(const QString &path, OpenMode mode = OpenMode::ReadOnly) override;
    bool New() override;
    bool SheetCount(int &count) override;
    bool SheetName(int index, QString &name) override;
    bool Activate(int index) override;
    bool ReadCell(const QString &address, QString &text) override;
    bool WriteCell(const QString &address, const QString &text) override;
    bool Save(const QString &path) override;
    bool Quit() override;

    // The office process (0 when none was started) and its profile folder.
    qint64 officePid() const;
    QString profileFolder() const;
    // Sends a signal to the office (tests: SIGKILL, SIGSTOP).
    void signalOffice(int signal);
    // Switches between block reads and one round trip per cell.
    void setBlockReads(bool on);

    // The factory that makes SpreadsheetApp::create() return office objects.
    static SpreadsheetApp::Factory factory(const OfficeOptions &options = OfficeOptions());

    // Profile folders of offices that are gone (left by a program that was
    // killed) are removed; returns how many.
    static int removeStaleProfiles();

private:
    struct Impl;
    // Runs `body` on the office thread under the deadline; every exception
    // becomes the failure it means.
    bool guarded(const QString &what, int deadlineMs, const std::function<bool()> &body);
    bool ready();
    bool markDead(const QString &message);
    void closeDocument();
    // Removes the temporary files and lock files the office left behind.
    void removeLeftovers();
    // The cell an address names on the active sheet (1-based), a cell
    // outside every sheet, or a failure already told (no office, a malformed
    // address, no workbook).
    enum class Target { Cell, Outside, Failed };
    Target cellOf(const QString &address, int &column, int &row);
    bool loadBlock(int band);
    bool readBlock(int column, int row, QString &text);
    bool readDirect(int column, int row, QString &text);

    std::unique_ptr<Impl> d;
};
