// Printouts and plot pictures written into files on a full volume, and the
// permissions of the files they make: a file is written whole or not at all,
// and a failure is said.
#include "common/FileDialog.h"
#include "common/TStringAlignGrid.h"
#include "common/TextGrid.h"
#include "support/PdfCheck.h"
#include "support/PrintFixtures.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolder.h"
#include "support/TmpfsCard.h"
#include "ui/PlotPicture.h"
#include "ui/PrintPainter.h"
#include "ui/TPreviewPrinter.h"
#include "ui/WindowPrinting.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

// A picture that does not compress to nothing.
QImage noisyPicture()
{
    QImage picture(400, 300, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, random.generate() | 0xFF000000u);
        }
    }
    return picture;
}

QString notCreated(const QString &path)
{
    return QStringLiteral("Datei ") + path + QStringLiteral(" konnte nicht angelegt werden");
}

struct PrintFiles : ::testing::Test
{
    TestFolder folder;
    ScriptedPrompter prompter;
    TStringAlignGrid protocol;
    TextGrid tableTexts{3, 202};
    PrintLayout::Grid table;
    TFontRecord tableFont;

    void SetUp() override
    {
        QDir().mkpath(folder.file(QStringLiteral("Messdaten")));
        PrintFixtures::fillProtocol(protocol, 200);
        for (int r = 0; r < 202; ++r) {
            tableTexts.setCell(0, r, QStringLiteral("%1,00").arg(470 + r));
            tableTexts.setCell(1, r, QStringLiteral("%1").arg(r % 60 + 30));
        }
        table.texts = &tableTexts;
        table.colWidths = {100, 100, 100};
        table.rowHeights = QVector<int>(202, 18);
    }
};

// Every writer of a file that goes through a paint engine or an image
// encoder, each over an old file of its kind on a volume left with 8 KB:
// the message with the path, the old file as it was, nothing else left.
TEST_F(PrintFiles, OnAFullVolumeNothingIsLostAndTheFailureIsSaid)
{
    TmpfsCard volume;
    QString why;
    if (!volume.mount("4m", &why)) {
        GTEST_SKIP() << why.toStdString();
    }
    const QImage picture = noisyPicture();
    struct Writer
    {
        const char *name;
        const char *file;
        std::function<bool(const QString &path)> write; // true: it says it wrote
        bool says = true; // shows its failure itself (the picture writers' callers do)
    };
    TPreviewPrinter previewPrinter;
    FileDialog saveDialog(FileDialog::Kind::Save);
    const Writer writers[] = {
        {"Speichern als PDF", "protokoll.pdf",
         [&](const QString &path) {
             prompter.chooseFile(path);
             return previewPrinter.SavePdf(protocol, saveDialog);
         }},
        {"Drucken of the protocol, its preview printed into a file", "vorschau.pdf",
         [&](const QString &path) {
             prompter.confirmPageSetup();
             prompter.previewInto(path);
             previewPrinter.PrintProtocolGrid(protocol);
             return prompter.texts().isEmpty();
         }},
        {"Drucken of the table into a file", "tabelle.pdf",
         [&](const QString &path) {
             QPrinter printer(QPrinter::HighResolution);
             prompter.confirmPrint(path);
             return WindowPrinting::PrintTableGrid(printer, table, tableFont);
         }},
        {"Graph ausdrucken into a file", "graph.pdf",
         [&](const QString &path) {
             QPrinter printer(QPrinter::HighResolution);
             prompter.confirmPrint(path);
             return WindowPrinting::PrintChart(printer, picture);
         }},
        {"picture as .bmp", "bild.bmp", [&](const QString &path) { return PlotPicture::writeBmp(picture, path); },
         false},
        {"picture as .jpg", "bild.jpg", [&](const QString &path) { return PlotPicture::writeJpeg(picture, path); },
         false},
    };

    // The old files, written while there is room, read back as what they are.
    QMap<QString, QByteArray> old;
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.name);
        const QString path = volume.path() + QLatin1Char('/') + QLatin1String(w.file);
        prompter.clear();
        ASSERT_TRUE(w.write(path));
        EXPECT_TRUE(prompter.texts().isEmpty());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        old[path] = file.readAll();
        if (path.endsWith(QLatin1String(".pdf"))) {
            EXPECT_GE(PdfCheck::info(path, QStringLiteral("Pages")).toInt(), 1);
        } else {
            EXPECT_EQ(QImage(path).size(), picture.size());
        }
    }

    ASSERT_TRUE(volume.fillUpLeaving(8192));
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.name);
        const QString path = volume.path() + QLatin1Char('/') + QLatin1String(w.file);
        prompter.clear();
        EXPECT_FALSE(w.write(path));
        if (!w.says) {
            EXPECT_TRUE(prompter.texts().isEmpty());
        } else if (path.endsWith(QLatin1String(".pdf"))) {
            // A PDF file says why, and that the file there was kept.
            ASSERT_EQ(prompter.texts().size(), 1);
            EXPECT_TRUE(prompter.texts()[0].startsWith(notCreated(path) + QStringLiteral(": zu wenig freier Speicher")))
                << prompter.texts()[0].toStdString();
            EXPECT_TRUE(prompter.texts()[0].endsWith(QStringLiteral("Die vorhandene Datei ist unverändert geblieben.")));
        } else {
            EXPECT_EQ(prompter.texts(), QStringList{notCreated(path)});
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == old[path]) << "the old file was changed";
    }
    QStringList expected = {QStringLiteral("fueller.bin")};
    for (const Writer &w : writers) {
        expected << QLatin1String(w.file);
    }
    expected.sort();
    EXPECT_EQ(QDir(volume.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

// New files get what the umask allows, as every file the program writes; a
// file that is replaced keeps its permissions.
TEST_F(PrintFiles, NewFilesHonourTheUmask)
{
    const mode_t before = ::umask(027);
    TPreviewPrinter previewPrinter;
    FileDialog saveDialog(FileDialog::Kind::Save);
    auto mode = [](const QString &path) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        return st.st_mode & 0777;
    };
    const QString pdf = folder.file(QStringLiteral("Messdaten/Protokoll.pdf"));
    prompter.chooseFile(pdf);
    EXPECT_TRUE(previewPrinter.SavePdf(protocol, saveDialog));
    EXPECT_EQ(mode(pdf), 0640u);

    const QString printed = folder.file(QStringLiteral("Messdaten/Tabelle.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    prompter.confirmPrint(printed);
    EXPECT_TRUE(WindowPrinting::PrintTableGrid(printer, table, tableFont));
    EXPECT_EQ(mode(printed), 0640u);

    const QString bmp = folder.file(QStringLiteral("Messdaten/Bild.bmp"));
    EXPECT_TRUE(PlotPicture::writeBmp(noisyPicture(), bmp));
    EXPECT_EQ(mode(bmp), 0640u);

    ::umask(002);
    const QString other = folder.file(QStringLiteral("Messdaten/Gruppe.pdf"));
    prompter.chooseFile(other);
    EXPECT_TRUE(previewPrinter.SavePdf(protocol, saveDialog));
    EXPECT_EQ(mode(other), 0664u);

    // Replaced: the old file's permissions stay.
    QFile::setPermissions(pdf, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    prompter.chooseFile(pdf);
    EXPECT_TRUE(previewPrinter.SavePdf(protocol, saveDialog));
    EXPECT_EQ(mode(pdf), 0600u);
    ::umask(before);
    EXPECT_TRUE(prompter.texts().isEmpty());
}

} // namespace
