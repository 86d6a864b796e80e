/*
 * Turns a rendered plot image into picture-file bytes and saves them to disk, either as an
 * uncompressed 24-bit bitmap built by hand or as a JPEG made in memory through libjpeg. writeBmp
 * and writeJpeg build the whole byte array first and give it to SafeFile::write in one call.
 * saveAs asks the shared file dialog for a name, picks the format from the chosen filter and
 * renders the picture only after a name is accepted. A write that fails is reported through the
 * Prompter with the German "not created" message.
 */
#include "ui/PlotPicture.h"

#include "common/AppPaths.h"
#include "common/FileDialog.h"
#include "common/LeBytes.h"
#include "common/Prompter.h"
#include "common/SafeFile.h"

#include <QClipboard>
#include <QGuiApplication>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace PlotPicture {

QByteArray bmpBytes(const QImage &source)
{
    // Converting to RGB32 gives every scan line one QRgb per pixel, so the inner loop can read
    // pixels as an array without caring about the source format.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    // Each bitmap row is padded to a multiple of four bytes: for w = 5, 15 bytes become (15 + 3) &
    // ~3 = 16.
    const int rowBytes = (w * 3 + 3) & ~3;
    // The 14-byte file header is followed by the 40-byte info header; pixel data starts right
    // after both.
    constexpr int headerSize = 14 + 40;
    // The array starts zero-filled, so padding bytes and header fields that are not set
    // (compression, palette counts) stay 0.
    QByteArray bytes(headerSize + qsizetype(rowBytes) * h, '\0');
    // File header.
    LeBytes::putU8(bytes, 0, 'B');
    LeBytes::putU8(bytes, 1, 'M');
    LeBytes::putU32(bytes, 2, std::uint32_t(bytes.size()));
    LeBytes::putU32(bytes, 10, headerSize);
    // Info header.
    LeBytes::putU32(bytes, 14, 40);
    LeBytes::putU32(bytes, 18, std::uint32_t(w));
    // A positive height marks the rows as stored bottom-up, which is why the loop below starts at
    // the last scan line.
    LeBytes::putU32(bytes, 22, std::uint32_t(h));
    LeBytes::putU16(bytes, 26, 1);
    LeBytes::putU16(bytes, 28, 24);
    // Image size in bytes, padding included, e.g. 16 × 2 = 32 for a 5×2 picture.
    LeBytes::putU32(bytes, 34, std::uint32_t(rowBytes) * std::uint32_t(h));
    LeBytes::putU32(bytes, 38, 3780); // 96 dpi
    LeBytes::putU32(bytes, 42, 3780);
    char *out = bytes.data() + headerSize;
    // Rows are written from the image's bottom line upward, each as blue, green, red bytes, with
    // the cursor moving a whole padded row per line.
    for (int y = h - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        char *p = out;
        for (int x = 0; x < w; ++x) {
            *p++ = char(qBlue(line[x]));
            *p++ = char(qGreen(line[x]));
            *p++ = char(qRed(line[x]));
        }
        out += rowBytes;
    }
    return bytes;
}

bool writeBmp(const QImage &image, const QString &path)
{
    // A null image writes nothing and reports failure instead of producing an empty bitmap.
    return !image.isNull() && SafeFile::write(path, bmpBytes(image));
}

namespace {

// libjpeg's error manager together with the jump target that onJpegError returns to; the manager
// must be the first member so the cast from info->err reaches the jump buffer.
struct JpegError
{
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg ends the program on an error unless told otherwise: jump back out.
[[noreturn]] void onJpegError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError *>(info->err)->jump, 1);
}

// Warnings and trace messages are dropped instead of printed.
void onJpegMessage(j_common_ptr, int) {}

// Plain C data only between setjmp and longjmp: nothing here has a destructor.
bool compress(const unsigned char *pixels, int width, int height, qsizetype stride, int quality,
              unsigned char **buffer, unsigned long *size)
{
    jpeg_compress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = onJpegError;
    error.mgr.emit_message = onJpegMessage;
    // setjmp returns nonzero only when onJpegError jumps back, and the object is then destroyed
    // and false returned; any memory buffer already handed out stays with the caller.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // libjpeg allocates the output buffer and fills in *buffer and *size; the caller has to free
    // it.
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // TRUE forces baseline-compatible quantization tables at any quality.
    jpeg_set_quality(&info, quality, TRUE);
    // Sampling factors of 1 on every component keep chroma at full resolution.
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Rows are addressed by the image's stride rather than width × 3, since Qt may pad each
        // line.
        JSAMPROW row = const_cast<JSAMPROW>(pixels + stride * qsizetype(info.next_scanline));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

QByteArray jpegBytes(const QImage &source, int quality)
{
    // RGB888 matches input_components = 3 and JCS_RGB, so scan lines go to libjpeg without
    // conversion.
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    if (image.isNull()) {
        return QByteArray();
    }
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    QByteArray bytes;
    if (compress(image.constBits(), image.width(), image.height(), image.bytesPerLine(), quality, &buffer,
                 &size) &&
        buffer) {
        bytes = QByteArray(reinterpret_cast<const char *>(buffer), qsizetype(size));
    }
    // Runs on success and failure alike; after an early error buffer may still be nullptr, which
    // free ignores.
    std::free(buffer);
    return bytes;
}

bool writeJpeg(const QImage &image, const QString &path, int quality)
{
    const QByteArray bytes = jpegBytes(image, quality);
    // An empty result means conversion or compression failed, and no file is written then.
    return !bytes.isEmpty() && SafeFile::write(path, bytes);
}

QString notCreatedMessage(const QString &path)
{
    return QStringLiteral("Datei ") + path + QStringLiteral(" konnte nicht angelegt werden");
}

void toClipboard(const QImage &image)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->setImage(image);
    }
}

} // namespace PlotPicture

void PlotPicture::saveAs(FileDialog &dialog, const std::function<QImage()> &render)
{
    // The file name is cleared so the dialog never suggests the previous one; index 1 preselects
    // the bitmap filter.
    dialog.fileName.clear();
    dialog.filter = QStringLiteral("Bitmap(*.bmp)|*.bmp | JPEG - File(*.jpg) | *.jpg");
    dialog.initialDir = AppPaths::folder(AppPaths::kMeasData);
    dialog.filterIndex = 1;
    if (!Prompter::instance().runFileDialog(dialog)) {
        return;
    }
    // Only the second filter gives JPEG; any other index saves a bitmap.
    const bool jpeg = dialog.filterIndex == 2;
    const QString path = AppPaths::forceExtension(dialog.fileName, jpeg ? QStringLiteral(".jpg") : QStringLiteral(".bmp"));
    // The picture is rendered once; the clipboard gets it and the file is
    // written from the same image, not read back from the clipboard.
    const QImage image = render();
    // A picture that failed to render ends the save quietly, without a message.
    if (image.isNull()) {
        return;
    }
    const bool written = jpeg ? writeJpeg(image, path, 90) : writeBmp(image, path);
    if (!written) {
        Prompter::instance().showMessage(notCreatedMessage(path));
    }
}
