#pragma once

#include <QImage>
#include <QString>

#include <functional>

class FileDialog;

// Picture files of the plots. Each writer builds the whole file in memory and
// writes it through a temporary file, so a failure leaves no half file; false
// when the file could not be written.
namespace PlotPicture {

// 24-bit uncompressed Windows bitmap, rows bottom-up.
QByteArray bmpBytes(const QImage &image);
bool writeBmp(const QImage &image, const QString &path);

// Baseline JPEG, 24-bit colour (no chroma subsampling: the plot's one-pixel
// lines keep their colour), through libjpeg.
QByteArray jpegBytes(const QImage &image, int quality);
bool writeJpeg(const QImage &image, const QString &path, int quality = 90);

// "Datei " + path + " konnte nicht angelegt werden"
QString notCreatedMessage(const QString &path);

// Puts the picture on the system clipboard, as the plots' "copy" does before
// saving and printing.
void toClipboard(const QImage &image);

// "Speichern als Bild" of the plot windows: the shared save dialog with
// "Bitmap(*.bmp)" and "JPEG - File(*.jpg)" in the folder "Messdaten"; once a
// name is chosen the picture is rendered (once: `render` also puts it on the
// clipboard) and written in the chosen format; a file that cannot be written
// is said.
void saveAs(FileDialog &dialog, const std::function<QImage()> &render);

} // namespace PlotPicture
