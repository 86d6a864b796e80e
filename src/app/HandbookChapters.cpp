/*
 * Maps page and window object names to handbook chapter files and anchors, and locates the
 * handbook folder. find scans the static table for an exact name; folder looks for the index file
 * to choose between the two candidate folders; chapterPath joins that folder with a chapter file
 * name.
 */
#include "app/HandbookChapters.h"

#include "common/AppPaths.h"
#include "common/ProgramFolder.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace HandbookChapters {

const std::vector<Entry> &table()
{
    // Built once on first use and never changed, so the pointers that find returns stay valid.
    // Several names share one chapter, and an empty anchor means the chapter's top.
    static const std::vector<Entry> entries = {
        // Pages of the main window.
        {"tbSeiteInfo", "01-erster-start.md", ""},
        {"tbFreqEinteilung", "02-kanaleinteilung.md", ""},
        {"tbMessVerwaltung", "03-messpunkte.md", ""},
        {"tbLoadMessWerte", "04-messauftrag.md", ""},
        {"tbReloadGM", "05-messwerte-holen.md", ""},
        {"tbCreateProtokoll", "07-protokollentwurf.md", ""},
        {"tbErstellMessprotokoll", "08-protokoll.md", ""},
        {"tbImportRFPWerte", "09-rfp-import.md", ""},
        {"tbGrenzwerte", "10-grenzwertpruefung.md", "profile"},
        {"tbMessarchiv", "11-messarchiv.md", ""},
        {"tbEinstellungenArchiv", "11-messarchiv.md", "einstellungen"},
        // Evaluation windows.
        {"FormGraph", "06-auswertung.md", "graph"},
        {"FormDaten", "06-auswertung.md", "tabelle"},
        {"FormMoreGraph", "06-auswertung.md", "vergleich"},
        {"FormGrenzwerte", "10-grenzwertpruefung.md", "fenster"},
        {"FormVerlauf", "11-messarchiv.md", "verlauf"},
        {"FormAbnahmebericht", "14-abnahmebericht.md", ""},
        // Dialogs.
        {"FormEditK", "02-kanaleinteilung.md", "kanaele-editieren"},
        {"TFormMPinfo", "06-auswertung.md", "messpunkt-info"},
        {"TFormImpMP", "03-messpunkte.md", "import"},
        {"TFormExpMP", "03-messpunkte.md", "export"},
        {"TFormAbfrage", "03-messpunkte.md", "import"},
        {"TFormRFPMP", "09-rfp-import.md", "messpunkte"},
        {"PasswordDialog", "11-messarchiv.md", "einstellungen"},
    };
    return entries;
}

const Entry *find(const QString &objectName)
{
    for (const Entry &e : table()) {
        // Exact, case-sensitive comparison; the first matching entry wins, and an unknown or empty
        // name gives nullptr.
        if (objectName == QLatin1String(e.objectName)) {
            return &e;
        }
    }
    return nullptr;
}

QString folder()
{
    return folderFor(AppPaths::programFolder(), QCoreApplication::applicationDirPath());
}

QString folderFor(const QString &programFolder, const QString &exeDir)
{
    const QString inFolder = QLatin1String(AppPaths::kHelp) + QStringLiteral("/handbuch");
    const QString own = programFolder + inFolder;
    const QString installed = ProgramFolder::seedFolder(exeDir) + inFolder;
    // The program folder's copy is tried first; a folder counts only when its index file exists as
    // a regular file, so a folder without one is skipped.
    for (const QString &candidate : {own, installed}) {
        if (QFileInfo(candidate + QLatin1Char('/') + QLatin1String(kIndex)).isFile()) {
            return candidate;
        }
    }
    // Neither is there: the program folder's path, so that the help window
    // names the file it looked for.
    return own;
}

QString chapterPath(const QString &chapter)
{
    // Calls folder() each time, so the folder choice is checked again on every call.
    return folder() + QLatin1Char('/') + chapter;
}

} // namespace HandbookChapters
