// The protocol design operations of TGA: saving, opening and applying .dpd files.
#include "evaluation/core/Unit_GrapAuswertung.h"

#include "common/AppPaths.h"
#include "common/FileDialog.h"
#include "common/Prompter.h"
#include "common/SafeFile.h"
#include "common/TStringAlignGrid.h"
#include "protocols/core/TProtocolDesign.h"

#include <QFile>

namespace {

QString designMessage(const QString &path, const char *what)
{
    return QStringLiteral("Die Design Messprotokoll - Datei ") + path + QString::fromUtf8(what);
}

// The bytes of a design file; nothing when it cannot be read or is larger than
// any design can be.
std::optional<QByteArray> readDesignFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    constexpr qint64 maxBytes = TProtocolDesignRecord::Size * (TProtocolDesign::kMaxCells + 1);
    if (file.size() > maxBytes) {
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace

QString TGA::DesignNotSavedMessage(const QString &path)
{
    return designMessage(path, " konnte nicht  gespeichert werden");
}

QString TGA::DesignNotOpenedMessage(const QString &path)
{
    return designMessage(path, " konnte nicht geöffnet werden");
}

bool TGA::SaveDesign(FileDialog &openDialog, FileDialog &saveDialog, QString &fileNameLabel,
                     const QString &planName, const TStringAlignGrid &grid, const QString &programFolder)
{
    const QString ext = QLatin1String(TProtocolDesign::kExtension);
    saveDialog.fileName.clear();
    saveDialog.filter = QLatin1String(TProtocolDesign::kFilter);
    if (!openDialog.fileName.isEmpty() && AppPaths::extensionOf(openDialog.fileName) == ext) {
        saveDialog.initialDir = AppPaths::folderPart(openDialog.fileName);
        saveDialog.fileName = fileNameLabel;
    } else {
        saveDialog.initialDir = programFolder + QLatin1String(AppPaths::kProtocolDesigns);
    }
    if (!Prompter::instance().runFileDialog(saveDialog)) {
        return false;
    }
    const QString path = AppPaths::forceExtension(saveDialog.fileName, ext);
    saveDialog.fileName = path;
    const QByteArray bytes = TProtocolDesign::fromGrid(grid, planName).toBytes();
    // The old file stays whole until the new one is complete.
    if (!SafeFile::write(path, bytes)) {
        Prompter::instance().showMessage(DesignNotSavedMessage(path));
        return false;
    }
    fileNameLabel = AppPaths::fileNamePart(path);
    return true;
}

bool TGA::OpenDesign(FileDialog &openDialog, const QString &programFolder, QString &fileNameLabel,
                     QString &planLabel, TStringAlignGrid &grid, TProtocolDesign &design)
{
    openDialog.fileName.clear();
    openDialog.filter = QLatin1String(TProtocolDesign::kFilter);
    openDialog.initialDir = programFolder + QLatin1String(AppPaths::kProtocolDesigns);
    openDialog.mustExist = true;
    if (!Prompter::instance().runFileDialog(openDialog)) {
        return false;
    }
    const QString path = openDialog.fileName;
    // Read and check everything before anything changes: a file that cannot
    // be a design leaves design, grid and labels as they were.
    const std::optional<QByteArray> bytes = readDesignFile(path);
    std::optional<TProtocolDesign> opened = bytes ? TProtocolDesign::fromBytes(*bytes) : std::nullopt;
    if (!opened) {
        Prompter::instance().showMessage(DesignNotOpenedMessage(path));
        return false;
    }
    design = std::move(*opened);
    fileNameLabel = AppPaths::fileNamePart(path);
    ApplyDesign(design, grid);
    planLabel = design.header()->text;
    return true;
}

void TGA::ApplyDesign(const TProtocolDesign &design, TStringAlignGrid &grid)
{
    design.applyTo(grid);
}
