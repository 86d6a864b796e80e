/*
 * Drives the program's real modal dialogs the way a person would. A Person shares a State with a
 * single-shot poll on qApp that keeps queuing its next shot. Each poll looks at the active modal
 * widget and, for a dialog not acted on yet, runs the next queued step. The helpers below give
 * steps their means: they find a dialog's lists, labelled fields and buttons by what those show,
 * and act on them with QTest key and mouse events. Lists are ranked by size, so the main list
 * comes first, and entries are found by the display text of their first shown column.
 */
#include "support/RealDialogs.h"

#include "support/WaitFor.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

namespace RealDialogs {

namespace {

// Interval between looks for a new modal dialog, so a shown dialog is noticed within about 20 ms.
constexpr int kPollMs = 20;

// Presses Escape on a dialog a step could not finish.
void closeStuck(QWidget *dialog)
{
    // Does nothing for a dialog already closed or deleted; a QPointer passed in becomes null once
    // its dialog is gone.
    if (dialog && dialog->isVisible()) {
        QTest::keyClick(dialog, Qt::Key_Escape);
    }
}

// The visible item views of the dialog's own window, largest area first; stable_sort keeps
// findChildren order among views of equal area, so repeated calls give the same order.
QList<QAbstractItemView *> shownLists(QWidget *dialog)
{
    QList<QAbstractItemView *> out;
    for (QAbstractItemView *v : dialog->findChildren<QAbstractItemView *>()) {
        // Headers are item views too; popups of combo boxes are not shown.
        if (v->isVisible() && !qobject_cast<QHeaderView *>(v) && v->window() == dialog) {
            out << v;
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const QAbstractItemView *a, const QAbstractItemView *b) {
        return a->width() * a->height() > b->width() * b->height();
    });
    return out;
}

// The model columns the view shows, in the order shown.
QList<int> shownColumns(const QAbstractItemView *view)
{
    // For a tree view, every column not hidden, ordered by where the header shows it. Example:
    // columns 0, 1 and 2 with column 2 dragged to the front have visual indices 1, 2 and 0, which
    // gives {2, 0, 1}.
    if (const auto *tree = qobject_cast<const QTreeView *>(view)) {
        QList<int> out;
        for (int c = 0; c < view->model()->columnCount(view->rootIndex()); ++c) {
            if (!tree->isColumnHidden(c)) {
                out << c;
            }
        }
        std::sort(out.begin(), out.end(), [tree](int a, int b) {
            return tree->header()->visualIndex(a) < tree->header()->visualIndex(b);
        });
        return out;
    }
    // A list view shows one model column; any other view is taken as showing column 0.
    if (const auto *list = qobject_cast<const QListView *>(view)) {
        return {list->modelColumn()};
    }
    return {0};
}

int firstShownColumn(const QAbstractItemView *view)
{
    const QList<int> columns = shownColumns(view);
    // Column 0 when a tree hides every column.
    return columns.isEmpty() ? 0 : columns.front();
}

// The first row under the view's root whose text in the first shown column equals `name` exactly;
// only direct children of the root are searched, and an invalid index means no such row.
QModelIndex entryIndex(const QAbstractItemView *view, const QString &name)
{
    const QAbstractItemModel *model = view->model();
    const int column = firstShownColumn(view);
    for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
        const QModelIndex index = model->index(r, column, view->rootIndex());
        if (index.data(Qt::DisplayRole).toString() == name) {
            return index;
        }
    }
    return QModelIndex();
}

// The list of the dialog that shows `name`, the main list first.
QAbstractItemView *listShowing(QWidget *dialog, const QString &name, QModelIndex *index)
{
    // Lists are tried in shownLists order, so a name shown in several lists is taken from the
    // largest of them.
    for (QAbstractItemView *view : shownLists(dialog)) {
        const QModelIndex found = entryIndex(view, name);
        if (found.isValid()) {
            *index = found;
            return view;
        }
    }
    return nullptr;
}

// Clicks the entry shown as `name` once, or twice as the window system
// sends a double click (a click, then the second press as a double click).
bool clickOnEntry(QWidget *dialog, const QString &name, bool twice, Qt::KeyboardModifiers modifiers = {})
{
    QModelIndex index;
    QAbstractItemView *view = listShowing(dialog, name, &index);
    if (!view) {
        return false;
    }
    // Scrolled first, so that the entry lies in the viewport and the centre of its visual
    // rectangle is a point that can be clicked.
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, at);
    if (twice) {
        // The second press carries no modifiers, whatever the first click held.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    return true;
}

// The control a label names: its buddy, else the control of that kind in the
// label's row to the right of it (as a person reads a form).
template <typename T>
T *labelled(QWidget *dialog, const QString &label)
{
    // Labels are matched by their readable text, so "&Dateiname:" matches "Dateiname:". Each
    // visible label with that text is tried in turn until one yields a control.
    for (QLabel *l : dialog->findChildren<QLabel *>()) {
        if (!l->isVisible() || readable(l->text()) != label) {
            continue;
        }
        if (auto *buddy = qobject_cast<T *>(l->buddy())) {
            return buddy;
        }
        // Label and candidates are compared in dialog coordinates, so that widgets in nested
        // layouts line up.
        const QRect at(l->mapTo(dialog, QPoint(0, 0)), l->size());
        T *nearest = nullptr;
        int distance = 0;
        for (T *w : dialog->findChildren<T *>()) {
            const QRect r(w->mapTo(dialog, QPoint(0, 0)), w->size());
            // A candidate must start at or right of the label's right edge, and its vertical span
            // must contain the label's vertical centre. Example: a label at x 10..80, y 100..120
            // (centre 110) accepts a field at x 90, y 98..124 and rejects one at y 130..150.
            if (!w->isVisible() || r.left() < at.right() || r.top() > at.center().y() || r.bottom() < at.center().y()) {
                continue;
            }
            // The candidate with the smallest gap between the label's right edge and its own left
            // edge wins; on an equal gap the first one found stays.
            if (!nearest || r.left() - at.right() < distance) {
                nearest = w;
                distance = r.left() - at.right();
            }
        }
        if (nearest) {
            return nearest;
        }
    }
    return nullptr;
}

} // namespace

// Shared by the Person and its poll: the queued steps, the dialog last acted on, and whether the
// Person still lives.
struct Person::State
{
    QQueue<Step> steps;
    QPointer<QWidget> lastDialog;
    bool alive = true;
};

Person::Person()
    : m_state(std::make_shared<State>())
{
    // A fresh single shot each time, so that the person keeps looking while a
    // step waits inside a dialog it opened (a repeating timer would not fire
    // again until its own step returned).
    // Only the pending single shot owns the poll: it holds itself weakly, so
    // that it is freed once the person is gone and no further shot is queued.
    std::weak_ptr<State> weak = m_state;
    auto poll = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> weakPoll = poll;
    *poll = [weak, weakPoll]() {
        const std::shared_ptr<State> state = weak.lock();
        const std::shared_ptr<std::function<void()>> self = weakPoll.lock();
        if (!state || !state->alive || !self) {
            return;
        }
        // Queued before anything else, so the next poll is already pending when the step below
        // runs and maybe blocks in a dialog's own event loop.
        QTimer::singleShot(kPollMs, qApp, [self] { (*self)(); });
        QWidget *dialog = QApplication::activeModalWidget();
        // A dialog already acted on is skipped while it stays the active one, so each dialog gets
        // one step; lastDialog is a QPointer and becomes null once that dialog is deleted.
        if (!dialog || !dialog->isVisible() || dialog == state->lastDialog) {
            return;
        }
        state->lastDialog = dialog;
        // A dialog with no step left fails the test and is closed, so the code under test does not
        // wait on it forever.
        if (state->steps.isEmpty()) {
            ADD_FAILURE() << "a dialog nobody expected: " << dialog->windowTitle().toStdString();
            closeStuck(dialog);
            return;
        }
        const Step step = state->steps.dequeue();
        // Held as a QPointer because the step may close and delete the dialog.
        QPointer<QWidget> acted = dialog;
        step(dialog);
        // HasFailure covers the whole test so far: once any expectation has failed, every later
        // dialog still open after its step is closed with Escape as well.
        if (::testing::Test::HasFailure()) {
            closeStuck(acted);
        }
    };
    QTimer::singleShot(kPollMs, qApp, [poll] { (*poll)(); });
}

Person::~Person()
{
    // Stops the polling: the next shot sees alive as false and queues no further shot, so the poll
    // function is freed.
    m_state->alive = false;
    EXPECT_TRUE(m_state->steps.isEmpty()) << m_state->steps.size() << " dialog(s) expected but not shown";
}

Person &Person::then(Step step)
{
    // Steps are only queued here; they run from the poll, in this order, on the next dialogs
    // shown.
    m_state->steps.enqueue(std::move(step));
    return *this;
}

int Person::stepsLeft() const
{
    return int(m_state->steps.size());
}

QAbstractItemView *mainList(QWidget *dialog)
{
    const QList<QAbstractItemView *> lists = shownLists(dialog);
    return lists.isEmpty() ? nullptr : lists.front();
}

QStringList shownNames(QWidget *dialog)
{
    QStringList out;
    const QAbstractItemView *view = mainList(dialog);
    if (!view) {
        return out;
    }
    const QAbstractItemModel *model = view->model();
    const int column = firstShownColumn(view);
    for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
        out << model->index(r, column, view->rootIndex()).data(Qt::DisplayRole).toString();
    }
    return out;
}

bool waitUntilShown(QWidget *dialog, const QStringList &names, int ms)
{
    // True once every one of `names` is among the shown names, in any order and next to other
    // entries; an empty `names` is met at once.
    return waitFor(
        [&] {
            const QStringList shown = shownNames(dialog);
            return std::all_of(names.begin(), names.end(), [&](const QString &n) { return shown.contains(n); });
        },
        ms);
}

QStringList rowTexts(QWidget *dialog, const QString &name)
{
    QStringList out;
    const QAbstractItemView *view = mainList(dialog);
    // Empty when the dialog has no list or its main list does not show `name`; unlike clickEntry,
    // no other list is searched.
    const QModelIndex index = view ? entryIndex(view, name) : QModelIndex();
    if (!index.isValid()) {
        return out;
    }
    // One text per shown column, in the order shown, read from the row's siblings.
    for (int c : shownColumns(view)) {
        out << index.siblingAtColumn(c).data(Qt::DisplayRole).toString();
    }
    return out;
}

QStringList columnTitles(QWidget *dialog)
{
    QStringList out;
    const QAbstractItemView *view = mainList(dialog);
    if (!view) {
        return out;
    }
    for (int c : shownColumns(view)) {
        out << view->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    return out;
}

bool clickEntry(QWidget *dialog, const QString &name, Qt::KeyboardModifiers modifiers)
{
    return clickOnEntry(dialog, name, false, modifiers);
}

bool doubleClickEntry(QWidget *dialog, const QString &name)
{
    return clickOnEntry(dialog, name, true);
}

QString readable(const QString &caption)
{
    QString out = caption;
    // Removes each "&" that is not followed by another, so "&Datei" reads "Datei" and "&&Save"
    // reads "&Save".
    out.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return out;
}

QLineEdit *fieldLabelled(QWidget *dialog, const QString &label)
{
    return labelled<QLineEdit>(dialog, label);
}

QComboBox *comboLabelled(QWidget *dialog, const QString &label)
{
    return labelled<QComboBox>(dialog, label);
}

void typeInto(QWidget *field, const QString &text)
{
    // Focus comes first so the keys reach the field; Ctrl+A and then Delete clear whatever text it
    // held before the typing.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(field, char(c.unicode()));
        } else {
            // QTest knows keys of ASCII characters only: "ü" and "ß" come as
            // a keyboard sends them, the key with its text.
            const Qt::Key key = c.unicode() <= 0xFF ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, field, key, QString(c), Qt::NoModifier);
        }
    }
}

QStringList comboEntries(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) {
        out << combo->itemText(i);
    }
    return out;
}

bool chooseInCombo(QComboBox *combo, const QString &text)
{
    const int target = combo->findText(text, Qt::MatchExactly);
    if (target < 0) {
        return false;
    }
    combo->setFocus();
    // One arrow press per round, towards the target, and at most count() presses; an entry the
    // arrows cannot reach ends the loop, and the result is then false.
    for (int guard = 0; combo->currentIndex() != target && guard < combo->count(); ++guard) {
        QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    }
    return combo->currentIndex() == target;
}

QAbstractButton *button(QWidget *dialog, const QString &text)
{
    for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>()) {
        // The first match in findChildren order wins; buttons of other windows are left out, and a
        // tool tip must match exactly as written, without readable().
        if (b->isVisible() && b->window() == dialog && (readable(b->text()) == text || b->toolTip() == text)) {
            return b;
        }
    }
    return nullptr;
}

bool clickButton(QWidget *dialog, const QString &text)
{
    QAbstractButton *b = button(dialog, text);
    // A hidden or disabled button counts as absent.
    if (!b || !b->isEnabled()) {
        return false;
    }
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
}

QStringList buttonTexts(QWidget *dialog)
{
    QStringList out;
    for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>()) {
        if (b->isVisible() && b->window() == dialog && !b->text().isEmpty()) {
            // The raw texts, "&" included, unlike the comparison in button().
            out << b->text();
        }
    }
    return out;
}

void savePicture(QWidget *dialog, const QString &name)
{
    const QString dir = qEnvironmentVariable("LVX_SHOT_DIR");
    if (dir.isEmpty()) {
        return;
    }
    // processEvents lets pending paints finish, so the picture shows the dialog's current state.
    QDir().mkpath(dir);
    QApplication::processEvents();
    EXPECT_TRUE(dialog->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
}

Person::Step chooseFolderNamed(const QString &name)
{
    return [name](QWidget *dialog) {
        // An ASSERT inside this void lambda ends only the step; the poll then closes the dialog,
        // because the test has failed.
        QLineEdit *field = fieldLabelled(dialog, QStringLiteral("Ordner:"));
        ASSERT_NE(field, nullptr) << "no field \"Ordner:\" in " << dialog->windowTitle().toStdString();
        typeInto(field, name);
        ASSERT_TRUE(clickButton(dialog, QStringLiteral("Auswählen")));
    };
}

Person::Step saveAsNamed(const QString &name)
{
    return [name](QWidget *dialog) {
        QLineEdit *field = fieldLabelled(dialog, QStringLiteral("Dateiname:"));
        ASSERT_NE(field, nullptr) << dialog->windowTitle().toStdString();
        QAbstractButton *save = button(dialog, QStringLiteral("Speichern"));
        ASSERT_NE(save, nullptr) << buttonTexts(dialog).join('|').toStdString();
        // The dialog looks at its folder in the background and then selects
        // the proposed name (over what was typed) and enables "Speichern":
        // typed again until the name stays.
        bool typed = false;
        // At most five attempts 200 ms apart, about a second in all; the name must still be in the
        // field, and "Speichern" enabled, after each wait.
        for (int attempt = 0; attempt < 5 && !typed; ++attempt) {
            typeInto(field, name);
            QTest::qWait(200);
            typed = field->text() == name && save->isEnabled();
        }
        ASSERT_TRUE(typed) << field->text().toStdString();
        ASSERT_TRUE(clickButton(dialog, QStringLiteral("Speichern")));
    };
}

Person::Step answerMessage(QString *text, const QString &press)
{
    // `text` is captured as a pointer: the QString it points to must live until the message box is
    // shown and answered.
    return [text, press](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        ASSERT_NE(box, nullptr) << "not a message box: " << dialog->windowTitle().toStdString();
        *text = box->text();
        ASSERT_TRUE(clickButton(box, press)) << press.toStdString() << " among "
                                             << buttonTexts(box).join(QLatin1Char(' ')).toStdString();
    };
}

} // namespace RealDialogs
