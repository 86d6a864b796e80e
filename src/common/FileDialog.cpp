#include "common/FileDialog.h"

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
