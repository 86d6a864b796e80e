/*
 * Implements the spreadsheet interface by driving an office over UNO. Each public call clears the
 * error, checks through ready() that the office was started and is still alive, and then runs its
 * office work inside guarded(). guarded() executes the work on the object's OfficeThread under a
 * deadline and turns exceptions, timeouts and a dead process into one recorded failure. Impl holds
 * the connection, the open document and its active sheet, the document's null date, a format cache
 * and a block reader. Start must come first; Open or New sets the document, Activate picks the
 * sheet that ReadCell and WriteCell use, and Quit (also run by the destructor) ends the office.
 */
#include "office/OfficeSpreadsheetApp.h"

#include "office/OfficeCellText.h"
#include "office/OfficeConnection.h"
#include "office/OfficeLeftovers.h"
#include "office/OfficeLock.h"
#include "office/OfficeProcess.h"
#include "office/OfficeSheetReader.h"
#include "office/OfficeThread.h"
#include "office/OfficeUno.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/io/IOException.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/Date.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <rtl/ustring.hxx>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <unistd.h>

namespace css = com::sun::star;
using css::uno::Any;
using rtl::OUString;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using OfficeUno::fileUrl;
using OfficeUno::prop;
using OfficeUno::props;

namespace {

// What the program waits for, as the user is told while a call takes long.
const QString kOpening = QStringLiteral("Die Arbeitsmappe wird geöffnet …");
const QString kCreating = QStringLiteral("Eine neue Arbeitsmappe wird angelegt …");
const QString kListing = QStringLiteral("Die Tabellenblätter werden gelesen …");
const QString kReading = QStringLiteral("Die Tabelle wird gelesen …");
const QString kWriting = QStringLiteral("Die Tabelle wird beschrieben …");
const QString kSaving = QStringLiteral("Die Arbeitsmappe wird gespeichert …");
const QString kClosing = OfficeConnection::closingText();

} // namespace

// State shared by every call. doc and sheet stay null until Open or New and Activate set them;
// closeDocument clears both, together with the format cache and the block.
struct OfficeSpreadsheetApp::Impl
{
    OfficeOptions options;
    OfficeConnection office;
    // Set once prepare succeeded and before connect, so Quit still cleans up after a failed
    // connect; only Quit clears it.
    bool started = false;
    // Set by markDead and reset only by a Start that follows Quit; while set, ready() fails with
    // deadMessage and no office call is made.
    bool dead = false;
    QString deadMessage;

    Reference<css::sheet::XSpreadsheetDocument> doc;
    Reference<css::sheet::XSpreadsheet> sheet;
    // The day a date value of zero counts from when cell text is formed. Start and New reset it,
    // and Open replaces it with the document's NullDate setting.
    QDate nullDate{1899, 12, 30};
    // Maps a number-format key to its kind. Keys belong to one document, so closeDocument empties
    // it.
    QHash<sal_Int32, OfficeCellText::Format> formatKinds;
    // What the office leaves beside the workbooks when it dies.
    OfficeLeftovers leftovers;

    // The block read of the active sheet.
    bool blockReads = true;
    // Forgotten whenever the sheet changes or a cell is written, so it never serves text older
    // than the last write.
    OfficeSheetReader block;

    // Last: gone first when the object goes, after Quit has ended the office.
    OfficeThread thread;

    void forgetBlock() { block.forget(); }

    // Only called from bodies run by guarded(), so its office calls share that call's deadline.
    // Any exception here is not caught and ends in that guarded(). The first use of a key reads
    // the format's Type; later uses come from the cache.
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
                // If Type cannot be read, type stays 0, which has no DATE, TIME or LOGICAL bit, so
                // formatOfType gives General.
                nf->getPropertyValue(OUString("Type")) >>= type;
                format = OfficeUno::formatOfType(type);
            }
        }
        // The General fallback is cached too, so a key whose lookup found nothing is not asked
        // again for this document.
        formatKinds.insert(key, format);
        return format;
    }
};

QString OfficeOptions::defaultProgram()
{
    // The directory is fixed at build time by LVX_OFFICE_PROGRAM_DIR; Start also looks for
    // fundamentalrc in that directory.
    return QStringLiteral(LVX_OFFICE_PROGRAM_DIR "/soffice.bin");
}

OfficeSpreadsheetApp::OfficeSpreadsheetApp(OfficeOptions options) : d(std::make_unique<Impl>())
{
    d->options = std::move(options);
    // Copied so setBlockReads can change the mode for this object without touching the options.
    d->blockReads = d->options.blockReads;
}

OfficeSpreadsheetApp::~OfficeSpreadsheetApp()
{
    if (d->started) {
        // Quit's failure message is lost here, since a destructor returns nothing.
        Quit();
    }
}

SpreadsheetApp::Factory OfficeSpreadsheetApp::factory(const OfficeOptions &options)
{
    // Captures the options by value, so each object the factory makes gets its own copy and its
    // own office.
    return [options] { return std::make_unique<OfficeSpreadsheetApp>(options); };
}

qint64 OfficeSpreadsheetApp::officePid() const { return d->office.process.pid(); }
QString OfficeSpreadsheetApp::profileFolder() const { return d->office.profile; }
void OfficeSpreadsheetApp::signalOffice(int signal) { d->office.process.sendSignal(signal); }

void OfficeSpreadsheetApp::setBlockReads(bool on)
{
    d->blockReads = on;
    // Dropping the held block makes the next block read measure the sheet anew.
    d->forgetBlock();
}

int OfficeSpreadsheetApp::removeStaleProfiles()
{
    return OfficeLock::removeStaleProfiles();
}

// Only the first call records a message, kills the process and removes leftovers. Later calls keep
// that first message, so the reported cause is the first death seen. It returns what fail returns,
// so callers can return it directly.
bool OfficeSpreadsheetApp::markDead(const QString &message)
{
    if (!d->dead) {
        d->dead = true;
        d->deadMessage = message;
        d->office.process.kill();
        // The user may look into the folder before the application is quit.
        removeLeftovers();
    }
    return fail(d->deadMessage);
}

void OfficeSpreadsheetApp::removeLeftovers()
{
    d->leftovers.remove(d->office.process.pid(), d->office.process.running(), d->office.profile);
}

// True when the office can take a call; otherwise the failure is recorded.
bool OfficeSpreadsheetApp::ready()
{
    // Order matters: a known death keeps its message. A process that exited since the last call is
    // marked dead here, with the timeout message when the watchdog ended it.
    if (d->dead) {
        return fail(d->deadMessage);
    }
    if (!d->started) {
        return fail(startFailedMessage());
    }
    if (!d->office.process.running()) {
        return markDead(d->office.process.timedOut() ? timeoutMessage() : diedMessage());
    }
    return true;
}

// Example: the body calls fail() and returns false while the office still runs; nothing was
// thrown, so the body's own message stands. If a RuntimeException is thrown and the process exits
// within 300 ms, the died message is recorded instead.
bool OfficeSpreadsheetApp::guarded(const QString &what, int deadlineMs, const std::function<bool()> &body)
{
    if (!ready()) {
        return false;
    }
    // Only a RuntimeException may mean a broken connection, so only it gets the longer wait for
    // the process to be seen gone.
    enum class Thrown { Nothing, Runtime, Refusal };
    bool result = false;
    Thrown thrown = Thrown::Nothing;
    QString detail;
    const bool ran = d->thread.run(
        [&] {
            try {
                // Scoped to the body, so the deadline covers only this call; when it passes, the
                // watchdog ends the office and timedOut() becomes true.
                OfficeCallGuard guard(d->office.process, deadlineMs);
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
    // False when OfficeThread::run refused the job because another call was being waited for, or
    // when the job threw something other than a UNO exception.
    if (!ran) {
        // Something that is no office error (memory, a call while another
        // one runs): the call did not happen.
        thrown = Thrown::Refusal;
        detail = QStringLiteral("Der Aufruf konnte nicht ausgeführt werden.");
    }
    // Success needs both a true result and no exception; a body that returns true after a caught
    // throw does not count.
    if (result && thrown == Thrown::Nothing) {
        return true;
    }
    // Checked before the exit test, so a call the watchdog killed reports the timeout, not a plain
    // death.
    if (d->office.process.timedOut()) {
        return markDead(timeoutMessage());
    }
    // A failure of an office that is dying is its death, not the failure;
    // a broken connection gives it a moment to be seen gone.
    if (d->office.process.waitForExit(thrown == Thrown::Runtime ? 300 : 0)) {
        return markDead(diedMessage());
    }
    if (thrown == Thrown::Nothing) {
        return false; // the body's own failure, already recorded
    }
    return fail(refusedMessage(detail));
}

// When already started, Start only reports whether the office is still usable.
bool OfficeSpreadsheetApp::Start()
{
    clearError();
    if (d->started) {
        return ready();
    }
    const QFileInfo program(d->options.program);
    // Checked before anything is prepared, so a missing installation fails without creating a
    // profile.
    if (!program.isFile() || !program.isExecutable()
        || !QFileInfo::exists(QStringLiteral(LVX_OFFICE_PROGRAM_DIR "/fundamentalrc"))) {
        return fail(notInstalledMessage());
    }
    // Profiles of offices that are gone are removed before a new one is made.
    OfficeLock::removeStaleProfiles();
    d->dead = false;
    d->deadMessage.clear();
    // The reset is needed because a workbook opened in the previous run may have set another null
    // date.
    d->nullDate = QDate(1899, 12, 30);

    if (!d->office.prepare(d->options, d->thread)) {
        return fail(startFailedMessage());
    }
    // Set before connect because Quit returns at once when started is false, and the failure path
    // below relies on Quit's cleanup.
    d->started = true;
    if (!d->office.connect(d->options, d->thread)) {
        d->office.drop();
        Quit();
        // Quit clears the error and may record its own failure; this call replaces that with the
        // start failure.
        return fail(startFailedMessage());
    }
    // Recorded only after a successful connect, under this office's profile and pid.
    OfficeLock::recordSockets(d->office.profile, d->office.process.pid());
    return true;
}

bool OfficeSpreadsheetApp::Hide()
{
    clearError();
    // Documents are always loaded with Hidden set, so Hide only reports whether the office can
    // still take calls.
    return ready();
}

// Runs outside guarded(), so no failure is recorded and a dead office does not mark the object
// dead. Local state is cleared first, even when no document is open.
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
                // Skips the call when the process is gone, because any call to it would throw or
                // wait.
                if (d->office.process.running()) {
                    OfficeCallGuard guard(d->office.process, d->options.callDeadlineMs);
                    Reference<css::util::XCloseable> closeable(d->doc, UNO_QUERY);
                    if (closeable.is()) {
                        closeable->close(true);
                    }
                }
            } catch (const css::uno::Exception &) {
                // Gone with the office, or already closed.
            }
            // Cleared inside the job and again after run, because run can return false without
            // running the job; the document reference must not survive either way.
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
    // Only writing needs the folder writable; a read-only open skips this check.
    if (mode == OpenMode::ForWriting && ::access(QFile::encodeName(folder).constData(), W_OK) != 0) {
        return fail(folderNotWritableMessage(folder));
    }
    // Workbook 1 is replaced; closing it first also gives up its lock.
    closeDocument();
    // Taken only for writing; if another user holds the file, Open fails before the office loads
    // it.
    if (mode == OpenMode::ForWriting && !OfficeLock::takeOver(info.absoluteFilePath(), d->office.profile)) {
        return fail(lockedMessage(path));
    }
    // Noted before the load, so a death during the load still has its leftovers removed.
    d->leftovers.noteFolder(folder);
    if (mode == OpenMode::ForWriting) {
        d->leftovers.noteLocked(info.absoluteFilePath());
    }
    return guarded(kOpening, d->options.fileDeadlineMs, [&] {
        Reference<css::frame::XComponentLoader> loader(d->office.desktop, UNO_QUERY_THROW);
        // Macros are never executed and links are not updated, so loading a file runs none of its
        // own code.
        const Sequence<css::beans::PropertyValue> loadArgs = props({
            prop("Hidden", Any(true)),
            prop("ReadOnly", Any(mode == OpenMode::ReadOnly)),
            prop("MacroExecutionMode", Any(css::document::MacroExecMode::NEVER_EXECUTE)),
            prop("UpdateDocMode", Any(css::document::UpdateDocMode::NO_UPDATE)),
        });
        Reference<css::lang::XComponent> component;
        try {
            // "_blank" asks for a new frame. The two exceptions caught below mean the file could
            // not be read as a document and are reported as no workbook, not as a refusal.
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
        // A component without spreadsheet access, or one the office read through a filter outside
        // the workbook list, is rejected; an empty filter name also fails the check.
        if (!sheets.is() || !OfficeUno::isWorkbookFilter(filter)) {
            // It is not kept in d->doc, so it must be closed here or nothing would close it.
            Reference<css::util::XCloseable> closeable(component, UNO_QUERY);
            if (closeable.is()) {
                closeable->close(true);
            } else if (component.is()) {
                component->dispose();
            }
            return fail(notWorkbookMessage(path));
        }
        // Set only after the filter check, so a rejected file never becomes the open document.
        d->doc = sheets;
        Reference<css::util::XNumberFormatsSupplier> formats(component, UNO_QUERY);
        if (formats.is()) {
            css::util::Date date;
            // The default stays when the setting cannot be read.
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
        Reference<css::frame::XComponentLoader> loader(d->office.desktop, UNO_QUERY_THROW);
        const Sequence<css::beans::PropertyValue> loadArgs = props({prop("Hidden", Any(true))});
        Reference<css::lang::XComponent> component =
            loader->loadComponentFromURL(OUString("private:factory/scalc"), OUString("_blank"), 0, loadArgs);
        // UNO_QUERY_THROW makes a component that is not a spreadsheet end as a refusal in
        // guarded().
        d->doc.set(component, UNO_QUERY_THROW);
        Reference<css::container::XIndexAccess> sheets(d->doc->getSheets(), UNO_QUERY_THROW);
        // The first sheet gets this name whatever name the office gave it.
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
        // count is written only when the call succeeds.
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
        // Indexes are 1-based and checked against the live count. Example: with 2 sheets, index 3
        // is refused and index 2 reads getByIndex(1).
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
    // The held block belongs to the previous sheet; it is forgotten even if the activation then
    // fails.
    d->forgetBlock();
    const bool ok = guarded(kListing, d->options.callDeadlineMs, [&] {
        Reference<css::container::XIndexAccess> sheets(d->doc->getSheets(), UNO_QUERY_THROW);
        if (index < 1 || index > sheets->getCount()) {
            return fail(refusedMessage(QStringLiteral("Das Tabellenblatt %1 gibt es nicht.").arg(index)));
        }
        // d->sheet is replaced only after the index check passed.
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
        // Loading band 0 also measures the used area; a failure here fails Activate, though the
        // sheet is already set.
        return loadBlock(0);
    }
    return ok;
}

// Reads one band of whole rows of the used area (the first one measures it).
bool OfficeSpreadsheetApp::loadBlock(int band)
{
    return guarded(kReading, d->options.callDeadlineMs, [&] {
        // The lambda keeps the format lookups inside this guarded call and its deadline.
        d->block.load(d->sheet, band, [this](sal_Int32 key) { return d->formatOfKey(key); });
        return true;
    });
}

bool OfficeSpreadsheetApp::readBlock(int column, int row, QString &text)
{
    if (!d->block.measured() && !loadBlock(0)) {
        return false;
    }
    // No band means the cell lies outside the used area, so it is empty and needs no office call.
    const std::optional<int> band = d->block.bandOf(column, row);
    if (!band) {
        text.clear();
        return true;
    }
    // Only a band not already held is loaded; the text itself is then formed from the held data.
    if (!d->block.holds(*band) && !loadBlock(*band)) {
        return false;
    }
    text = d->block.text(column, row, d->nullDate);
    return true;
}

bool OfficeSpreadsheetApp::readDirect(int column, int row, QString &text)
{
    return guarded(kReading, d->options.callDeadlineMs, [&] {
        // The office counts from 0, the addresses from 1: A1 gives column 1 and row 1, and
        // getCellByPosition(0, 0).
        text = OfficeSheetReader::cellText(d->sheet->getCellByPosition(column - 1, row - 1),
                                           [this](sal_Int32 key) { return d->formatOfKey(key); }, d->nullDate);
        return true;
    });
}

// ready() is checked before the address is parsed. An address outside every sheet returns Outside
// before the sheet check, so it needs no active sheet.
OfficeSpreadsheetApp::Target OfficeSpreadsheetApp::cellOf(const QString &address, int &column, int &row)
{
    clearError();
    if (!ready()) {
        return Target::Failed;
    }
    switch (parseAddress(address, &column, &row)) {
    case Address::Malformed:
        fail(malformedAddressMessage(address));
        return Target::Failed;
    case Address::OutsideSheet:
        return Target::Outside;
    case Address::Valid:
        break;
    }
    if (!d->sheet.is()) {
        fail(noWorkbookMessage());
        return Target::Failed;
    }
    return Target::Cell;
}

bool OfficeSpreadsheetApp::ReadCell(const QString &address, QString &text)
{
    int column = 0;
    int row = 0;
    switch (cellOf(address, column, row)) {
    case Target::Failed:
        return false;
    case Target::Outside:
        text.clear();
        return true;
    case Target::Cell:
        break;
    }
    // Reading outside the sheet gives empty text and success, while WriteCell treats the same case
    // as a failure.
    return d->blockReads ? readBlock(column, row, text) : readDirect(column, row, text);
}

bool OfficeSpreadsheetApp::WriteCell(const QString &address, const QString &text)
{
    int column = 0;
    int row = 0;
    switch (cellOf(address, column, row)) {
    case Target::Failed:
        return false;
    case Target::Outside:
        return fail(outsideSheetMessage(address));
    case Target::Cell:
        break;
    }
    // Forgotten before writing, so the next read reloads the block and sees the new value.
    d->forgetBlock();
    return guarded(kWriting, d->options.callDeadlineMs, [&] {
        Reference<css::table::XCell> cell = d->sheet->getCellByPosition(column - 1, row - 1);
        double number = 0;
        if (text.isEmpty()) {
            // An empty formula empties the cell.
            cell->setFormula(OUString());
        } else if (OfficeCellText::typedNumber(text, &number)) {
            // Text that OfficeCellText::typedNumber reads as a number is stored as a numeric
            // value.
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
    // Made absolute once, so the save URL and the check below read the same file.
    const QString target = QFileInfo(path).absoluteFilePath();
    d->leftovers.noteFolder(QFileInfo(target).absolutePath());
    // The office locks the file it saves; a lock it leaves when it dies while
    // saving is removed as its own.
    d->leftovers.noteLocked(target);
    // Opening and saving share the longer file deadline.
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
    // Nothing to end; a second Quit also returns here.
    if (!d->started) {
        return true;
    }
    bool clean = true;
    // The document is closed and the office asked to end only while it lives; a dead office gets
    // no calls.
    if (!d->dead && d->office.process.running()) {
        closeDocument();
        clean = d->office.terminate(d->options, d->thread);
    }
    d->doc.clear();
    d->sheet.clear();
    d->office.drop();
    d->forgetBlock();
    // Ended also when the call above could not be made.
    if (d->office.process.running()) {
        d->office.process.kill();
        clean = false;
    }
    removeLeftovers();
    d->leftovers.clear();
    // Removes the profile and clears the object's state; a later Start then begins afresh and
    // resets dead.
    OfficeLock::removeProfile(d->office.profile, d->office.pipeName);
    d->office.profile.clear();
    d->started = false;
    if (!clean) {
        // The cleanup above has already run, even on this path.
        return fail(timeoutMessage());
    }
    return true;
}
