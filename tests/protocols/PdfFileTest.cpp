/*
 * Checks that PdfFile::pageCount reads the page count from a complete PDF and returns no value for
 * anything cut short, damaged or not a PDF at all. A local builder writes a minimal document:
 * numbered objects, a cross-reference table with each object's byte offset, and a trailer naming
 * the info and catalog objects. Each failure case is made by editing or cutting that valid output.
 */
#include "protocols/core/PdfFile.h"

#include <QByteArray>
#include <QVector>

#include <gtest/gtest.h>

namespace {

// A small PDF as the program's writer lays it out: info, catalog, page tree,
// `pages` pages, the cross-reference table with the objects' offsets, the
// trailer.
QByteArray pdf(int pages, int countSaid = -1)
{
    // Objects 1 to 3 are info, catalog and page tree, and the pages follow from object 4, which is
    // why the kids start at 4 + p.
    QVector<QByteArray> objects;
    objects << "<<\n/Title (Messprotokoll)\n>>";
    objects << "<<\n/Type /Catalog\n/Pages 3 0 R\n>>";
    QByteArray kids;
    for (int p = 0; p < pages; ++p) {
        kids += QByteArray::number(4 + p) + " 0 R\n";
    }
    // countSaid lets /Count differ from the real number of kids.
    objects << "<<\n/Type /Pages\n/Kids \n[\n" + kids + "]\n/Count "
                   + QByteArray::number(countSaid < 0 ? pages : countSaid) + "\n>>";
    for (int p = 0; p < pages; ++p) {
        objects << "<<\n/Type /Page\n/Parent 3 0 R\n/MediaBox [0 0 595 842]\n>>";
    }
    QByteArray out = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    QVector<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so table entry i is the byte where
        // 'i+1 0 obj' starts.
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    // The table starts with the free entry for object 0, so it lists objects.size() + 1 entries.
    // For one page that is 5.
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype o : offsets) {
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    }
    out += "trailer\n<<\n/Size " + QByteArray::number(objects.size() + 1) + "\n/Info 1 0 R\n/Root 2 0 R\n>>\n";
    out += "startxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

TEST(PdfFile, CountsThePagesOfAWholeDocument)
{
    EXPECT_EQ(PdfFile::pageCount(pdf(1)), 1);
    EXPECT_EQ(PdfFile::pageCount(pdf(3)), 3);
    // The page tree's count is what a reader believes.
    EXPECT_EQ(PdfFile::pageCount(pdf(2, 7)), 7);
}

// What a full disk or a crash leaves, and what is no PDF at all.
TEST(PdfFile, RefusesWhatIsNotAWholeDocument)
{
    const QByteArray whole = pdf(2);
    QByteArray wrongOffset = whole;
    // Putting '1' in front of the offset turns it into a different, larger number.
    wrongOffset.replace("startxref\n", "startxref\n1");
    QByteArray movedObject = whole;
    movedObject.replace("3 0 obj", "3 0 obk");
    QByteArray noRoot = whole;
    noRoot.replace("/Root 2 0 R", "/Rot 2 0 R");
    QByteArray zeros = whole;
    // The 200 bytes from object 4 on are overwritten in place, so the length and all offsets stay
    // the same while the content is lost.
    zeros.replace(whole.indexOf("4 0 obj"), 200, QByteArray(200, '\0'));
    struct Case { const char *what; QByteArray bytes; };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"cut in the middle", whole.left(whole.size() / 2)},
        {"cut before its end mark", whole.left(whole.size() - 3)},
        {"cut within the table", whole.left(whole.indexOf("xref") + 30)},
        {"its end zeros", whole.left(whole.size() - 20) + QByteArray(20, '\0')},
        {"no header", whole.mid(1)},
        {"table offset wrong", wrongOffset},
        {"an object not where the table says", movedObject},
        {"no catalog", noRoot},
        {"a block of zeros inside", zeros},
        {"something else", QByteArray("%PDF-1.4\nHallo\n%%EOF\n")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PdfFile::pageCount(c.bytes), std::nullopt) << c.what;
    }
}

} // namespace
