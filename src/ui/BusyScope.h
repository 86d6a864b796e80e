#pragma once

#include <QString>

class QWidget;

// The program waiting for work it cannot do on the user interface thread (the
// spreadsheet application starting, opening, reading, saving). While a scope
// is open, the windows keep painting, the wait cursor shows, a small panel
// over the window says in German what is waited for, and what the user
// clicks or types into the program's windows is dropped, so that no second
// action starts and the window cannot be closed under the work. Only a modal
// dialog that the work itself shows (a message, a question) takes input.
// Scopes nest; the outermost one decides. User interface thread only.
class BusyScope
{
public:
    // `over`: the window (or a widget in it) the panel is shown over.
    explicit BusyScope(QWidget *over);
    ~BusyScope();
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

    // Called again and again while work elsewhere goes on: shows `text` and
    // lets the user interface thread handle its other events (painting,
    // timers). Outside a scope, and on another thread, it does nothing.
    static void waitingFor(const QString &text);

    static bool active();

    // While it lives, `window` may be closed although a scope is open: the
    // program closes it (Qt delivers that close like the close box's).
    class ClosedByProgram
    {
    public:
        explicit ClosedByProgram(QWidget *window);
        ~ClosedByProgram();
        ClosedByProgram(const ClosedByProgram &) = delete;
        ClosedByProgram &operator=(const ClosedByProgram &) = delete;

    private:
        QWidget *m_window;
    };
    // The text the panel shows; empty while it is hidden.
    static QString shownText();
};
