#pragma once

#include <QColor>
#include <QListWidget>
#include <QVector>

#include <functional>
#include <optional>

// A check list box: items with check marks, several of them can be
// highlighted, a pop-up menu by request. Items can be drawn in colours the
// page chooses per item (the channel lists: analog and digital); the text
// colour is kept only where it is readable on its background.
class QMenu;
class TextGrid;

class CheckListBox : public QListWidget
{
    Q_OBJECT
public:
    struct ItemColours
    {
        QColor background;
        QColor text;
    };
    // The colours of item i; nothing for the list's own look.
    using ColourRule = std::function<std::optional<ItemColours>(int item)>;

    explicit CheckListBox(QWidget *parent = nullptr);

    void setColourRule(ColourRule rule);
    // The colours of a list of a plan's channels (item i is row i + 1 of
    // `plan`, which must outlive the list): analog light blue with black
    // text, digital light red with white text, other kinds as the list
    // draws them.
    static ColourRule planColours(const TextGrid &plan);
    // `menu` pops up where the user asks for the list's context menu.
    void setPopupMenu(QMenu *menu);

    void addCheckItem(const QString &text, bool checked);
    // Replaces all items; signals of the list are not sent.
    void setItems(const QStringList &texts, const QVector<bool> &checked = {});
    QStringList itemTexts() const;
    QVector<bool> checkMarks() const;
    QStringList checkedTexts() const;
    // The first highlighted item, -1 when none is.
    int firstHighlighted() const;
    // The highlighted items, in list order.
    QVector<int> highlightedRows() const;

    // Checks or unchecks every item, or every highlighted one, or sets each
    // item's mark. Set by the program: no itemChanged signals.
    void setAllChecked(bool checked);
    void setHighlightedChecked(bool checked);
    void setCheckMarks(const QVector<bool> &checked);

    // The colour for text on `background`: `preferred` when its contrast
    // ratio reaches 4.5:1, else black or white, whichever reads better.
    static QColor readableText(const QColor &background, const QColor &preferred);
    // The contrast ratio of two colours (1 to 21).
    static double contrastRatio(const QColor &a, const QColor &b);

private:
    ColourRule m_colours;
};
