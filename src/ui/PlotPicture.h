#pragma once

#include <QImage>
#include <QString>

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

} // namespace PlotPicture
