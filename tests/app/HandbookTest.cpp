// The handbook describes the program as it is: its links lead to chapters
// and pictures that exist (pictures that scripts/screens makes), and every
// text it quotes in straight double quotes is a text of the program.
// Examples and typed input are quoted „so“ and are not checked.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace {

const QString kSource = QStringLiteral(LVX_SOURCE_DIR);
QString handbookDir() { return kSource + QStringLiteral("/docs/handbuch"); }

// Chapters written with features that land on their own; their links may
// point nowhere until then.
const QStringList kChaptersStillToCome = {};

const QStringList kChapters = {
    QStringLiteral("index.md"),           QStringLiteral("01-erster-start.md"),
    QStringLiteral("02-kanaleinteilung.md"), QStringLiteral("03-messpunkte.md"),
    QStringLiteral("04-messauftrag.md"),  QStringLiteral("05-messwerte-holen.md"),
    QStringLiteral("06-auswertung.md"),   QStringLiteral("07-protokollentwurf.md"),
    QStringLiteral("08-protokoll.md"),    QStringLiteral("09-rfp-import.md"),
    QStringLiteral("10-grenzwertpruefung.md"), QStringLiteral("11-messarchiv.md"),
    QStringLiteral("12-kommandozeile.md"), QStringLiteral("13-fehlerhilfe.md"),
    QStringLiteral("14-abnahmebericht.md"),
};

QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return QString();
    }
    return QString::fromUtf8(f.readAll());
}

QStringList chapterFiles()
{
    return QDir(handbookDir()).entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name);
}

// A chapter's text without what is not prose: fenced code blocks, code spans
// and HTML comments. Lines stay where they were, so that reports can name them.
QString prose(const QString &markdown)
{
    QStringList lines = markdown.split(QLatin1Char('\n'));
    bool fenced = false;
    for (QString &line : lines) {
        if (line.trimmed().startsWith(QLatin1String("```"))) {
            fenced = !fenced;
            line.clear();
            continue;
        }
        // Code is fenced; an indented line continues a list item and is prose.
        if (fenced) {
            line.clear();
        }
    }
    QString text = lines.join(QLatin1Char('\n'));
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression code(QStringLiteral("`[^`\n]*`"));
    text.replace(comment, QString());
    text.replace(code, QString());
    return text;
}

// --- the program's texts ----------------------------------------------------

QString unescape(const QString &s)
{
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] != QLatin1Char('\\') || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const QChar c = s[++i];
        switch (c.unicode()) {
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        default: out += c; break; // \" \\ \'
        }
    }
    return out;
}

// The string literals of one C++ source, adjacent literals joined as the
// compiler joins them; comments and character literals are skipped.
QStringList literalsOf(const QString &code)
{
    QStringList literals;
    QString current;
    bool open = false; // `current` may still be continued by the next literal
    int i = 0;
    const int n = int(code.size());
    auto flush = [&] {
        if (open) {
            literals << current;
            current.clear();
            open = false;
        }
    };
    while (i < n) {
        const QChar c = code[i];
        if (c == QLatin1Char('/') && i + 1 < n && code[i + 1] == QLatin1Char('/')) {
            while (i < n && code[i] != QLatin1Char('\n')) {
                ++i;
            }
        } else if (c == QLatin1Char('/') && i + 1 < n && code[i + 1] == QLatin1Char('*')) {
            const int end = int(code.indexOf(QLatin1String("*/"), i + 2));
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('\'')) {
            ++i;
            while (i < n && code[i] != QLatin1Char('\'')) {
                i += code[i] == QLatin1Char('\\') ? 2 : 1;
            }
            ++i;
            flush();
        } else if (c == QLatin1Char('"')) {
            const bool raw = i > 0 && code[i - 1] == QLatin1Char('R');
            int start = i + 1;
            QString body;
            if (raw) {
                const int paren = int(code.indexOf(QLatin1Char('('), start));
                const QString delimiter = QLatin1Char(')') + code.mid(start, paren - start) + QLatin1Char('"');
                const int end = int(code.indexOf(delimiter, paren));
                body = code.mid(paren + 1, end - paren - 1);
                i = end + int(delimiter.size());
            } else {
                int j = start;
                while (j < n && code[j] != QLatin1Char('"')) {
                    j += code[j] == QLatin1Char('\\') ? 2 : 1;
                }
                body = unescape(code.mid(start, j - start));
                i = j + 1;
            }
            current += body;
            open = true;
        } else if (c.isSpace()) {
            ++i;
        } else {
            // An identifier right before a literal (u8, QStringLiteral's
            // parenthesis) ends the literal before it but not the next one.
            flush();
            ++i;
        }
    }
    flush();
    return literals;
}

// A text as it is compared: the accelerator marks gone ("&Ende" is "Ende",
// "&&" a plain "&") and without the blanks around it.
QString normalised(const QString &text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out.trimmed();
}

// The program's texts: every literal of src/, cut where a value is filled in
// ("%1"), a line ends or an HTML tag stands.
const QSet<QString> &programTexts()
{
    static const QSet<QString> texts = [] {
        QSet<QString> all;
        static const QRegularExpression cut(QStringLiteral("%\\d|\\n|<[^<>]+>"));
        QDirIterator it(kSource + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            for (const QString &literal : literalsOf(readText(it.next()))) {
                for (const QString &piece : literal.split(cut)) {
                    const QString text = normalised(piece);
                    if (!text.isEmpty()) {
                        all.insert(text);
                    }
                }
            }
        }
        return all;
    }();
    return texts;
}

// A quote is the program's when it is one of its texts; a quote with "…"
// stands for a message with values filled in: each part between the dots
// must be found within one of the program's texts.
bool isProgramText(const QString &quote)
{
    const QString text = normalised(quote);
    if (!text.contains(QChar(0x2026))) {
        return programTexts().contains(text);
    }
    for (const QString &part : text.split(QChar(0x2026), Qt::SkipEmptyParts)) {
        const QString wanted = part.trimmed();
        if (wanted.isEmpty()) {
            continue;
        }
        bool found = false;
        for (const QString &t : programTexts()) {
            if (t.contains(wanted)) {
                found = true;
                break;
            }
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

// --- links --------------------------------------------------------------------

// The pictures scripts/screens makes: the third word of each entry of its list.
QSet<QString> scriptPictures()
{
    QSet<QString> names;
    static const QRegularExpression entry(QStringLiteral("^\\s*\"\\w+\\s+[\\w-]+\\s+(\\d\\d-[\\w-]+)\"\\s*$"),
                                          QRegularExpression::MultilineOption);
    auto it = entry.globalMatch(readText(kSource + QStringLiteral("/scripts/screens")));
    while (it.hasNext()) {
        names.insert(it.next().captured(1) + QStringLiteral(".png"));
    }
    return names;
}

struct Link
{
    int line;
    QString target;
};

QVector<Link> linksOf(const QString &markdown)
{
    QVector<Link> links;
    static const QRegularExpression link(QStringLiteral("\\]\\(([^)\\s]+)\\)"));
    const QStringList lines = prose(markdown).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        auto it = link.globalMatch(lines[i]);
        while (it.hasNext()) {
            links.push_back({i + 1, it.next().captured(1)});
        }
    }
    return links;
}

bool hasAnchor(const QString &markdown, const QString &anchor)
{
    return markdown.contains(QStringLiteral("<a name=\"%1\"").arg(anchor));
}

// What is wrong with the link `target` of `chapter`; nothing when it works.
std::optional<QString> linkFault(const QString &chapter, const QString &target, const QSet<QString> &pictures)
{
    if (target.startsWith(QLatin1String("http://")) || target.startsWith(QLatin1String("https://"))) {
        return std::nullopt;
    }
    const int hash = int(target.indexOf(QLatin1Char('#')));
    const QString file = hash < 0 ? target : target.left(hash);
    const QString anchor = hash < 0 ? QString() : target.mid(hash + 1);
    const QString path = QDir::cleanPath(handbookDir() + QLatin1Char('/') + (file.isEmpty() ? chapter : file));
    if (file.endsWith(QLatin1String(".png"))) {
        const QString name = QFileInfo(file).fileName();
        if (!file.startsWith(QLatin1String("../screens/")) || !pictures.contains(name)) {
            return QStringLiteral("picture %1 is not one that scripts/screens makes").arg(file);
        }
        if (!QFileInfo(path).isFile()) {
            return QStringLiteral("picture %1 is missing in docs/screens").arg(file);
        }
        return std::nullopt;
    }
    if (!QFileInfo(path).isFile()) {
        if (kChaptersStillToCome.contains(file)) {
            return std::nullopt;
        }
        return QStringLiteral("%1 does not exist").arg(file);
    }
    if (!anchor.isEmpty() && !hasAnchor(readText(path), anchor)) {
        return QStringLiteral("%1 has no anchor \"%2\"").arg(QFileInfo(path).fileName(), anchor);
    }
    return std::nullopt;
}

} // namespace

// The parts of the checks themselves: the texts found in source code, and
// what counts as the same text.
TEST(Handbook, ProgramTextsAreReadFromSourceAsTheCompilerJoinsThem)
{
    const QString code = QStringLiteral(
        "// \"not a text\"\n"
        "auto a = QStringLiteral(\"Datei \") + path + QStringLiteral(\" konnte nicht angelegt werden\");\n"
        "const char *b = \"NEUE Messaufträge auf MMC-Card  \"\n   \"erteilen\"; /* \"no\" */ char c = '\"';\n"
        "auto d = u8\"Sie sagt \\\"Hallo\\\"\\n\"; auto e = R\"(a \"raw\" text)\";\n");
    EXPECT_EQ(literalsOf(code),
              (QStringList{QStringLiteral("Datei "), QStringLiteral(" konnte nicht angelegt werden"),
                           QStringLiteral("NEUE Messaufträge auf MMC-Card  erteilen"),
                           QStringLiteral("Sie sagt \"Hallo\"\n"), QStringLiteral("a \"raw\" text")}));
    EXPECT_EQ(normalised(QStringLiteral("       &Anwendung       ")), QStringLiteral("Anwendung"));
    EXPECT_EQ(normalised(QStringLiteral("Messpunkt - &Verwaltung")), QStringLiteral("Messpunkt - Verwaltung"));
    EXPECT_EQ(normalised(QStringLiteral("Tom && Jerry")), QStringLiteral("Tom & Jerry"));

    // Menu items, captions and messages of the program are found, with the
    // values of a message left out; a near miss is not.
    EXPECT_TRUE(isProgramText(QStringLiteral("Anwendung")));
    EXPECT_TRUE(isProgramText(QStringLiteral("NEUE Messaufträge auf MMC-Card  erteilen")));
    EXPECT_FALSE(isProgramText(QStringLiteral("NEUE Messaufträge auf MMC-Card erteilen")));
    EXPECT_TRUE(isProgramText(QStringLiteral("Fehler: Die Datei … konnte nicht geladen werden!!")));
    EXPECT_FALSE(isProgramText(QStringLiteral("Fehler: Die Datei … konnte nicht gelesen werden!!")));
    EXPECT_FALSE(isProgramText(QStringLiteral("Start Messung")));
}

TEST(Handbook, EveryChapterIsThereAndInTheTableOfContents)
{
    const QString index = readText(handbookDir() + QStringLiteral("/index.md"));
    ASSERT_FALSE(index.isEmpty()) << "docs/handbuch/index.md is missing";
    QStringList expected = kChapters + kChaptersStillToCome;
    for (const QString &file : chapterFiles()) {
        if (!expected.contains(file)) {
            expected << file;
        }
    }
    for (const QString &chapter : expected) {
        if (!kChaptersStillToCome.contains(chapter)) {
            EXPECT_TRUE(QFileInfo(handbookDir() + QLatin1Char('/') + chapter).isFile())
                << "chapter " << chapter.toStdString() << " is missing";
        }
        if (chapter != QLatin1String("index.md")) {
            EXPECT_TRUE(index.contains(QStringLiteral("](%1)").arg(chapter)))
                << "index.md does not link " << chapter.toStdString();
        }
    }
}

// Every link of every chapter leads somewhere: a chapter (and the anchor in
// it), or a picture that scripts/screens makes and that lies in docs/screens.
TEST(Handbook, EveryLinkLeadsToAChapterOrAPictureOfTheScreensScript)
{
    const QSet<QString> pictures = scriptPictures();
    ASSERT_GT(pictures.size(), 20) << "the list of scripts/screens was not understood";
    int links = 0;
    int shown = 0;
    for (const QString &chapter : chapterFiles()) {
        for (const Link &link : linksOf(readText(handbookDir() + QLatin1Char('/') + chapter))) {
            ++links;
            shown += link.target.endsWith(QLatin1String(".png")) ? 1 : 0;
            if (const auto fault = linkFault(chapter, link.target, pictures)) {
                ADD_FAILURE() << chapter.toStdString() << ":" << link.line << ": " << fault->toStdString();
            }
        }
    }
    EXPECT_GT(links, 30);
    EXPECT_GT(shown, 10) << "a handbook for technicians shows pictures";
}

// The faults the link check is there for are found.
TEST(Handbook, BrokenLinksAreFound)
{
    const QSet<QString> pictures = {QStringLiteral("01-info.png")};
    EXPECT_FALSE(linkFault(QStringLiteral("index.md"), QStringLiteral("../screens/01-info.png"), pictures));
    EXPECT_TRUE(linkFault(QStringLiteral("index.md"), QStringLiteral("../screens/99-gibt-es-nicht.png"), pictures));
    EXPECT_TRUE(linkFault(QStringLiteral("index.md"), QStringLiteral("99-kapitel.md"), pictures));
    EXPECT_TRUE(linkFault(QStringLiteral("index.md"), QStringLiteral("01-erster-start.md#keine-marke"), pictures));
    EXPECT_FALSE(linkFault(QStringLiteral("index.md"), QStringLiteral("https://example.org/"), pictures));
}

// Every text in straight double quotes is one the program shows: a menu item,
// a button, a caption or a message (with "…" for the values it fills in),
// quoted as it reads on the screen.
TEST(Handbook, EveryQuotedTextIsOneOfTheProgram)
{
    static const QRegularExpression quote(QStringLiteral("\"([^\"]*)\""));
    int quotes = 0;
    for (const QString &chapter : chapterFiles()) {
        const QStringList lines = prose(readText(handbookDir() + QLatin1Char('/') + chapter)).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            // Markup of pictures and links is not prose either.
            QString line = lines[i];
            static const QRegularExpression anchor(QStringLiteral("<a name=\"[^\"]*\">|</a>"));
            line.remove(anchor);
            if (line.count(QLatin1Char('"')) % 2 != 0) {
                ADD_FAILURE() << chapter.toStdString() << ":" << i + 1 << ": a quote is not closed on its line";
                continue;
            }
            auto it = quote.globalMatch(line);
            while (it.hasNext()) {
                const QString text = it.next().captured(1);
                ++quotes;
                // As the user reads it: a menu's caption without the blanks
                // that space the menu bar, which would print as gaps.
                EXPECT_EQ(text, text.trimmed()) << chapter.toStdString() << ":" << i + 1 << ": \"" << text.toStdString()
                                                 << "\" is quoted with blanks at its ends";
                EXPECT_TRUE(isProgramText(text))
                    << chapter.toStdString() << ":" << i + 1 << ": \"" << text.toStdString()
                    << "\" is not a text of the program (quote examples „so“)";
            }
        }
    }
    EXPECT_GT(quotes, 200);
}
