/*
 * Helpers for the office code: they turn local paths into file URLs, build property sequences for
 * UNO calls, bootstrap one process-wide UNO component context, and sort filter names and
 * number-format types into what the spreadsheet code needs.
 */
#include "office/OfficeUno.h"

#include <com/sun/star/util/NumberFormat.hpp>
#include <cppuhelper/bootstrap.hxx>

#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include <mutex>

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using rtl::OUString;

namespace OfficeUno {

OUString fileUrl(const QString &path)
{
    return toOU(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded));
}

css::beans::PropertyValue prop(const char *name, const Any &value)
{
    css::beans::PropertyValue p;
    // createFromAscii expects ASCII, so names must be plain ASCII.
    p.Name = OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

Sequence<css::beans::PropertyValue> props(std::initializer_list<css::beans::PropertyValue> list)
{
    return Sequence<css::beans::PropertyValue>(list.begin(), sal_Int32(list.size()));
}

Reference<css::uno::XComponentContext> localContext()
{
    // Shared by every object in the process. The mutex makes concurrent first calls from several
    // office threads create only one context.
    static std::mutex mutex;
    static Reference<css::uno::XComponentContext> context;
    std::lock_guard<std::mutex> lock(mutex);
    if (!context.is()) {
        // The runtime libraries are the office's own (rpath), so their unorc
        // is the office's; it takes the rest from the fundamentalrc.
        qputenv("URE_BOOTSTRAP", QByteArrayLiteral("vnd.sun.star.pathname:" LVX_OFFICE_PROGRAM_DIR "/fundamentalrc"));
        // If bootstrapping throws, context stays unset and the next call tries again.
        context = cppu::defaultBootstrap_InitialComponentContext();
    }
    return context;
}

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
    // Exact, case-sensitive match; an empty name, as when no FilterName was found, gives false.
    return filters.contains(filter);
}

OfficeCellText::Format formatOfType(sal_Int16 type)
{
    namespace NF = css::util::NumberFormat;
    // The bits are tested in this order, so a type with both DATE and TIME bits counts as Date,
    // and type 0 gives General.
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

} // namespace OfficeUno
