/*
 * Each read and each write opens its own QSettings on the stored path, so nothing is kept between
 * calls. Keys are "section/key", which QSettings stores in ini format as [section] key=value, and
 * every write is synced at once.
 */
#include "common/IniSettings.h"

#include "common/AppPaths.h"

#include <QSettings>

IniSettings::IniSettings()
    : m_path(AppPaths::programFolder() + QLatin1String(AppPaths::kSettingsFileName))
{
}

IniSettings::IniSettings(const QString &path)
    : m_path(path)
{
}

QString IniSettings::readString(const QString &section, const QString &key, const QString &def) const
{
    QSettings s(m_path, QSettings::IniFormat);
    return s.value(section + QLatin1Char('/') + key, def).toString();
}

void IniSettings::writeString(const QString &section, const QString &key, const QString &value)
{
    QSettings s(m_path, QSettings::IniFormat);
    s.setValue(section + QLatin1Char('/') + key, value);
    s.sync();
}
