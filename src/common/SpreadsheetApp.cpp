/*
 * Holds the parts of the spreadsheet application that need no running program: reading and
 * building cell addresses, the fixed user messages, and the process-wide factory slot that
 * create() uses to make application objects. installFactory swaps a new factory into the slot and
 * returns the old one. ScopedFactory keeps that old factory and puts it back when it is destroyed,
 * so nested scopes restore correctly when they end in reverse order.
 */
#include "common/SpreadsheetApp.h"

#include <utility>

namespace {

// A function-local static, so the slot is built on first use by whichever caller comes first. It
// starts empty, so create() returns null until a factory is installed.
SpreadsheetApp::Factory &installedFactory()
{
    static SpreadsheetApp::Factory factory;
    return factory;
}

} // namespace

// Reads the letters and then the digits in one pass. Column letters count in base 26 with no zero
// digit: "AA" gives 0*26+0+1 = 1 after the first letter, then 1*26+0+1 = 27. Both parts saturate
// instead of overflowing, so a very long address still ends as OutsideSheet rather than a wrapped
// value.
SpreadsheetApp::Address SpreadsheetApp::parseAddress(const QString &address, int *column, int *row)
{
    const int n = address.size();
    int i = 0;
    qint64 col = 0;
    while (i < n) {
        const char16_t c = address[i].unicode();
        int letter = -1;
        if (c >= u'A' && c <= u'Z') {
            letter = c - u'A';
        } else if (c >= u'a' && c <= u'z') {
            letter = c - u'a';
        } else {
            break;
        }
        // Saturates: anything past a few letters is beyond every sheet anyway.
        col = qMin<qint64>(col * 26 + letter + 1, 1'000'000);
        ++i;
    }
    // Rejects an address with no letters ("12"), with no digits ("AB"), or with a row starting
    // with 0, which rules out both row 0 and "A01".
    if (i == 0 || i == n || address[i] == u'0') {
        return Address::Malformed;
    }
    qint64 r = 0;
    for (; i < n; ++i) {
        const char16_t c = address[i].unicode();
        if (c < u'0' || c > u'9') {
            return Address::Malformed;
        }
        // The cap of 100,000,000 lies above kMaxRows, so a saturated row always fails the range
        // check below.
        r = qMin<qint64>(r * 10 + (c - u'0'), 100'000'000);
    }
    // Column 256 is "IV" (9*26+21+1); "IW" gives 257 and is rejected here, as is row 65537. The
    // outputs are written only after this check passes.
    if (col > kMaxColumns || r > kMaxRows) {
        return Address::OutsideSheet;
    }
    if (column) {
        *column = int(col);
    }
    if (row) {
        *row = int(r);
    }
    return Address::Valid;
}

// Inverts the letter part of parseAddress. Subtracting 1 before each step makes the digits run
// from 1 to 26. For 28: (27 % 26) = 1 gives "B" and 27 / 26 leaves 1; then 0 gives "A", so the
// result is "AB". A column of zero or less gives an empty string.
QString SpreadsheetApp::columnLetters(int column)
{
    QString letters;
    while (column > 0) {
        const int rest = (column - 1) % 26;
        letters.prepend(QChar(u'A' + rest));
        column = (column - 1) / 26;
    }
    return letters;
}

// Each message is fixed text. The path, folder, address or detail passed in is placed into it as
// given, without quoting.
QString SpreadsheetApp::notInstalledMessage()
{
    return QStringLiteral("Fehler: Die Tabellenkalkulation (LibreOffice Calc) ist nicht installiert!!");
}

QString SpreadsheetApp::startFailedMessage()
{
    return QStringLiteral("Fehler: Die Tabellenkalkulation konnte nicht gestartet werden!!");
}

QString SpreadsheetApp::diedMessage()
{
    return QStringLiteral("Fehler: Die Tabellenkalkulation wurde unerwartet beendet!!");
}

QString SpreadsheetApp::timeoutMessage()
{
    return QStringLiteral("Fehler: Die Tabellenkalkulation antwortet nicht und wurde beendet!!");
}

QString SpreadsheetApp::notWorkbookMessage(const QString &path)
{
    return QStringLiteral("Fehler: Die Datei ") + path + QStringLiteral(" ist keine Excel - Arbeitsmappe!!");
}

QString SpreadsheetApp::missingFileMessage(const QString &path)
{
    return QStringLiteral("Fehler: Die Datei ") + path + QStringLiteral(" wurde nicht gefunden!!");
}

QString SpreadsheetApp::lockedMessage(const QString &path)
{
    return QStringLiteral("Fehler: Die Datei ") + path
        + QStringLiteral(" ist in einem anderen Programm geöffnet!!");
}

QString SpreadsheetApp::folderNotWritableMessage(const QString &folder)
{
    return QStringLiteral("Fehler: In den Ordner ") + folder
        + QStringLiteral(" kann nicht geschrieben werden!!");
}

QString SpreadsheetApp::saveFailedMessage(const QString &path)
{
    return QStringLiteral("Datei ") + path + QStringLiteral(" konnte nicht angelegt werden");
}

QString SpreadsheetApp::outsideSheetMessage(const QString &address)
{
    return QStringLiteral("Fehler: Die Zelladresse ") + address
        + QStringLiteral(" liegt außerhalb des Tabellenblattes!!");
}

QString SpreadsheetApp::malformedAddressMessage(const QString &address)
{
    return QStringLiteral("Fehler: Die Zelladresse ") + address + QStringLiteral(" ist ungültig!!");
}

QString SpreadsheetApp::refusedMessage(const QString &detail)
{
    return QStringLiteral("Fehler: Die Tabellenkalkulation hat den Aufruf abgelehnt: ") + detail;
}

QString SpreadsheetApp::noWorkbookMessage()
{
    return QStringLiteral("Fehler: In der Tabellenkalkulation ist keine Arbeitsmappe geöffnet!!");
}

// std::exchange stores the new factory and hands back the previous one in a single step; the
// caller then owns the returned factory.
SpreadsheetApp::Factory SpreadsheetApp::installFactory(Factory factory)
{
    return std::exchange(installedFactory(), std::move(factory));
}

// Installs the factory on construction and remembers the one it replaced; the destructor
// reinstalls that one.
SpreadsheetApp::ScopedFactory::ScopedFactory(Factory factory)
    : m_previous(installFactory(std::move(factory)))
{
}

SpreadsheetApp::ScopedFactory::~ScopedFactory()
{
    installFactory(std::move(m_previous));
}

std::unique_ptr<SpreadsheetApp> SpreadsheetApp::create()
{
    // Reads the slot by reference, without copying the factory. Each call runs the factory again,
    // so every caller gets a new object.
    const Factory &factory = installedFactory();
    return factory ? factory() : nullptr;
}
