#pragma once

#include <QFlags>
#include <QString>

#include <functional>
#include <optional>

class FileDialog;
struct Failure;
class QPrinter;
struct TFontRecord;

// Every modal interaction of the program goes through one prompter: message
// boxes, file and folder dialogs. The application installs the Qt one; tests
// install a scripted one that records what was shown and answers from a queue.
class Prompter
{
public:
    enum Button {
        NoButton = 0,
        Ok = 0x1,
        Yes = 0x2,
        No = 0x4,
        Cancel = 0x8,
    };
    Q_DECLARE_FLAGS(Buttons, Button)

    enum class Icon { None, Information, Warning, Error, Question };

    virtual ~Prompter() = default;

    // Shows a message box; returns the button pressed.
    virtual Button message(const QString &text, const QString &caption, Buttons buttons, Icon icon) = 0;
    // The same with the button that Enter presses, for questions whose first
    // button would destroy something. Prompters that show nothing ignore it.
    virtual Button ask(const QString &text, const QString &caption, Buttons buttons, Icon icon,
                       Button defaultButton)
    {
        (void)defaultButton;
        return message(text, caption, buttons, icon);
    }
    // Runs an open or save dialog; true and dialog.fileName set when confirmed.
    virtual bool runFileDialog(FileDialog &dialog) = 0;
    // Asks for a folder; empty when cancelled.
    virtual QString chooseFolder(const QString &caption, const QString &startDir) = 0;
    // The program is closing: what is shown now and whatever is asked later
    // is answered at once, as "Abbrechen" would answer it (cancelledAnswer),
    // so that no thread stays waiting for a person. Called on the user
    // interface thread.
    virtual void cancelAll() {}

    // The answer of a question closed without a choice: Cancel, else No,
    // else Ok, as far as the question offers them.
    static Button cancelledAnswer(Buttons buttons);

    // A folder to write new files into: the folder dialog may name a folder
    // that does not exist yet, which is created after asking. Empty when the
    // dialog is cancelled, the question declined or the folder cannot be
    // created (after saying so).
    QString chooseTargetFolder(const QString &caption, const QString &startDir);
    static QString CreateFolderQuestion(const QString &path);
    static QString FolderNotCreatedMessage(const QString &path);

    // A failure of the core as the user sees it: first what caused it (each
    // a plain message), then its own text with its caption and `icon`.
    void showFailure(const Failure &failure, Icon icon = Icon::None);

    // Presets an open dialog for one file kind (name cleared, filter, initial
    // folder, the file must exist) and runs it. The chosen path; nothing when
    // cancelled, and nothing after the message when the chosen file does not
    // exist.
    std::optional<QString> chooseExisting(FileDialog &dialog, const QString &filter, const QString &initialDir);

    // The plain message of the program: text, "OK", the program's title.
    void showMessage(const QString &text) { message(text, QString(), Ok, Icon::None); }
    void warning(const QString &text, const QString &caption = QString())
    {
        message(text, caption, Ok, Icon::Warning);
    }
    void error(const QString &text, const QString &caption = QString())
    {
        message(text, caption, Ok, Icon::Error);
    }

    // Printing, on the user interface thread. A prompter without a screen
    // prints nothing: its dialogs count as cancelled.
    // The page setup of `printer` (paper, orientation, margins); true when
    // confirmed, the printer then holds the choice.
    virtual bool pageSetup(QPrinter &printer, const QString &caption);
    // The print dialog (printer, copies; page ranges only when offered); true
    // when confirmed.
    virtual bool printDialog(QPrinter &printer, bool offerPageRanges);
    // A modal preview of what `paint` draws on the printer it is handed, from
    // which the user prints.
    virtual void printPreview(QPrinter &printer, const QString &caption,
                              const std::function<void(QPrinter &)> &paint);

    // The installed prompter; a silent one that asks nobody while none is.
    static Prompter &instance();

    // Installs a prompter for its own lifetime and then puts back the one it
    // replaced: the only way to install one (each program's main function
    // holds one, tests hold theirs). Does not take ownership.
    class Scoped
    {
    public:
        explicit Scoped(Prompter *prompter);
        ~Scoped();
        Scoped(const Scoped &) = delete;
        Scoped &operator=(const Scoped &) = delete;

    private:
        Prompter *m_previous;
    };

    // The font dialog, started from `font`; true and `font` changed when
    // confirmed. Prompters that ask nobody cancel it.
    virtual bool chooseFont(TFontRecord &font);

private:
    // Installs `prompter` (the silent one for nullptr); returns the one before.
    static Prompter *install(Prompter *prompter);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Prompter::Buttons)
