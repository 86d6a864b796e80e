#pragma once

#include <QMargins>
#include <QRect>
#include <QString>
#include <QWidget>

class QPushButton;
class QTextBrowser;
class QUrl;

// The program's help in a window of its own: a text browser showing a help
// file, HTML (.html, .htm) or Markdown (.md, .markdown) by the file's ending,
// with pictures and links relative to the file's folder. Links inside the
// file and to the handbook's other chapters and pictures open in the window,
// with "Zurück" and "Vor" as in a browser; a web page (http, https) goes to
// the desktop's browser after asking; any other link is not followed.
// Nothing else needs to be installed.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // The start page of the installed handbook (HTMLHelp/handbuch/index.md).
    static QString helpFilePath();

    // The help window of `owner` (made on first use), showing the handbook's
    // start page, in front.
    static HelpWindow *open(QWidget *owner);

    // The same, showing `chapter` of the handbook, scrolled to `anchor`. Over
    // a modal dialog the window is modal itself, so that it can be read and
    // closed while the dialog waits.
    static HelpWindow *openChapter(QWidget *owner, const QString &chapter, const QString &anchor,
                                   bool overModalDialog = false);

    // Shows `path`, scrolled to `anchor` when one is given. A file that
    // cannot be read shows a note saying so in the window; false then.
    bool showFile(const QString &path, const QString &anchor = QString());

    QTextBrowser *browser() const { return m_browser; }

    // A click on a link of the page shown.
    void followLink(const QUrl &link);

    // Where the window opens: `wanted` in size, at most the screen's free
    // area `available` less the window frame (`frame`, what the window
    // manager adds around it), centred over the main window's frame `owner`
    // and moved so that the frame lies wholly on the screen. The window's
    // own rectangle, without the frame.
    static QRect placement(const QRect &available, const QRect &owner, const QMargins &frame, const QSize &wanted);
    // The size the window asks for when the screen has room.
    static constexpr int kWidth = 900;
    static constexpr int kHeight = 700;

private:
    // Places the hidden window fully on the screen `owner` is on.
    void placeOver(const QWidget *owner);

    QTextBrowser *m_browser = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_forward = nullptr;
    QPushButton *m_home = nullptr;
    QString m_homePath;
};
