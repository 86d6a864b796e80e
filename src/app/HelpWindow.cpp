#include "app/HelpWindow.h"

#include "app/HandbookChapters.h"
#include "app/HelpWindowUi.h"
#include "common/Prompter.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

bool isMarkdown(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("md") || suffix == QLatin1String("markdown");
}

bool isPage(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return isMarkdown(path) || suffix == QLatin1String("html") || suffix == QLatin1String("htm");
}

bool isPicture(const QString &path)
{
    static const QStringList kinds = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                      QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("svg")};
    return kinds.contains(QFileInfo(path).suffix().toLower());
}

// The handbook's own files: its chapters and the pictures beside them, below
// the help folder (HTMLHelp) of the handbook shown. Nothing else is read.
bool inHandbook(const QString &path, const QString &chapter)
{
    const QString root = QFileInfo(QFileInfo(chapter).absolutePath()).absolutePath();
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonicalRoot.isEmpty() && !canonical.isEmpty()
           && canonical.startsWith(canonicalRoot + QLatin1Char('/'));
}

// The handbook's pictures are screenshots of the whole program; shown as they
// are they would be wider than the window. They are scaled down to fit.
class HelpBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl &name) override
    {
        const QUrl url = source().resolved(name);
        // A picture followed as a link is shown on a page of its own.
        if (type == QTextDocument::HtmlResource && url.isLocalFile() && isPicture(url.toLocalFile())) {
            return QStringLiteral("<p><img src=\"%1\"></p>").arg(QFileInfo(url.toLocalFile()).fileName().toHtmlEscaped());
        }
        // A page's pictures come from the handbook only: a page cannot make
        // the window read what lies elsewhere on the disk.
        if (type == QTextDocument::ImageResource && url.isLocalFile()
            && !inHandbook(url.toLocalFile(), source().toLocalFile())) {
            return QVariant();
        }
        const QVariant loaded = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::ImageResource) {
            return loaded;
        }
        QImage image = loaded.canConvert<QImage>() && loaded.typeId() != QMetaType::QByteArray
                           ? loaded.value<QImage>()
                           : QImage::fromData(loaded.toByteArray());
        const int fit = std::max(320, viewport()->width() - 40);
        if (image.width() > fit) {
            image = image.scaledToWidth(fit, Qt::SmoothTransformation);
        }
        return image.isNull() ? loaded : QVariant(image);
    }
};

} // namespace

HelpWindow::HelpWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("LVX 22 MMC Hilfe"));
    HelpWindowUi ui;
    ui.setupUi(this, [](QWidget *window) -> QTextBrowser * { return new HelpBrowser(window); });
    m_browser = ui.browser;
    m_back = ui.back;
    m_forward = ui.forward;
    m_home = ui.home;
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_home, &QPushButton::clicked, this, [this] { showFile(m_homePath); });
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QPushButton::setEnabled);
    resize(kWidth, kHeight);
}

QRect HelpWindow::placement(const QRect &available, const QRect &owner, const QMargins &frame, const QSize &wanted)
{
    const int width = std::max(1, std::min(wanted.width(), available.width() - frame.left() - frame.right()));
    const int height = std::max(1, std::min(wanted.height(), available.height() - frame.top() - frame.bottom()));
    QRect outer(0, 0, width + frame.left() + frame.right(), height + frame.top() + frame.bottom());
    outer.moveCenter(owner.isValid() ? owner.center() : available.center());
    // Right and bottom first: a frame larger than the screen keeps its
    // title bar on the screen.
    outer.moveRight(std::min(outer.right(), available.right()));
    outer.moveBottom(std::min(outer.bottom(), available.bottom()));
    outer.moveLeft(std::max(outer.left(), available.left()));
    outer.moveTop(std::max(outer.top(), available.top()));
    return outer.marginsRemoved(frame);
}

void HelpWindow::placeOver(const QWidget *owner)
{
    const QWidget *main = owner->window();
    QScreen *screen = main->screen();
    if (!screen) {
        return;
    }
    // The frame the window manager puts around the main window is the best
    // guess for this window's before it is shown.
    const QRect frameRect = main->frameGeometry();
    const QRect inner = main->geometry();
    const QMargins frame(inner.left() - frameRect.left(), inner.top() - frameRect.top(),
                         frameRect.right() - inner.right(), frameRect.bottom() - inner.bottom());
    setGeometry(placement(screen->availableGeometry(), frameRect, frame, QSize(kWidth, kHeight)));
}

QString HelpWindow::helpFilePath()
{
    return HandbookChapters::chapterPath(QLatin1String(HandbookChapters::kIndex));
}

HelpWindow *HelpWindow::open(QWidget *owner)
{
    return openChapter(owner, QLatin1String(HandbookChapters::kIndex), QString());
}

HelpWindow *HelpWindow::openChapter(QWidget *owner, const QString &chapter, const QString &anchor,
                                    bool overModalDialog)
{
    auto *window = owner->findChild<HelpWindow *>(QString(), Qt::FindDirectChildrenOnly);
    if (!window) {
        window = new HelpWindow(owner);
    }
    // A window that a modal dialog blocks could be seen but not scrolled or
    // closed; the modality changes only while the window is hidden.
    const Qt::WindowModality modality = overModalDialog ? Qt::ApplicationModal : Qt::NonModal;
    if (window->windowModality() != modality) {
        window->hide();
        window->setWindowModality(modality);
    }
    window->m_homePath = helpFilePath();
    window->showFile(HandbookChapters::chapterPath(chapter), anchor);
    if (!window->isVisible()) {
        window->placeOver(owner);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

bool HelpWindow::showFile(const QString &path, const QString &anchor)
{
    if (m_homePath.isEmpty()) {
        m_homePath = path;
    }
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        m_browser->clear();
        m_browser->setHtml(QStringLiteral("<h2>Hilfe nicht gefunden</h2><p>Die Hilfedatei %1 ist nicht "
                                          "vorhanden oder kann nicht gelesen werden.</p>")
                               .arg(path.toHtmlEscaped()));
        return false;
    }
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    if (!anchor.isEmpty()) {
        url.setFragment(anchor);
    }
    m_browser->setSource(url, isMarkdown(path) ? QTextDocument::MarkdownResource : QTextDocument::HtmlResource);
    return true;
}

void HelpWindow::followLink(const QUrl &link)
{
    const QUrl url = m_browser->source().resolved(link);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        // A page on the internet leaves the program: only when the user says so.
        if (Prompter::instance().message(QStringLiteral("Der Link führt zu einer Seite im Internet:\n")
                                             + url.toDisplayString()
                                             + QStringLiteral("\n\nSoll sie im Webbrowser geöffnet werden?"),
                                         QStringLiteral("Hilfe"), Prompter::Yes | Prompter::No, Prompter::Icon::Question)
            == Prompter::Yes) {
            QDesktopServices::openUrl(url);
        }
        return;
    }
    // The handbook's own chapters and pictures are shown here; nothing else
    // (another scheme, a file elsewhere) is followed.
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        if (inHandbook(path, m_browser->source().toLocalFile()) && QFileInfo(path).isFile()
            && (isPage(path) || isPicture(path))) {
            if (isPicture(path)) {
                m_browser->setSource(url, QTextDocument::HtmlResource);
            } else {
                showFile(path, url.fragment());
            }
            return;
        }
    }
    Prompter::instance().message(QStringLiteral("Dieser Link wird aus der Hilfe nicht geöffnet:\n") + link.toDisplayString(),
                                 QStringLiteral("Hilfe"), Prompter::Ok, Prompter::Icon::Information);
}
