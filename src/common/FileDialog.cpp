#include "common/FileDialog.h"

#include "common/Prompter.h"

#include <QFileInfo>

QStringList FileDialog::qtFilters() const
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString desc = parts[i].trimmed();
        const QString pattern = parts[i + 1].trimmed();
        if (desc.contains(QLatin1Char('('))) {
            out << desc;
        } else {
            out << desc + QStringLiteral(" (") + pattern + QLatin1Char(')');
        }
    }
    return out;
}

std::optional<QString> FileDialog::chooseExisting(FileDialog &dialog, const QString &filter, const QString &initialDir)
{
    dialog.fileName.clear();
    dialog.filter = filter;
    dialog.initialDir = initialDir;
    dialog.mustExist = true;
    if (!Prompter::instance().runFileDialog(dialog)) {
        return std::nullopt;
    }
    if (!QFileInfo(dialog.fileName).isFile()) {
        Prompter::instance().showMessage(notLoadedMessage(dialog.fileName));
        return std::nullopt;
    }
    return dialog.fileName;
}

QString FileDialog::notLoadedMessage(const QString &path)
{
    return QStringLiteral("Fehler: Die Datei ") + path + QStringLiteral(" konnte nicht geladen werden!!");
}
