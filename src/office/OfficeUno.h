#pragma once

#include "office/OfficeCellText.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ustring.hxx>

#include <QString>

#include <initializer_list>

// Small helpers between Qt and the office's UNO types.
namespace OfficeUno {

// Texts between Qt and the office: both are UTF-16, so no conversion.
inline rtl::OUString toOU(const QString &s)
{
    return rtl::OUString(reinterpret_cast<const sal_Unicode *>(s.utf16()), s.size());
}

inline QString toQ(const rtl::OUString &s)
{
    return QString(reinterpret_cast<const QChar *>(s.getStr()), s.getLength());
}

// The file URL the office loads and stores a local path by.
rtl::OUString fileUrl(const QString &path);
// One argument of a load or store call, and a list of them.
com::sun::star::beans::PropertyValue prop(const char *name, const com::sun::star::uno::Any &value);
com::sun::star::uno::Sequence<com::sun::star::beans::PropertyValue>
props(std::initializer_list<com::sun::star::beans::PropertyValue> list);

// The local UNO runtime, bootstrapped once from the office's own
// fundamentalrc so that its types and bridges match the office.
com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> localContext();

// The filters through which the office reads a spreadsheet file. Anything
// else (the text import, HTML, ...) means the file is no workbook.
bool isWorkbookFilter(const QString &filter);

// The kind of a number format by its type bits.
OfficeCellText::Format formatOfType(sal_Int16 type);

} // namespace OfficeUno

using OfficeUno::toOU;
using OfficeUno::toQ;
