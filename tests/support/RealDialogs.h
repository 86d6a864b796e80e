#pragma once

#include <QPointer>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAbstractButton;
class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QWidget;

// Acting as a person on the real modal dialogs of the program: a test queues
// what a person does with each dialog that comes up, then calls the code
// that opens them. Everything goes through what is shown: the entries of the
// dialog's list, its labelled fields, its buttons by their texts, keys and
// mouse clicks. Nothing calls accept(), done() or selectFile() on a dialog.
namespace RealDialogs {

// The person in front of the screen. Each step runs on the next modal dialog
// once it is shown, in the order queued. A step that leaves its dialog open
// after a failed expectation, and a dialog for which no step is left, are
// closed with Escape, so that a test fails and never hangs; steps left when
// the person goes fail the test.
class Person
{
public:
    using Step = std::function<void(QWidget *dialog)>;

    Person();
    ~Person();
    Person(const Person &) = delete;
    Person &operator=(const Person &) = delete;

    Person &then(Step step);
    int stepsLeft() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// The list of the dialog's entries: the largest list shown (the file list of
// a file dialog beside its smaller list of places).
QAbstractItemView *mainList(QWidget *dialog);
// The entries the list shows now, as shown (first column), in order.
QStringList shownNames(QWidget *dialog);
// Waits until the list shows every one of `names` (folders load in the
// background); true when it does.
bool waitUntilShown(QWidget *dialog, const QStringList &names, int ms = 5000);
// The texts of the row shown as `name`, one per shown column; empty when
// the list shows no such entry.
QStringList rowTexts(QWidget *dialog, const QString &name);
// The titles of the list's shown columns.
QStringList columnTitles(QWidget *dialog);

// Clicks the entry shown as `name`: in the main list, else in the first
// other list of the dialog that shows it (the font dialog's lists). With
// Ctrl held the entry is added to the entries already selected.
bool clickEntry(QWidget *dialog, const QString &name, Qt::KeyboardModifiers modifiers = {});
bool doubleClickEntry(QWidget *dialog, const QString &name);

// A caption as a person reads it: without the "&" of a shortcut.
QString readable(const QString &caption);
// The field whose label reads `label` ("Dateiname:", "Ordner:").
QLineEdit *fieldLabelled(QWidget *dialog, const QString &label);
QComboBox *comboLabelled(QWidget *dialog, const QString &label);
// Replaces the field's text by typing `text` into it (a line edit or a
// text edit).
void typeInto(QWidget *field, const QString &text);
// The entries a combo box offers, as shown.
QStringList comboEntries(const QComboBox *combo);
// Chooses the entry shown as `text` with the arrow keys; true when chosen.
bool chooseInCombo(QComboBox *combo, const QString &text);

// The shown button reading `text` (or with that tool tip).
QAbstractButton *button(QWidget *dialog, const QString &text);
// Clicks it with the mouse; false when there is no such enabled button.
bool clickButton(QWidget *dialog, const QString &text);
// The texts of the buttons shown.
QStringList buttonTexts(QWidget *dialog);

// Steps that come often. In the folder choice: `name` typed into "Ordner:"
// (a name in the folder looked in, or a full path), then "Auswählen".
Person::Step chooseFolderNamed(const QString &name);
// A save dialog: `name` typed into "Dateiname:", then "Speichern".
Person::Step saveAsNamed(const QString &name);
// A message box: its text read into *text, then the button `press` clicked.
Person::Step answerMessage(QString *text, const QString &press);

// For scripts/screens: a picture of the dialog as shown, `name`.png in the
// folder LVX_SHOT_DIR names; nothing without it.
void savePicture(QWidget *dialog, const QString &name);

} // namespace RealDialogs
