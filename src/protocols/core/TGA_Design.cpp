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

// The bytes of a design file; refused when it cannot be read or is larger
// than any design can be.
Outcome<QByteArray> readDesignFile(const QString &path)
{
    const auto refused = [&](Failure::Kind kind) {
        return Failure::make(kind, path, TGA::DesignNotOpenedMessage(path));
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return refused(file.exists() ? Failure::Kind::Unreadable : Failure::Kind::Missing);
    }
    constexpr qint64 maxBytes = TProtocolDesignRecord::Size * (TProtocolDesign::kMaxCells + 1);
    if (file.size() > maxBytes) {
        return refused(Failure::Kind::Malformed);
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return refused(Failure::Kind::Unreadable);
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

Outcome<TProtocolDesign> TGA::readDesign(const QString &path)
{
    const Outcome<QByteArray> bytes = readDesignFile(path);
    if (!bytes) {
        return bytes.failure();
    }
    std::optional<TProtocolDesign> design = TProtocolDesign::fromBytes(*bytes);
    if (!design) {
        return Failure::make(Failure::Kind::Malformed, path, DesignNotOpenedMessage(path));
    }
    return std::move(*design);
}

Outcome<QString> TGA::writeDesign(const QString &chosenName, const QString &planName, const TStringAlignGrid &grid)
{
    const QString path = AppPaths::forceExtension(chosenName, QLatin1String(TProtocolDesign::kExtension));
    // The old file stays whole until the new one is complete.
    if (!SafeFile::write(path, TProtocolDesign::fromGrid(grid, planName).toBytes())) {
        return Failure::make(Failure::Kind::NotWritable, path, DesignNotSavedMessage(path));
    }
    return path;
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
    saveDialog.fileName = AppPaths::forceExtension(saveDialog.fileName, ext);
    const Outcome<QString> written = writeDesign(saveDialog.fileName, planName, grid);
    if (!written) {
        Prompter::instance().showFailure(written.failure());
        return false;
    }
    fileNameLabel = AppPaths::fileNamePart(*written);
    return true;
}

bool TGA::OpenDesign(FileDialog &openDialog, const QString &programFolder, QString &fileNameLabel,
                     QString &planLabel, TStringAlignGrid &grid, TProtocolDesign &design)
{
    FileDialog::presetOpen(openDialog, QLatin1String(TProtocolDesign::kFilter),
                           programFolder + QLatin1String(AppPaths::kProtocolDesigns));
    if (!Prompter::instance().runFileDialog(openDialog)) {
        return false;
    }
    const QString path = openDialog.fileName;
    // Read and check everything before anything changes: a file that cannot
    // be a design leaves design, grid and labels as they were.
    Outcome<TProtocolDesign> opened = readDesign(path);
    if (!opened) {
        Prompter::instance().showFailure(opened.failure());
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
