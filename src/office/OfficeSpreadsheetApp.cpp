#include "office/OfficeSpreadsheetApp.h"

#include "office/OfficeCellText.h"
#include "office/OfficeLock.h"
#include "office/OfficeProcess.h"
#include "office/OfficeThread.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/io/IOException.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XUniqueCellFormatRangesSupplier.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/CloseVetoException.hpp>
#include <com/sun/star/util/Date.hpp>
#include <com/sun/star/util/NumberFormat.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/ustring.hxx>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QUrl>
#include <QVector>

#include <unistd.h>

#include <atomic>
#include <mutex>

namespace css = com::sun::star;
using css::uno::Any;
using rtl::OUString;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

constexpr int kOfficeRestartCode = 81;
constexpr int kMaxStarts = 3;
constexpr int kQuitWaitMs = 5000;
// A block read covers whole rows of the used area, at most this many cells.
constexpr int kBandCells = 65536;
// Bands kept at once; a wider sheet is read again band by band.
constexpr int kMaxBands = 16;

OUString toOU(const QString &s)
{
    return OUString(reinterpret_cast<const sal_Unicode *>(s.utf16()), s.size());
}

QString toQ(const OUString &s)
{
    return QString(reinterpret_cast<const QChar *>(s.getStr()), s.getLength());
}

OUString fileUrl(const QString &path)
{
    return toOU(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded));
}

css::beans::PropertyValue prop(const char *name, const Any &value)
{
    css::beans::PropertyValue p;
    p.Name = OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

Sequence<css::beans::PropertyValue> props(std::initializer_list<css::beans::PropertyValue> list)
{
    return Sequence<css::beans::PropertyValue>(list.begin(), sal_Int32(list.size()));
}

// The local UNO runtime, bootstrapped once from the office's own
// fundamentalrc so that its types and bridges match the office.
Reference<css::uno::XComponentContext> localContext()
{
    static std::mutex mutex;
    static Reference<css::uno::XComponentContext> context;
    std::lock_guard<std::mutex> lock(mutex);
    if (!context.is()) {
        // The runtime libraries are the office's own (rpath), so their unorc
        // is the office's; it takes the rest from the fundamentalrc.
        qputenv("URE_BOOTSTRAP", QByteArrayLiteral("vnd.sun.star.pathname:" LVX_OFFICE_PROGRAM_DIR "/fundamentalrc"));
        context = cppu::defaultBootstrap_InitialComponentContext();
    }
    return context;
}

// The filters through which the office reads a spreadsheet file. Anything
// else (the text import, HTML, ...) means the file is no workbook.
bool isWorkbookFilter(const QString &filter)
{
    static const QStringList filters = {
        QStringLiteral("MS Excel 97"),
        QStringLiteral("MS Excel 97 Vorlage/Template"),
        QStringLiteral("MS Excel 95"),
        QStringLiteral("MS Excel 95 Vorlage/Template"),
        QStringLiteral("MS Excel 5.0/95"),
        QStringLiteral("MS Excel 5.0/95 Vorlage/Template"),
        QStringLiteral("MS Excel 4.0"),
        QStringLiteral("MS Excel 4.0 Vorlage/Template"),
        QStringLiteral("MS Excel 2003 XML"),
        QStringLiteral("Calc MS Excel 2007 XML"),
        QStringLiteral("Calc MS Excel 2007 XML Template"),
        QStringLiteral("Calc MS Excel 2007 VBA XML"),
        QStringLiteral("Calc MS Excel 2007 Binary"),
        QStringLiteral("Calc Office Open XML"),
        QStringLiteral("Calc Office Open XML Template"),
        QStringLiteral("calc8"),
        QStringLiteral("calc8_template"),
        QStringLiteral("StarOffice XML (Calc)"),
        QStringLiteral("OpenDocument Spreadsheet Flat XML"),
    };
    return filters.contains(filter);
}

OfficeCellText::Format formatOfType(sal_Int16 type)
{
    namespace NF = css::util::NumberFormat;
    if (type & NF::DATE) {
        return OfficeCellText::Format::Date;
    }
    if (type & NF::TIME) {
        return OfficeCellText::Format::Time;
    }
    if (type & NF::LOGICAL) {
        return OfficeCellText::Format::Logical;
    }
    return OfficeCellText::Format::General;
}

std::atomic<int> pipeCounter{0};

// What the program waits for, as the user is told while a call takes long.
const QString kStarting = QStringLiteral("Die Tabellenkalkulation wird gestartet …");
const QString kOpening = QStringLiteral("Die Arbeitsmappe wird geöffnet …");
const QString kCreating = QStringLiteral("Eine neue Arbeitsmappe wird angelegt …");
const QString kListing = QStringLiteral("Die Tabellenblätter werden gelesen …");
const QString kReading = QStringLiteral("Die Tabelle wird gelesen …");
const QString kWriting = QStringLiteral("Die Tabelle wird beschrieben …");
const QString kSaving = QStringLiteral("Die Arbeitsmappe wird gespeichert …");
const QString kClosing = QStringLiteral("Die Tabellenkalkulation wird beendet …");

// The office's temporary files: "lu", its process number, a token, ".tmp".
const QString kTempPattern = QStringLiteral("lu*.tmp");

} // namespace

struct OfficeSpreadsheetApp::Impl
{
    struct Cell
    {
        double number = 0;
        QString text;
        OfficeCellText::Kind kind = OfficeCellText::Kind::Empty;
        OfficeCellText::Format format = OfficeCellText::Format::General;
    };
    // Rows [firstRow, firstRow + rows) of the used area, all its columns.
    struct Band
    {
        int firstRow = 0;
        int rows = 0;
        QVector<Cell> cells;
    };

    OfficeOptions options;
    OfficeProcess process;
    bool started = false;
    bool dead = false;
    QString deadMessage;
    QString profile;
    QString pipeName;

    Reference<css::uno::XComponentContext> remote;
    Reference<css::frame::XDesktop2> desktop;
    Reference<css::sheet::XSpreadsheetDocument> doc;
    Reference<css::sheet::XSpreadsheet> sheet;
    QDate nullDate{1899, 12, 30};
    QHash<sal_Int32, OfficeCellText::Format> formatKinds;
    // Workbooks the office has held for writing: their lock files are ours.
    QStringList lockedPaths;
    // Folders the office has worked in, with the temporary files of its kind
    // that were there before.
    QHash<QString, QSet<QString>> tempFilesBefore;

    // The block read of the active sheet.
    bool blockReads = true;
    bool blockValid = false;
    int usedCols = 0; // columns A.. of the used area; 0: nothing read yet
    int usedRows = 0;
    int bandRows = 1;
    QHash<int, Band> bands;

    // Last: gone first when the object goes, after Quit has ended the office.
    OfficeThread thread;

    void forgetBlock()
    {
        blockValid = false;
        bands.clear();
    }

    // True when the formula cell (a numeric result 0 or 1 under the
    // "General" format) holds a truth value. Calc keeps that only in the
    // formula's own result type, which no property shows; its display then
    // shows a word (TRUE, WAHR, VRAI, ...) instead of digits. Only the kind is
    // taken from the display, never the value. The truth values of an .xls
    // file come in as the formulas TRUE() and FALSE(), shown as digits.
    static bool showsTruthValue(const Reference<css::table::XCell> &cell)
    {
        const OUString formula = cell->getFormula();
        if (formula == "=TRUE()" || formula == "=FALSE()") {
            return true;
        }
        Reference<css::text::XText> text(cell, UNO_QUERY);
        if (!text.is()) {
            return false;
        }
        const QString shown = toQ(text->getString());
        if (shown.isEmpty()) {
            return false;
        }
        for (const QChar c : shown) {
            if (c.isDigit()) {
                return false;
            }
        }
        return true;
    }

    OfficeCellText::Format formatOfKey(sal_Int32 key)
    {
        auto it = formatKinds.constFind(key);
        if (it != formatKinds.constEnd()) {
            return *it;
        }
        OfficeCellText::Format format = OfficeCellText::Format::General;
        Reference<css::util::XNumberFormatsSupplier> supplier(doc, UNO_QUERY);
        if (supplier.is()) {
            Reference<css::beans::XPropertySet> nf(supplier->getNumberFormats()->getByKey(key));
            if (nf.is()) {
                sal_Int16 type = 0;
                nf->getPropertyValue(OUString("Type")) >>= type;
                format = formatOfType(type);
            }
        }
        formatKinds.insert(key, format);
        return format;
    }
};

QString OfficeOptions::defaultProgram()
{
    return QStringLiteral(LVX_OFFICE_PROGRAM_DIR "/soffice.bin");
}

OfficeSpreadsheetApp::OfficeSpreadsheetApp(OfficeOptions options) : d(std::make_unique<Impl>())
{
    d->options = std::move(options);
    d->blockReads = d->options.blockReads;
}

OfficeSpreadsheetApp::~OfficeSpreadsheetApp()
{
    if (d->started) {
        Quit();
    }
}

SpreadsheetApp::Factory OfficeSpreadsheetApp::factory(const OfficeOptions &options)
{
    return [options] { return std::make_unique<OfficeSpreadsheetApp>(options); };
}

qint64 OfficeSpreadsheetApp::officePid() const { return d->process.pid(); }
QString OfficeSpreadsheetApp::profileFolder() const { return d->profile; }
void OfficeSpreadsheetApp::signalOffice(int signal) { d->process.sendSignal(signal); }

void OfficeSpreadsheetApp::setBlockReads(bool on)
{
    d->blockReads = on;
    d->forgetBlock();
}

int OfficeSpreadsheetApp::removeStaleProfiles()
{
    return OfficeLock::removeStaleProfiles();
}

bool OfficeSpreadsheetApp::markDead(const QString &message)
{
    if (!d->dead) {
        d->dead = true;
        d->deadMessage = message;
        d->process.kill();
        // The user may look into the folder before the application is quit.
        removeLeftovers();
    }
    return fail(d->deadMessage);
}

void OfficeSpreadsheetApp::noteFolder(const QString &folder)
{
    if (d->tempFilesBefore.contains(folder)) {
        return;
    }
    const QStringList names = QDir(folder).entryList({kTempPattern}, QDir::Files | QDir::Hidden | QDir::System);
    d->tempFilesBefore.insert(folder, QSet<QString>(names.begin(), names.end()));
}

void OfficeSpreadsheetApp::removeLeftovers()
{
    // Only files with this office's process number that were not there
    // before it worked in the folder; another program's files stay.
    const qint64 pid = d->process.pid();
    if (pid > 0 && !d->process.running()) {
        const QRegularExpression ours(QStringLiteral("^lu%1[0-9a-z]+\\.tmp$").arg(pid));
        for (auto it = d->tempFilesBefore.constBegin(); it != d->tempFilesBefore.constEnd(); ++it) {
            const QDir folder(it.key());
            for (const QString &name : folder.entryList({kTempPattern}, QDir::Files | QDir::Hidden | QDir::System)) {
                if (!it.value().contains(name) && ours.match(name).hasMatch()) {
                    QFile::remove(folder.filePath(name));
                }
            }
        }
    }
    for (const QString &path : std::as_const(d->lockedPaths)) {
        OfficeLock::removeOwnLock(path, d->profile);
    }
}

// True when the office can take a call; otherwise the failure is recorded.
bool OfficeSpreadsheetApp::ready()
{
    if (d->dead) {
        return fail(d->deadMessage);
    }
    if (!d->started) {
        return fail(startFailedMessage());
    }
    if (!d->process.running()) {
        return markDead(d->process.timedOut() ? timeoutMessage() : diedMessage());
    }
    return true;
}

bool OfficeSpreadsheetApp::guarded(const QString &what, int deadlineMs, const std::function<bool()> &body)
{
    if (!ready()) {
        return false;
    }
    enum class Thrown { Nothing, Runtime, Refusal };
    bool result = false;
    Thrown thrown = Thrown::Nothing;
    QString detail;
    const bool ran = d->thread.run(
        [&] {
            try {
                OfficeCallGuard guard(d->process, deadlineMs);
                result = body();
            } catch (const css::uno::RuntimeException &e) {
                // Also what a call gets when the connection broke: the office died.
                detail = toQ(e.Message);
                thrown = Thrown::Runtime;
            } catch (const css::uno::Exception &e) {
                detail = toQ(e.Message);
                thrown = Thrown::Refusal;
            }
        },
        what, d->options.whileWaiting);
    if (!ran) {
        // Something that is no office error (memory, a call while another
        // one runs): the call did not happen.
        thrown = Thrown::Refusal;
        detail = QStringLiteral("Der Aufruf konnte nicht ausgeführt werden.");
    }
    if (result && thrown == Thrown::Nothing) {
        return true;
    }
    if (d->process.timedOut()) {
        return markDead(timeoutMessage());
    }
    // A failure of an office that is dying is its death, not the failure;
    // a broken connection gives it a moment to be seen gone.
    if (d->process.waitForExit(thrown == Thrown::Runtime ? 300 : 0)) {
        return markDead(diedMessage());
    }
    if (thrown == Thrown::Nothing) {
        return false; // the body's own failure, already recorded
    }
    return fail(refusedMessage(detail));
}

bool OfficeSpreadsheetApp::Start()
{
    clearError();
    if (d->started) {
        return ready();
    }
    const QFileInfo program(d->options.program);
    if (!program.isFile() || !program.isExecutable()
        || !QFileInfo::exists(QStringLiteral(LVX_OFFICE_PROGRAM_DIR "/fundamentalrc"))) {
        return fail(notInstalledMessage());
    }
    OfficeLock::removeStaleProfiles();
    d->dead = false;
    d->deadMessage.clear();
    d->nullDate = QDate(1899, 12, 30);

    Reference<css::uno::XComponentContext> local;
    bool bootstrapped = false;
    d->thread.run(
        [&] {
            try {
                local = localContext();
                bootstrapped = local.is();
            } catch (const css::uno::Exception &) {
            } catch (const cppu::BootstrapException &) {
            }
        },
        kStarting, d->options.whileWaiting);
    if (!bootstrapped) {
        return fail(startFailedMessage());
    }

    d->profile = OfficeLock::makeProfileFolder();
    if (d->profile.isEmpty()) {
        return fail(startFailedMessage());
    }
    // The office's own temporary folder lives in its profile, so that it goes
    // with the profile also when the office was killed.
    const QString temp = d->profile + QStringLiteral("/tmp");
    QDir().mkpath(temp);
    QStringList environment = d->options.environment;
    environment << QStringLiteral("TMPDIR=") + temp;
    d->pipeName = QStringLiteral("lvx-office-%1-%2-%3")
                      .arg(::getpid())
                      .arg(pipeCounter.fetch_add(1))
                      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const QStringList args = {
        QStringLiteral("--headless"),
        QStringLiteral("--norestore"),
        QStringLiteral("--nolockcheck"),
        QStringLiteral("--nodefault"),
        QStringLiteral("--nologo"),
        QStringLiteral("-env:UserInstallation=")
            + QUrl::fromLocalFile(d->profile).toString(QUrl::FullyEncoded),
        QStringLiteral("--accept=pipe,name=") + d->pipeName + QStringLiteral(";urp;"),
    };
    const OUString connect = toOU(QStringLiteral("uno:pipe,name=") + d->pipeName
                                  + QStringLiteral(";urp;StarOffice.ComponentContext"));

    d->started = true;
    bool connected = false;
    // On the office thread: the office's parent-death signal follows the
    // thread that starts it.
    d->thread.run(
        [&] {
            QElapsedTimer clock;
            clock.start();
            auto remaining = [&] { return int(qMax<qint64>(0, d->options.startDeadlineMs - clock.elapsed())); };
            for (int starts = 0; starts < kMaxStarts && !connected; ++starts) {
                if (!d->process.start(d->options.program, args, environment)) {
                    break;
                }
                OfficeLock::recordOffice(d->profile, d->process.pid(), d->pipeName);
                // The watchdog ends the office when the start takes too long.
                OfficeCallGuard guard(d->process, remaining());
                try {
                    Reference<css::bridge::XUnoUrlResolver> resolver = css::bridge::UnoUrlResolver::create(local);
                    while (d->process.running()) {
                        try {
                            d->remote.set(resolver->resolve(connect), UNO_QUERY_THROW);
                            d->desktop = css::frame::Desktop::create(d->remote);
                            connected = true;
                            break;
                        } catch (const css::connection::NoConnectException &) {
                            QThread::msleep(50);
                        }
                    }
                } catch (const css::uno::Exception &) {
                    connected = false;
                }
                if (!connected) {
                    d->process.waitForExit(1000);
                    // A fresh profile makes the office end with 81 once: start it again.
                    if (!(d->process.exited() && d->process.exitCode() == kOfficeRestartCode) || remaining() == 0) {
                        break;
                    }
                }
            }
        },
        kStarting, d->options.whileWaiting);
    if (!connected) {
        d->remote.clear();
        d->desktop.clear();
        Quit();
        return fail(startFailedMessage());
    }
    OfficeLock::recordSockets(d->profile, d->process.pid());
    return true;
}

bool OfficeSpreadsheetApp::Hide()
{
    clearError();
    return ready();
}

void OfficeSpreadsheetApp::closeDocument()
{
    d->forgetBlock();
    d->sheet.clear();
    d->formatKinds.clear();
    if (!d->doc.is()) {
        return;
    }
    // Even asking the document for its interface is a call that throws when
    // the office has just died.
    d->thread.run(
        [&] {
            try {
                if (d->process.running()) {
                    OfficeCallGuard guard(d->process, d->options.callDeadlineMs);
                    Reference<css::util::XCloseable> closeable(d->doc, UNO_QUERY);
                    if (closeable.is()) {
                        closeable->close(true);
                    }
                }
            } catch (const css::uno::Exception &) {
                // Gone with the office, or already closed.
            }
            d->doc.clear();
        },
        kClosing, d->options.whileWaiting);
    d->doc.clear();
}

bool OfficeSpreadsheetApp::Open(const QString &path, OpenMode mode)
{
    clearError();
    if (!ready()) {
        return false;
    }
    const QFileInfo info(path);
    if (!info.exists()) {
        return fail(missingFileMessage(path));
    }
    // The office takes an empty file for an empty workbook.
    if (!info.isFile() || !info.isReadable() || info.size() == 0) {
        return fail(notWorkbookMessage(path));
    }
    // The office cannot put its lock file beside a workbook in a folder that
    // cannot be written, and then takes it for no workbook at all.
    const QString folder = info.absolutePath();
    if (mode == OpenMode::ForWriting && ::access(QFile::encodeName(folder).constData(), W_OK) != 0) {
        return fail(folderNotWritableMessage(folder));
    }
    // Workbook 1 is replaced; closing it first also gives up its lock.
    closeDocument();
    if (mode == OpenMode::ForWriting && !OfficeLock::takeOver(info.absoluteFilePath(), d->profile)) {
        return fail(lockedMessage(path));
    }
    noteFolder(folder);
    if (mode == OpenMode::ForWriting) {
        d->lockedPaths.append(info.absoluteFilePath());
    }
    return guarded(kOpening, d->options.fileDeadlineMs, [&] {
        Reference<css::frame::XComponentLoader> loader(d->desktop, UNO_QUERY_THROW);
        const Sequence<css::beans::PropertyValue> loadArgs = props({
            prop("Hidden", Any(true)),
            prop("ReadOnly", Any(mode == OpenMode::ReadOnly)),
            prop("MacroExecutionMode", Any(css::document::MacroExecMode::NEVER_EXECUTE)),
            prop("UpdateDocMode", Any(css::document::UpdateDocMode::NO_UPDATE)),
        });
        Reference<css::lang::XComponent> component;
        try {
            component = loader->loadComponentFromURL(fileUrl(path), OUString("_blank"), 0, loadArgs);
        } catch (const css::io::IOException &) {
            return fail(notWorkbookMessage(path));
        } catch (const css::lang::IllegalArgumentException &) {
            return fail(notWorkbookMessage(path));
        }
        Reference<css::frame::XModel> model(component, UNO_QUERY);
        Reference<css::sheet::XSpreadsheetDocument> sheets(component, UNO_QUERY);
        QString filter;
        if (model.is()) {
            const Sequence<css::beans::PropertyValue> args = model->getArgs();
            for (const css::beans::PropertyValue &a : args) {
                OUString name;
                if (a.Name == "FilterName" && (a.Value >>= name)) {
                    filter = toQ(name);
                }
            }
        }
        if (!sheets.is() || !isWorkbookFilter(filter)) {
            Reference<css::util::XCloseable> closeable(component, UNO_QUERY);
            if (closeable.is()) {
                closeable->close(true);
            } else if (component.is()) {
                component->dispose();
            }
            return fail(notWorkbookMessage(path));
        }
        d->doc = sheets;
        Reference<css::util::XNumberFormatsSupplier> formats(component, UNO_QUERY);
        if (formats.is()) {
            css::util::Date date;
            if (formats->getNumberFormatSettings()->getPropertyValue(OUString("NullDate")) >>= date) {
                d->nullDate = QDate(date.Year, date.Month, date.Day);
            }
        }
        return true;
    });
}

bool OfficeSpreadsheetApp::New()
{
    clearError();
    if (!ready()) {
        return false;
    }
    closeDocument();
    return guarded(kCreating, d->options.fileDeadlineMs, [&] {
        Reference<css::frame::XComponentLoader> loader(d->desktop, UNO_QUERY_THROW);
        const Sequence<css::beans::PropertyValue> loadArgs = props({prop("Hidden", Any(true))});
        Reference<css::lang::XComponent> component =
            loader->loadComponentFromURL(OUString("private:factory/scalc"), OUString("_blank"), 0, loadArgs);
        d->doc.set(component, UNO_QUERY_THROW);
        Reference<css::container::XIndexAccess> sheets(d->doc->getSheets(), UNO_QUERY_THROW);
        Reference<css::container::XNamed> first(sheets->getByIndex(0), UNO_QUERY_THROW);
        first->setName(OUString("Tabelle1"));
        d->nullDate = QDate(1899, 12, 30);
        return true;
    });
}

bool OfficeSpreadsheetApp::SheetCount(int &count)
{
    clearError();
    if (!ready()) {
        return false;
    }
    if (!d->doc.is()) {
        return fail(noWorkbookMessage());
    }
    return guarded(kListing, d->options.callDeadlineMs, [&] {
        Reference<css::container::XIndexAccess> sheets(d->doc->getSheets(), UNO_QUERY_THROW);
        count = sheets->getCount();
        return true;
    });
}

bool OfficeSpreadsheetApp::SheetName(int index, QString &name)
{
    clearError();
    if (!ready()) {
        return false;
    }
    if (!d->doc.is()) {
        return fail(noWorkbookMessage());
    }
    return guarded(kListing, d->options.callDeadlineMs, [&] {
        Reference<css::container::XIndexAccess> sheets(d->doc->getSheets(), UNO_QUERY_THROW);
        if (index < 1 || index > sheets->getCount()) {
            return fail(refusedMessage(QStringLiteral("Das Tabellenblatt %1 gibt es nicht.").arg(index)));
        }
        Reference<css::container::XNamed> named(sheets->getByIndex(index - 1), UNO_QUERY_THROW);
        name = toQ(named->getName());
        return true;
    });
}

bool OfficeSpreadsheetApp::Activate(int index)
{
    clearError();
    if (!ready()) {
        return false;
    }
    if (!d->doc.is()) {
        return fail(noWorkbookMessage());
    }
    d->forgetBlock();
    const bool ok = guarded(kListing, d->options.callDeadlineMs, [&] {
        Reference<css::container::XIndexAccess> sheets(d->doc->getSheets(), UNO_QUERY_THROW);
        if (index < 1 || index > sheets->getCount()) {
            return fail(refusedMessage(QStringLiteral("Das Tabellenblatt %1 gibt es nicht.").arg(index)));
        }
        d->sheet.set(sheets->getByIndex(index - 1), UNO_QUERY_THROW);
        // Also the sheet a person would see, and the one saved as active.
        Reference<css::frame::XModel> model(d->doc, UNO_QUERY);
        if (model.is()) {
            Reference<css::sheet::XSpreadsheetView> view(model->getCurrentController(), UNO_QUERY);
            if (view.is()) {
                view->setActiveSheet(d->sheet);
            }
        }
        return true;
    });
    if (ok && d->blockReads) {
        return loadBlock(0);
    }
    return ok;
}

// Reads one band of whole rows of the used area: the raw values in one call,
// the error cells and the number formats with a few block-wise queries.
bool OfficeSpreadsheetApp::loadBlock(int band)
{
    return guarded(kReading, d->options.callDeadlineMs, [&] {
        if (!d->blockValid) {
            Reference<css::sheet::XSheetCellCursor> cursor(d->sheet->createCursor(), UNO_QUERY_THROW);
            Reference<css::sheet::XUsedAreaCursor> used(cursor, UNO_QUERY_THROW);
            used->gotoEndOfUsedArea(false);
            Reference<css::sheet::XCellRangeAddressable> end(cursor, UNO_QUERY_THROW);
            const css::table::CellRangeAddress a = end->getRangeAddress();
            d->usedCols = qMin<int>(a.EndColumn + 1, kMaxColumns);
            d->usedRows = qMin<int>(a.EndRow + 1, kMaxRows);
            d->bandRows = qMax(1, kBandCells / d->usedCols);
            d->bands.clear();
            d->blockValid = true;
        }
        if (d->bands.size() >= kMaxBands) {
            d->bands.clear();
        }
        Impl::Band b;
        b.firstRow = band * d->bandRows;
        b.rows = qMin(d->bandRows, d->usedRows - b.firstRow);
        if (b.rows <= 0) {
            d->bands.insert(band, b);
            return true;
        }
        const int cols = d->usedCols;
        b.cells.resize(b.rows * cols);
        Reference<css::table::XCellRange> range =
            d->sheet->getCellRangeByPosition(0, b.firstRow, cols - 1, b.firstRow + b.rows - 1);

        Reference<css::sheet::XCellRangeData> data(range, UNO_QUERY_THROW);
        const Sequence<Sequence<Any>> rows = data->getDataArray();
        for (int r = 0; r < rows.getLength() && r < b.rows; ++r) {
            const Sequence<Any> &row = rows[r];
            for (int c = 0; c < row.getLength() && c < cols; ++c) {
                Impl::Cell &cell = b.cells[r * cols + c];
                const Any &v = row[c];
                double number = 0;
                OUString string;
                if (v >>= number) {
                    cell.kind = OfficeCellText::Kind::Number;
                    cell.number = number;
                } else if ((v >>= string) && !string.isEmpty()) {
                    cell.kind = OfficeCellText::Kind::Text;
                    cell.text = toQ(string);
                }
            }
        }

        auto forEachCell = [&](const Reference<css::sheet::XSheetCellRanges> &ranges, auto &&mark) {
            if (!ranges.is()) {
                return;
            }
            const Sequence<css::table::CellRangeAddress> addresses = ranges->getRangeAddresses();
            for (const css::table::CellRangeAddress &ra : addresses) {
                const int r0 = qMax<int>(ra.StartRow, b.firstRow) - b.firstRow;
                const int r1 = qMin<int>(ra.EndRow, b.firstRow + b.rows - 1) - b.firstRow;
                const int c1 = qMin<int>(ra.EndColumn, cols - 1);
                for (int r = r0; r <= r1; ++r) {
                    for (int c = qMax<int>(ra.StartColumn, 0); c <= c1; ++c) {
                        mark(b.cells[r * cols + c]);
                    }
                }
            }
        };

        Reference<css::sheet::XCellRangesQuery> query(range, UNO_QUERY_THROW);
        forEachCell(query->queryFormulaCells(css::sheet::FormulaResult::ERROR),
                    [](Impl::Cell &cell) { cell.kind = OfficeCellText::Kind::Error; });

        QVector<bool> numericFormula(b.cells.size(), false);
        bool anyNumericFormula = false;
        forEachCell(query->queryFormulaCells(css::sheet::FormulaResult::VALUE), [&](Impl::Cell &cell) {
            numericFormula[&cell - b.cells.data()] = true;
            anyNumericFormula = true;
        });

        Reference<css::sheet::XUniqueCellFormatRangesSupplier> formats(range, UNO_QUERY_THROW);
        Reference<css::container::XIndexAccess> groups = formats->getUniqueCellFormatRanges();
        const sal_Int32 groupCount = groups.is() ? groups->getCount() : 0;
        for (sal_Int32 g = 0; g < groupCount; ++g) {
            Reference<css::beans::XPropertySet> props(groups->getByIndex(g), UNO_QUERY);
            sal_Int32 key = 0;
            if (!props.is() || !(props->getPropertyValue(OUString("NumberFormat")) >>= key)) {
                continue;
            }
            const OfficeCellText::Format format = d->formatOfKey(key);
            if (format == OfficeCellText::Format::General) {
                continue;
            }
            forEachCell(Reference<css::sheet::XSheetCellRanges>(props, UNO_QUERY),
                        [format](Impl::Cell &cell) { cell.format = format; });
        }
        if (anyNumericFormula) {
            for (int i = 0; i < b.cells.size(); ++i) {
                Impl::Cell &cell = b.cells[i];
                if (numericFormula[i] && cell.kind == OfficeCellText::Kind::Number
                    && cell.format == OfficeCellText::Format::General && (cell.number == 0 || cell.number == 1)
                    && Impl::showsTruthValue(d->sheet->getCellByPosition(i % cols, b.firstRow + i / cols))) {
                    cell.format = OfficeCellText::Format::Logical;
                }
            }
        }
        d->bands.insert(band, std::move(b));
        return true;
    });
}

bool OfficeSpreadsheetApp::readBlock(int column, int row, QString &text)
{
    if (!d->blockValid && !loadBlock(0)) {
        return false;
    }
    if (column > d->usedCols || row > d->usedRows) {
        text.clear();
        return true;
    }
    const int band = (row - 1) / d->bandRows;
    auto it = d->bands.constFind(band);
    if (it == d->bands.constEnd()) {
        if (!loadBlock(band)) {
            return false;
        }
        it = d->bands.constFind(band);
    }
    const Impl::Cell &cell = it->cells[(row - 1 - it->firstRow) * d->usedCols + column - 1];
    text = OfficeCellText::text(cell.kind, cell.number, cell.text, cell.format, d->nullDate);
    return true;
}

bool OfficeSpreadsheetApp::readDirect(int column, int row, QString &text)
{
    return guarded(kReading, d->options.callDeadlineMs, [&] {
        Reference<css::table::XCell> cell = d->sheet->getCellByPosition(column - 1, row - 1);
        Reference<css::beans::XPropertySet> props(cell, UNO_QUERY_THROW);
        auto numberText = [&](bool formula) {
            sal_Int32 key = 0;
            props->getPropertyValue(OUString("NumberFormat")) >>= key;
            OfficeCellText::Format format = d->formatOfKey(key);
            const double value = cell->getValue();
            if (formula && format == OfficeCellText::Format::General && (value == 0 || value == 1)
                && Impl::showsTruthValue(cell)) {
                format = OfficeCellText::Format::Logical;
            }
            return OfficeCellText::text(OfficeCellText::Kind::Number, value, QString(), format, d->nullDate);
        };
        auto stringText = [&] {
            Reference<css::text::XText> t(cell, UNO_QUERY_THROW);
            return toQ(t->getString());
        };
        switch (cell->getType()) {
        case css::table::CellContentType_EMPTY:
            text.clear();
            break;
        case css::table::CellContentType_TEXT:
            text = stringText();
            break;
        case css::table::CellContentType_VALUE:
            text = numberText(false);
            break;
        case css::table::CellContentType_FORMULA: {
            sal_Int32 result = 0;
            props->getPropertyValue(OUString("FormulaResultType2")) >>= result;
            if (cell->getError() != 0 || result == css::sheet::FormulaResult::ERROR) {
                text = QStringLiteral("#FEHLER");
            } else if (result == css::sheet::FormulaResult::STRING) {
                text = stringText();
            } else {
                text = numberText(true);
            }
            break;
        }
        default:
            text.clear();
            break;
        }
        return true;
    });
}

bool OfficeSpreadsheetApp::ReadCell(const QString &address, QString &text)
{
    clearError();
    if (!ready()) {
        return false;
    }
    int column = 0;
    int row = 0;
    switch (parseAddress(address, &column, &row)) {
    case Address::Malformed:
        return fail(malformedAddressMessage(address));
    case Address::OutsideSheet:
        text.clear();
        return true;
    case Address::Valid:
        break;
    }
    if (!d->sheet.is()) {
        return fail(noWorkbookMessage());
    }
    return d->blockReads ? readBlock(column, row, text) : readDirect(column, row, text);
}

bool OfficeSpreadsheetApp::WriteCell(const QString &address, const QString &text)
{
    clearError();
    if (!ready()) {
        return false;
    }
    int column = 0;
    int row = 0;
    switch (parseAddress(address, &column, &row)) {
    case Address::Malformed:
        return fail(malformedAddressMessage(address));
    case Address::OutsideSheet:
        return fail(outsideSheetMessage(address));
    case Address::Valid:
        break;
    }
    if (!d->sheet.is()) {
        return fail(noWorkbookMessage());
    }
    d->forgetBlock();
    return guarded(kWriting, d->options.callDeadlineMs, [&] {
        Reference<css::table::XCell> cell = d->sheet->getCellByPosition(column - 1, row - 1);
        double number = 0;
        if (text.isEmpty()) {
            cell->setFormula(OUString());
        } else if (OfficeCellText::typedNumber(text, &number)) {
            cell->setValue(number);
        } else {
            // As text exactly: no formula, no date, no number with its
            // leading zeros dropped.
            Reference<css::text::XText> t(cell, UNO_QUERY_THROW);
            t->setString(toOU(text));
        }
        return true;
    });
}

bool OfficeSpreadsheetApp::Save(const QString &path)
{
    clearError();
    if (!ready()) {
        return false;
    }
    if (!d->doc.is()) {
        return fail(noWorkbookMessage());
    }
    const QString target = QFileInfo(path).absoluteFilePath();
    noteFolder(QFileInfo(target).absolutePath());
    // The office locks the file it saves; a lock it leaves when it dies while
    // saving is removed as its own.
    if (!d->lockedPaths.contains(target)) {
        d->lockedPaths.append(target);
    }
    const bool stored = guarded(kSaving, d->options.fileDeadlineMs, [&] {
        Reference<css::frame::XStorable> storable(d->doc, UNO_QUERY_THROW);
        const Sequence<css::beans::PropertyValue> storeArgs = props({
            prop("FilterName", Any(OUString("MS Excel 97"))),
            prop("Overwrite", Any(true)),
        });
        try {
            storable->storeAsURL(fileUrl(target), storeArgs);
        } catch (const css::io::IOException &) {
            return fail(saveFailedMessage(path));
        } catch (const css::lang::IllegalArgumentException &) {
            return fail(saveFailedMessage(path));
        }
        return true;
    });
    if (!stored) {
        return false;
    }
    // The office reports some failures only by leaving no file behind.
    QFile written(target);
    static const QByteArray oleSignature = QByteArray::fromHex("d0cf11e0a1b11ae1");
    if (!written.open(QIODevice::ReadOnly) || written.read(oleSignature.size()) != oleSignature) {
        return fail(saveFailedMessage(path));
    }
    return true;
}

bool OfficeSpreadsheetApp::Quit()
{
    clearError();
    if (!d->started) {
        return true;
    }
    bool clean = true;
    if (!d->dead && d->process.running()) {
        closeDocument();
        d->thread.run(
            [&] {
                if (d->desktop.is() && d->process.running()) {
                    try {
                        OfficeCallGuard guard(d->process, d->options.callDeadlineMs);
                        // Asks the office to close its desktop and end; no
                        // thread of ours is stopped here.
                        d->desktop->terminate();
                    } catch (const css::uno::Exception &) {
                        // The connection goes down with the office.
                    }
                }
                d->desktop.clear();
                d->remote.clear();
                if (d->process.pid() > 0 && !d->process.waitForExit(kQuitWaitMs)) {
                    d->process.kill();
                    clean = false;
                }
            },
            kClosing, d->options.whileWaiting);
    }
    d->doc.clear();
    d->sheet.clear();
    d->desktop.clear();
    d->remote.clear();
    d->forgetBlock();
    // Ended also when the call above could not be made.
    if (d->process.running()) {
        d->process.kill();
        clean = false;
    }
    removeLeftovers();
    d->lockedPaths.clear();
    d->tempFilesBefore.clear();
    OfficeLock::removeProfile(d->profile, d->pipeName);
    d->profile.clear();
    d->started = false;
    if (!clean) {
        return fail(timeoutMessage());
    }
    return true;
}
