#include "support/UserActions.h"

#include "support/RealDialogs.h"
#include "support/WaitFor.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace UserActions {

namespace {

// Where a click on the button counts: the box and caption of a check box or
// radio button, the middle of anything else.
QPoint clickPoint(QAbstractButton *button)
{
    QStyle::SubElement element;
    if (qobject_cast<QCheckBox *>(button)) {
        element = QStyle::SE_CheckBoxClickRect;
    } else if (qobject_cast<QRadioButton *>(button)) {
        element = QStyle::SE_RadioButtonClickRect;
    } else {
        return button->rect().center();
    }
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(element, &option, button).center();
}

QString shownCaption(const QAction *action)
{
    return RealDialogs::readable(action->text()).trimmed();
}

QAction *actionShown(const QList<QAction *> &actions, const QString &caption)
{
    for (QAction *a : actions) {
        if (!a->isSeparator() && a->isVisible() && shownCaption(a) == caption) {
            return a;
        }
    }
    return nullptr;
}

} // namespace

bool click(QAbstractButton *button)
{
    if (!button || !button->isVisible() || !button->isEnabled()) {
        return false;
    }
    QTest::mouseClick(button, Qt::LeftButton, {}, clickPoint(button));
    return true;
}

bool tick(QListWidget *list, const QString &text, bool ticked)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    if (found.isEmpty()) {
        return false;
    }
    QListWidgetItem *item = found.front();
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    if ((item->checkState() == Qt::Checked) != ticked) {
        QTest::keyClick(list->viewport(), Qt::Key_Space);
    }
    return (item->checkState() == Qt::Checked) == ticked;
}

bool chooseMenu(QMainWindow &window, const QStringList &path)
{
    QMenuBar *bar = window.menuBar();
    QAction *top = path.isEmpty() ? nullptr : actionShown(bar->actions(), path.front());
    if (!top || !top->menu()) {
        return false;
    }
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
    QMenu *menu = top->menu();
    for (int i = 1; i < path.size(); ++i) {
        if (!waitFor([menu] { return menu->isVisible(); }, 2000)) {
            return false;
        }
        QAction *item = actionShown(menu->actions(), path[i]);
        if (!item) {
            menu->close();
            return false;
        }
        const QPoint at = menu->actionGeometry(item).center();
        QTest::mouseMove(menu, at);
        QTest::mouseClick(menu, Qt::LeftButton, {}, at);
        if (i + 1 < path.size()) {
            if (!item->menu()) {
                return false;
            }
            menu = item->menu();
        }
    }
    // The menus close once the item is chosen.
    return waitFor([bar] { return !bar->activeAction(); }, 2000);
}

bool chooseEntryStartingWith(QComboBox *combo, const QString &text)
{
    const int target = combo->findText(text, Qt::MatchStartsWith);
    if (target < 0 || !combo->isVisible() || !combo->isEnabled()) {
        return false;
    }
    // Opens the list with the mouse and clicks the entry in it.
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView *view = combo->view();
    if (!waitFor([view] { return view->isVisible(); }, 2000)) {
        return false;
    }
    // The list takes no click in its first moments (a double click on the
    // box would choose at once); a person is not that fast either.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QModelIndex index = combo->model()->index(target, combo->modelColumn(), combo->rootModelIndex());
    view->scrollTo(index);
    // On the entry, within the list as shown (an entry may be laid out wider
    // than a narrow list).
    const QPoint at(view->viewport()->width() / 2, view->visualRect(index).center().y());
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    return waitFor([view] { return !view->isVisible(); }, 2000) && combo->currentIndex() == target;
}

} // namespace UserActions
