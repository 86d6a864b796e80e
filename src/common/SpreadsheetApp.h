#pragma once

#include <QString>

#include <functional>
#include <memory>

// The spreadsheet application as the point import and export and the
// planning-tool readers use it: start it, open or create workbook 1, pick a
// sheet, read and write cells by address, save, quit. Each user creates its
// own application object through the factory the program installs.
//
// Every operation returns false when it failed; errorText() then holds the
// one German message for the user. After the application has died or was
// stopped for not answering, every further call fails with that message;
// Quit still cleans up.
class SpreadsheetApp
{
public:
    enum class OpenMode {
        ReadOnly,   // readers: the file is never changed
        ForWriting, // the export: refused while another program holds the file
    };

    virtual ~SpreadsheetApp() = default;

    virtual bool Start() = 0;
    // The application stays out of sight; only the state is kept.
    virtual bool Hide() = 0;
    // `path` becomes workbook 1. Refused unless the file is a workbook, and
    // for writing unless its folder can be written.
    virtual bool Open(const QString &path, OpenMode mode = OpenMode::ReadOnly) = 0;
    // A new empty workbook 1 whose first sheet is "Tabelle1".
    virtual bool New() = 0;
    virtual bool SheetCount(int &count) = 0;
    // Sheet `index` counted from 1.
    virtual bool SheetName(int index, QString &name) = 0;
    // Later cell addresses refer to sheet `index` (from 1).
    virtual bool Activate(int index) = 0;
    // The cell's value as text in the German number and date format ("65,25",
    // "09.12.2024", "WAHR", "#FEHLER"); empty for an empty cell and for an
    // address beyond what a workbook file can hold.
    virtual bool ReadCell(const QString &address, QString &text) = 0;
    // Stores `text` as if typed: a plain German number becomes a number, every
    // other text is kept as text exactly.
    virtual bool WriteCell(const QString &address, const QString &text) = 0;
    // Saves workbook 1 as an .xls file at `path`, replacing an existing file.
    virtual bool Save(const QString &path) = 0;
    // Ends the application; also after a failure. False when it had to be
    // ended by force.
    virtual bool Quit() = 0;

    QString errorText() const { return m_error; }

    // Cell addresses: column letters followed by a row number from 1 ("B6",
    // "AA12"). An address may be well-formed yet beyond the largest sheet a
    // workbook file holds (column IV, row 65536).
    static constexpr int kMaxColumns = 256;
    static constexpr int kMaxRows = 65536;
    enum class Address { Valid, OutsideSheet, Malformed };
    // `column` and `row` count from 1; set only for a valid address.
    static Address parseAddress(const QString &address, int *column, int *row);
    static QString columnLetters(int column);

    // The texts the user sees.
    static QString notInstalledMessage();
    static QString startFailedMessage();
    static QString diedMessage();
    static QString timeoutMessage();
    static QString notWorkbookMessage(const QString &path);
    static QString missingFileMessage(const QString &path);
    static QString lockedMessage(const QString &path);
    static QString folderNotWritableMessage(const QString &folder);
    static QString saveFailedMessage(const QString &path);
    static QString outsideSheetMessage(const QString &address);
    static QString malformedAddressMessage(const QString &address);
    static QString refusedMessage(const QString &detail);
    static QString noWorkbookMessage();

    // The factory the program installs at start (tests install their own).
    using Factory = std::function<std::unique_ptr<SpreadsheetApp>()>;
    // Installs a factory while it lives; the one before comes back at its end.
    class ScopedFactory
    {
    public:
        explicit ScopedFactory(Factory factory);
        ~ScopedFactory();
        ScopedFactory(const ScopedFactory &) = delete;
        ScopedFactory &operator=(const ScopedFactory &) = delete;

    private:
        Factory m_previous;
    };
    // A new application object, not yet started; null without a factory.
    static std::unique_ptr<SpreadsheetApp> create();

protected:
    bool fail(const QString &message)
    {
        m_error = message;
        return false;
    }
    void clearError() { m_error.clear(); }

private:
    QString m_error;

    // Installs `factory`; returns the one before.
    static Factory installFactory(Factory factory);
};
