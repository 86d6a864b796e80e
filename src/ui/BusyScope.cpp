/*
 * Keeps one process-wide State behind every BusyScope: a nesting depth, the windows the program is
 * closing, the widget to centre over, the panel and an InputBlocker. The first scope to open sets
 * the wait cursor and installs the blocker as an application-wide event filter; the last to close
 * removes both and deletes the panel. In between, waitingFor creates or updates the panel and
 * handles events for up to 10 ms per call, so windows keep painting while input stays dropped.
 */
#include "ui/BusyScope.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QList>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

namespace {

bool closedByProgram(const QObject *watched);

// Drops the user's input to every window but a modal dialog shown by the
// work itself.
class InputBlocker : public QObject
{
public:
    // Only the listed input events, and closes not made by the program, are dropped; every other
    // event, painting and timers among them, passes.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::Drop:
            break;
        case QEvent::Close:
            // The close box; the program's own closing goes on.
            if (closedByProgram(watched)) {
                return false;
            }
            break;
        default:
            return false;
        }
        // While a modal dialog is up, events for that dialog's window or its children pass, and so
        // do events for watched objects that are not widgets.
        if (QWidget *modal = QApplication::activeModalWidget()) {
            auto *widget = qobject_cast<QWidget *>(watched);
            // A shortcut of an action: only the modal dialog's own can fire now.
            if (!widget || modal == widget->window() || modal->isAncestorOf(widget)) {
                return false;
            }
        }
        // Input to an open popup window passes, so a menu opened by the work can be used and
        // closed.
        if (QWidget *popup = QApplication::activePopupWidget()) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && widget->window() == popup) {
                return false;
            }
        }
        // Returning true with the event ignored drops it before its target sees it.
        event->ignore();
        return true;
    }
};

struct State
{
    int depth = 0;
    QList<QWidget *> closing; // windows the program closes now
    // These QPointers become null by themselves when their widget is destroyed, so a window gone
    // during the work is simply skipped.
    QPointer<QWidget> over;
    QPointer<QFrame> panel;
    QLabel *label = nullptr;
    InputBlocker blocker;
};

State &state()
{
    static State s;
    return s;
}

bool closedByProgram(const QObject *watched)
{
    // A close counts as the program's when it is aimed at a listed window, at any widget inside
    // it, or at that window's QWindow handle; the widget-type test comes before the cast.
    for (const QWidget *window : std::as_const(state().closing)) {
        if (watched == window || (watched->isWidgetType() && static_cast<const QWidget *>(watched)->window() == window)
            || (window->windowHandle() && watched == window->windowHandle())) {
            return true;
        }
    }
    return false;
}

bool onUserInterfaceThread()
{
    // False also before a QApplication exists.
    return qApp && QThread::currentThread() == qApp->thread();
}

// A window of its own (over a disabled window it would look disabled too)
// that takes no focus.
void showPanel(State &s, const QString &text)
{
    if (!s.panel) {
        s.panel = new QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        s.panel->setObjectName(QStringLiteral("busyPanel"));
        s.panel->setAttribute(Qt::WA_ShowWithoutActivating);
        s.panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        s.panel->setLineWidth(2);
        s.panel->setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(s.panel);
        layout->setContentsMargins(18, 12, 18, 12);
        s.label = new QLabel(s.panel);
        s.label->setObjectName(QStringLiteral("busyText"));
        layout->addWidget(s.label);
        auto *bar = new QProgressBar(s.panel);
        bar->setObjectName(QStringLiteral("busyBar"));
        bar->setRange(0, 0); // no end known: it runs to and fro
        bar->setTextVisible(false);
        layout->addWidget(bar);
    }
    // The panel is relaid and moved only when the text changes or it is hidden, so repeated calls
    // with the same text only handle events.
    if (s.label->text() != text || !s.panel->isVisible()) {
        s.label->setText(text);
        s.panel->setMinimumWidth(320);
        s.panel->adjustSize();
        // Centred on the frame of the window holding `over`; with no such window the panel stays
        // where it was.
        if (QWidget *window = s.over ? s.over->window() : nullptr) {
            const QRect frame = window->frameGeometry();
            s.panel->move(frame.center() - QPoint(s.panel->width() / 2, s.panel->height() / 2));
        }
        s.panel->show();
        s.panel->raise();
    }
}

} // namespace

BusyScope::BusyScope(QWidget *over)
{
    State &s = state();
    // Post-increment: only the scope that finds depth 0 sets up cursor and filter; inner scopes
    // just count.
    if (s.depth++ > 0) {
        return;
    }
    s.over = over;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qApp->installEventFilter(&s.blocker);
}

BusyScope::~BusyScope()
{
    State &s = state();
    if (--s.depth > 0) {
        return;
    }
    qApp->removeEventFilter(&s.blocker);
    // Deleting the panel nulls the QPointer and frees the label it owns, so the next outermost
    // scope builds a new panel.
    delete s.panel;
    s.label = nullptr;
    s.over = nullptr;
    QApplication::restoreOverrideCursor();
}

void BusyScope::waitingFor(const QString &text)
{
    // Only where the work opened a scope: elsewhere (a window being
    // destroyed ends its office) handling events could reach half-gone
    // widgets.
    State &s = state();
    if (!onUserInterfaceThread() || s.depth == 0) {
        return;
    }
    showPanel(s, text);
    // Handles events for at most 10 ms per call.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

BusyScope::ClosedByProgram::ClosedByProgram(QWidget *window) : m_window(window)
{
    state().closing.append(window);
}

BusyScope::ClosedByProgram::~ClosedByProgram()
{
    // removeOne drops a single entry, so a window listed twice stays listed until its last guard
    // ends.
    state().closing.removeOne(m_window);
}

bool BusyScope::active()
{
    return state().depth > 0;
}

QString BusyScope::shownText()
{
    const State &s = state();
    return s.panel && s.panel->isVisible() && s.label ? s.label->text() : QString();
}
