#pragma once

#include <QString>

// The program folder (the folder of the executable, with a trailing slash)
// and the standard folders installed below it.
namespace AppPaths {

inline constexpr const char *kChannelPlans = "Kanaleinteilung";
inline constexpr const char *kPointLists = "Messpunktverwaltung";
inline constexpr const char *kChannelLists = "Kanallisten";
inline constexpr const char *kFrequencyLists = "Frequenzlisten";
inline constexpr const char *kMeasData = "Messdaten";
inline constexpr const char *kRfpImport = "Messdaten/RFP_DatenImport";
inline constexpr const char *kProtocolDesigns = "DesignProtokoll";
inline constexpr const char *kHelp = "HTMLHelp";
inline constexpr const char *kLimitProfiles = "Grenzwerte";
inline constexpr const char *kDefaultPlanName = "LVXRS232_Kanaele.dat";
// The limit profile installed with the program and used until another is chosen.
inline constexpr const char *kDefaultLimitProfileName = "EN 60728-1 Anschlussdose.grw";
inline constexpr const char *kSettingsFileName = "lvxPCRS232.ini";

// The program folder, ending in "/".
QString programFolder();

// Points the program folder at `folder` for its own lifetime and then back
// where it pointed before: tests use it for a folder of their own.
class ScopedProgramFolder
{
public:
    explicit ScopedProgramFolder(const QString &folder);
    ~ScopedProgramFolder();
    ScopedProgramFolder(const ScopedProgramFolder &) = delete;
    ScopedProgramFolder &operator=(const ScopedProgramFolder &) = delete;

private:
    QString m_previous;
};

// Program folder + name, without a trailing slash (a dialog's initial folder).
QString folder(const char *name);
// Program folder + name + "/" + file.
QString fileIn(const char *name, const QString &file);
// The folder of the standard channel plans, with a trailing slash.
QString standardPlanFolder();

// The file name without its folders.
QString fileNamePart(const QString &path);
// The folder of a path, with a trailing slash.
QString folderPart(const QString &path);
// The extension with its dot, as written ("" when there is none).
QString extensionOf(const QString &path);
// Replaces (or appends) the extension unless it is exactly `ext` already.
QString forceExtension(const QString &path, const QString &ext);

} // namespace AppPaths
