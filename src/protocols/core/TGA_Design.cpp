// The protocol design operations of TGA: saving, opening and applying .dpd files.
#include "evaluation/core/Unit_GrapAuswertung.h"

#include "common/AppPaths.h"
#include "common/FileDialog.h"
#include "common/SafeFile.h"
#include "common/TStringAlignGrid.h"
#include "protocols/core/TProtocolDesign.h"

#include <QFile>

namespace {

QString designMessage(const QString &path, const char *what)
{
    // The ending is decoded as UTF-8, so endings with umlauts such as "geöffnet" come out right.
    return QStringLiteral("Die Design Messprotokoll - Datei ") + path + QString::fromUtf8(what);
}

// The bytes of a design file; refused when it cannot be read or is larger
// than any design can be.
Outcome<QByteArray> readDesignFile(const QString &path)
{
    // Every refusal carries the path and the not-opened message; only the kind tells the causes
    // apart.
    const auto refused = [&](Failure::Kind kind) {
        return Failure::make(kind, path, TGA::DesignNotOpenedMessage(path));
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that exists but will not open is Unreadable; one that does not exist is Missing.
        return refused(file.exists() ? Failure::Kind::Unreadable : Failure::Kind::Missing);
    }
    // One header record plus one record per cell of the largest grid: 128 × 4,000,001 =
    // 512,000,128 bytes, checked before reading so an oversized file is never loaded.
    constexpr qint64 maxBytes = TProtocolDesignRecord::Size * (TProtocolDesign::kMaxCells + 1);
    if (file.size() > maxBytes) {
        return refused(Failure::Kind::Malformed);
    }
    QByteArray bytes = file.readAll();
    // A read error after a successful open is reported as Unreadable, not passed on as whatever
    // bytes arrived.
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
    // fromBytes checks the header counts; its refusal is reported as Malformed with the same
    // not-opened message.
    std::optional<TProtocolDesign> design = TProtocolDesign::fromBytes(*bytes);
    if (!design) {
        return Failure::make(Failure::Kind::Malformed, path, DesignNotOpenedMessage(path));
    }
    return std::move(*design);
}

Outcome<QString> TGA::writeDesign(const QString &chosenName, const QString &planName, const TStringAlignGrid &grid)
{
    // The .dpd extension is enforced first, and this final path is both the file written and the
    // value returned.
    const QString path = AppPaths::forceExtension(chosenName, QLatin1String(TProtocolDesign::kExtension));
    // The old file stays whole until the new one is complete.
    if (!SafeFile::write(path, TProtocolDesign::fromGrid(grid, planName).toBytes())) {
        return Failure::make(Failure::Kind::NotWritable, path, DesignNotSavedMessage(path));
    }
    return path;
}

void TGA::ApplyDesign(const TProtocolDesign &design, TStringAlignGrid &grid)
{
    design.applyTo(grid);
}
