// Names of stored measurement files and the overwrite question.
#include "download/core/StoreFileName.h"

#include "common/LeBytes.h"
#include "support/ScriptedPrompter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Items = StoreFileName::Items;
using T = TMeasHeader::Text;

// Sets all eight text fields the name items can pick, in item order: name, date, last name,
// street, house number, flat number, postcode, town.
TMeasHeader sampleHeader()
{
    TMeasHeader h;
    h.setText(T::Name, QStringLiteral("Vovazo"));
    h.setText(T::Date, QStringLiteral("15.03.2004"));
    h.setText(T::LastName, QStringLiteral("Müller"));
    h.setText(T::Street, QStringLiteral("Hauptstraße"));
    h.setText(T::HouseNo, QStringLiteral("12a"));
    h.setText(T::FlatNo, QStringLiteral("3"));
    h.setText(T::PostCode, QStringLiteral("80331"));
    h.setText(T::Town, QStringLiteral("München"));
    return h;
}

Items items(std::initializer_list<int> ticked)
{
    // Value-initialised, so every item not listed stays false.
    Items out{};
    for (int i : ticked) {
        out[i] = true;
    }
    return out;
}

struct NameCase
{
    const char *what;
    Items items;
    std::function<void(TMeasHeader &)> change;
    QString prefix;
    // safe is the expected result of IsSafeFileName for this name.
    QString expected; // file name without folder
    bool safe;
};

TEST(MakeStoreFileName, TableOfCases)
{
    const auto none = [](TMeasHeader &) {};
    const auto set = [](T field, QString value) { return [=](TMeasHeader &h) { h.setText(field, value); }; };
    // Changes the header's raw bytes at an offset and rebuilds it from them. This gives field
    // contents setText cannot, such as an empty field or a control character inside the name.
    const auto raw = [](qsizetype offset, QByteArray bytes) {
        return [=](TMeasHeader &h) {
            QByteArray b = h.bytes();
            b.replace(offset, bytes.size(), bytes);
            // The result of fromBytes is dereferenced, so each changed byte string must still
            // parse.
            h = *TMeasHeader::fromBytes(b);
        };
    };
    const QString blank = QStringLiteral(" ");
    // Parts are joined with "_" in item order, not tick order: ticking 7 then 2 still gives last
    // name before town. A date shorter than ten characters is padded with blanks, so "1.3.04" gets
    // four. Any name with a path separator, reserved character, control character or leading dot
    // is built as it stands but refused as unsafe.
    const NameCase cases[] = {
        {"name and date", items({0, 1}), none, {}, QStringLiteral("Vovazo_15.03.2004.mwd"), true},
        {"blank house number keeps one blank", items({0, 4}), set(T::HouseNo, QString()), {},
         QStringLiteral("Vovazo_ .mwd"), true},
        {"name only", items({0}), none, {}, QStringLiteral("Vovazo.mwd"), true},
        {"all eight", items({0, 1, 2, 3, 4, 5, 6, 7}), none, {},
         QStringLiteral("Vovazo_15.03.2004_Müller_Hauptstraße_12a_3_80331_München.mwd"), true},
        {"leading blanks stay", items({0}), set(T::Name, QStringLiteral("  MP 7")), {},
         QStringLiteral("  MP 7.mwd"), true},
        {"all-blank date kept as ten blanks", items({0, 1}), set(T::Date, QString()), {},
         QStringLiteral("Vovazo_") + QString(10, QLatin1Char(' ')) + QStringLiteral(".mwd"), true},
        {"date taken as it stands", items({1}), set(T::Date, QStringLiteral("1.3.04")), {},
         QStringLiteral("1.3.04    .mwd"), true},
        {"empty part adds only its separator", items({0, 3}), raw(TMeasHeader::OffStreet, QByteArray(1, '\0')), {},
         QStringLiteral("Vovazo_.mwd"), true},
        {"umlauts and spaces stay", items({7, 2}), set(T::Town, QStringLiteral("Bad Tölz")), {},
         QStringLiteral("Müller_Bad Tölz.mwd"), true},
        {"prefix", items({0, 1}), set(T::Name, QStringLiteral("MP 7")), QStringLiteral("RFP_"),
         QStringLiteral("RFP_MP 7_15.03.2004.mwd"), true},
        {"slash refused", items({0}), set(T::Name, QStringLiteral("A/B")), {}, QStringLiteral("A/B.mwd"), false},
        {"parent folder refused", items({0}), set(T::Name, QStringLiteral("../x")), {}, QStringLiteral("../x.mwd"),
         false},
        {"backslash refused", items({0}), set(T::Name, QStringLiteral("A\\B")), {}, QStringLiteral("A\\B.mwd"),
         false},
        {"control character refused", items({0}), raw(TMeasHeader::OffName + 1, QByteArray(1, '\x07')), {},
         QStringLiteral("V\u0007vazo.mwd"), false},
        {"colon refused", items({1}), set(T::Date, QStringLiteral("12:30")), {}, QStringLiteral("12:30     .mwd"),
         false},
        {"star refused", items({0}), set(T::Name, QStringLiteral("A*")), {}, QStringLiteral("A*.mwd"), false},
        {"question mark refused", items({0}), set(T::Name, QStringLiteral("A?")), {}, QStringLiteral("A?.mwd"),
         false},
        {"quote refused", items({0}), set(T::Name, QStringLiteral("\"A\"")), {}, QStringLiteral("\"A\".mwd"),
         false},
        {"angle brackets refused", items({0}), set(T::Name, QStringLiteral("<A>")), {}, QStringLiteral("<A>.mwd"),
         false},
        {"bar refused", items({0}), set(T::Name, QStringLiteral("A|B")), {}, QStringLiteral("A|B.mwd"), false},
        {"hidden name refused", items({0}), set(T::Name, QStringLiteral(".profile")), {},
         QStringLiteral(".profile.mwd"), false},
        {"only an empty part: hidden", items({3}), raw(TMeasHeader::OffStreet, QByteArray(1, '\0')), {},
         QStringLiteral(".mwd"), false},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Each case is checked three ways: the bare name, the full path as folder plus "/" plus that
    // name, and the safety verdict.
    for (const NameCase &c : cases) {
        TMeasHeader h = sampleHeader();
        c.change(h);
        const QString name = StoreFileName::FileNamePart(h, c.items, c.prefix);
        EXPECT_EQ(name, c.expected) << c.what;
        EXPECT_EQ(StoreFileName::MakeStoreFileName(folder.path(), h, c.items, c.prefix),
                  folder.path() + QLatin1Char('/') + c.expected)
            << c.what;
        EXPECT_EQ(StoreFileName::IsSafeFileName(name, folder.path()), c.safe) << c.what;
    }
}

TEST(MakeStoreFileName, FolderWithTrailingSeparatorAndTooLongNames)
{
    const TMeasHeader h = sampleHeader();
    // A folder given with a trailing slash does not get a second one.
    EXPECT_EQ(StoreFileName::MakeStoreFileName(QStringLiteral("/data/"), h, items({0})),
              QStringLiteral("/data/Vovazo.mwd"));
    QTemporaryDir folder;
    // 255 bytes is the usual limit; umlauts count twice in the file system's UTF-8.
    EXPECT_TRUE(StoreFileName::IsSafeFileName(QString(251, QLatin1Char('a')) + QStringLiteral(".mwd"), folder.path()));
    EXPECT_FALSE(StoreFileName::IsSafeFileName(QString(252, QLatin1Char('a')) + QStringLiteral(".mwd"), folder.path()));
    EXPECT_FALSE(StoreFileName::IsSafeFileName(QString(126, QChar(0xFC)) + QStringLiteral(".mwd"), folder.path()));
}

} // namespace
