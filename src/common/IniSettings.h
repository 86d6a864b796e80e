#pragma once

#include <QString>

// The settings file "lvxPCRS232.ini" in the program folder (ini format).
// Reads with a default and writes at once, like the ini component the pages
// were written against.
class IniSettings
{
public:
    // The settings file of the program folder.
    IniSettings();
    explicit IniSettings(const QString &path);

    QString path() const { return m_path; }
    QString readString(const QString &section, const QString &key, const QString &def) const;
    void writeString(const QString &section, const QString &key, const QString &value);

    // The channel plan last opened or saved.
    static constexpr const char *kSection = "Einstellung";
    static constexpr const char *kChannelPlanKey = "KanalDatei";
    static constexpr const char *kNone = "NULL";
    // The limit profile the checks use.
    static constexpr const char *kLimitSection = "Grenzwerte";
    static constexpr const char *kLimitProfileKey = "Profil";

private:
    QString m_path;
};
