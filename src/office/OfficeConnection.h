#pragma once

#include "office/OfficeProcess.h"

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ustring.hxx>

#include <QString>
#include <QStringList>

struct OfficeOptions;
class OfficeThread;

// The office process of one application object and its UNO connection: a
// headless office with a fresh profile, reached through a private pipe,
// started and ended on the object's own thread (the office's parent-death
// signal follows the thread that starts it).
class OfficeConnection
{
public:
    // What the program waits for, as the user is told while it takes long.
    static QString startingText();
    static QString closingText();

    // Bootstraps the local UNO runtime and makes the profile folder and the
    // office's call; false when either cannot be done (nothing runs then).
    bool prepare(const OfficeOptions &options, OfficeThread &thread);
    // Starts the office (again, when a fresh profile makes it end with its
    // restart code) and connects to it, within the start deadline; false
    // when no connection came about.
    bool connect(const OfficeOptions &options, OfficeThread &thread);
    // Asks the office to close its desktop and end, and waits for it;
    // false when it had to be killed.
    bool terminate(const OfficeOptions &options, OfficeThread &thread);
    // The connection is gone with the office.
    void drop();

    OfficeProcess process;
    QString profile;
    QString pipeName;
    com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> remote;
    com::sun::star::uno::Reference<com::sun::star::frame::XDesktop2> desktop;

private:
    com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> m_local;
    QStringList m_arguments;
    QStringList m_environment;
    rtl::OUString m_connect;
};
