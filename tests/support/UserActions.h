#pragma once

#include <QString>
#include <QStringList>

class QAbstractButton;
class QComboBox;
class QListWidget;
class QMainWindow;

// Acting as a person on the program's own windows: mouse clicks where a
// person clicks, keys a person presses. The counterpart of RealDialogs for
// the main window, its pages and its child windows.
namespace UserActions {

// Clicks the button with the mouse: a check box or radio button on its box
// and caption (not the middle of a widget the layout stretched). False when
// the button is hidden or disabled.
bool click(QAbstractButton *button);

// Sets the tick of the list's item shown as `text`: a click on the item,
// then Space when its tick differs. False when the list shows no such item.
bool tick(QListWidget *list, const QString &text, bool ticked = true);

// Chooses the menu path through the menu bar with the mouse: the menu's
// caption, then the items ("Messwert - Auswertung", "Gaphische Auswertung",
// "Neues Fenster"); captions read as shown, without "&" and the blanks
// around them. False when an item is not found.
bool chooseMenu(QMainWindow &window, const QStringList &path);

// Chooses the entry of a drop-down list that starts with `text`, as a person
// does with the arrow keys; false when there is none.
bool chooseEntryStartingWith(QComboBox *combo, const QString &text);

} // namespace UserActions
