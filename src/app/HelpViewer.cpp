/*
 * Opens the help: the CHM file with the first installed viewer that starts, otherwise the HTML
 * page through the desktop. open returns false when neither could be opened.
 */
#include "app/HelpViewer.h"

#include "common/AppPaths.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace HelpViewer {

QString helpFilePath()
{
    return AppPaths::programFolder() + QStringLiteral("HTMLHelp/lvx_mmc_help.chm");
}

bool open()
{
    const QString chm = helpFilePath();
    if (QFileInfo::exists(chm)) {
        // Viewers are tried in this order; one that is found but fails to start falls through to
        // the next, and finally to the HTML page.
        for (const char *viewer : {"xchm", "kchmviewer", "chmsee"}) {
            const QString exe = QStandardPaths::findExecutable(QLatin1String(viewer));
            if (!exe.isEmpty()
                && QProcess::startDetached(exe, {chm}, AppPaths::programFolder())) {
                return true;
            }
        }
    }
    const QString html = AppPaths::programFolder() + QStringLiteral("HTMLHelp/lvx_mmc_help.html");
    if (QFileInfo::exists(html)) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(html));
    }
    return false;
}

} // namespace HelpViewer
