/*
 * Builds the names under which measurement files are stored from the header fields of the ticked
 * items, checks a built name against the rules and limits of the target folder's file system, and
 * words the question asked before a stored file is replaced. fieldOf maps an item to its header
 * field and Part trims that field. FileNamePart joins the parts, and MakeStoreFileName puts the
 * folder in front. IsSafeFileName is applied to the bare name afterwards, and nothing here holds
 * state.
 */
#include "download/core/StoreFileName.h"

#include "common/FileNameRules.h"

#include <QFile>
#include <QFileInfo>

#include <climits>
#include <unistd.h>

namespace {

// ItemCount, and any value outside the enum, falls back to the point name.
TMeasHeader::Text fieldOf(StoreFileName::Item item)
{
    using T = TMeasHeader::Text;
    switch (item) {
    case StoreFileName::MeasPointName: return T::Name;
    case StoreFileName::MeasDate: return T::Date;
    case StoreFileName::LastName: return T::LastName;
    case StoreFileName::Street: return T::Street;
    case StoreFileName::HouseNo: return T::HouseNo;
    case StoreFileName::FlatNo: return T::FlatNo;
    case StoreFileName::PostCode: return T::PostCode;
    case StoreFileName::Town: return T::Town;
    case StoreFileName::ItemCount: break;
    }
    return T::Name;
}

// The longest file name (in bytes) the file system of `folder` takes; the
// usual 255 when the folder does not tell (or does not exist yet).
qsizetype nameMax(const QString &folder)
{
    errno = 0;
    // An empty folder is asked about through the current directory ".".
    const long n = ::pathconf(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                              _PC_NAME_MAX);
    // A result of -1 (no limit, or a folder that cannot be queried) or 0 falls back to 255.
    return n > 0 ? qsizetype(n) : 255;
}

} // namespace

bool StoreFileName::AnyItem(const Items &items)
{
    for (bool ticked : items) {
        if (ticked) {
            return true;
        }
    }
    return false;
}

QString StoreFileName::Part(const TMeasHeader &header, Item item)
{
    QString text = header.text(fieldOf(item));
    if (item == MeasDate) {
        return text;
    }
    qsizetype end = text.size();
    // Only trailing blanks are counted off: "Haus  " ends at 4 and gives "Haus", and "   " reaches
    // 0 and gives " ". An empty field stays empty.
    while (end > 0 && text[end - 1] == QLatin1Char(' ')) {
        --end;
    }
    if (end == 0 && !text.isEmpty()) {
        return QStringLiteral(" ");
    }
    text.truncate(end);
    return text;
}

QString StoreFileName::FileNamePart(const TMeasHeader &header, const Items &items, const QString &prefix)
{
    QString name = prefix;
    for (int i = 0; i < ItemCount; ++i) {
        if (items[i]) {
            name += Part(header, Item(i));
            name += QLatin1Char('_');
        }
    }
    // The final "_" gives way to the extension (a name without any ticked
    // item loses its last character, as the rule says).
    name.chop(1);
    // With prefix "RFP_" and point name "A" and town "B" ticked, "RFP_A_B_" becomes "RFP_A_B.mwd".
    // With nothing ticked it becomes "RFP.mwd".
    return name + QLatin1String(kExtension);
}

QString StoreFileName::MakeStoreFileName(const QString &folder, const TMeasHeader &header, const Items &items,
                                         const QString &prefix)
{
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('/');
    }
    return path + FileNamePart(header, items, prefix);
}

bool StoreFileName::IsSafeFileName(const QString &fileName, const QString &folder)
{
    // A leading "." also refuses "." and "..".
    if (fileName.isEmpty() || fileName.startsWith(QLatin1Char('.')) || FileNameRules::hasUnsafeChar(fileName)) {
        return false;
    }
    const qsizetype bytes = QFile::encodeName(fileName).size();
    if (bytes > nameMax(folder)) {
        return false;
    }
    // Folder bytes, one separator and the name bytes must stay strictly below PATH_MAX.
    return QFile::encodeName(folder).size() + 1 + bytes < PATH_MAX;
}

QString StoreFileName::OverwriteQuestion(const QString &path)
{
    return QStringLiteral("Die Datei existiert ") + path + QStringLiteral(" bereits. Überschreiben?");
}

