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

    void addCheckItem(const QString &text, bool checked);
    // Replaces all items; signals of the list are not sent.
    void setItems(const QStringList &texts, const QVector<bool> &checked = {});
    QStringList itemTexts() const;
    QVector<bool> checkMarks() const;
    QStringList checkedTexts() const;

    // Checks or unchecks every item (an item named `except` stays unchecked),
    // or every highlighted one. Set by the program: no itemChanged signals.
    void setAllChecked(bool checked, const QString &except = QString());
    void setHighlightedChecked(bool checked);

    // The colour for text on `background`: `preferred` when its contrast
    // ratio reaches 4.5:1, else black or white, whichever reads better.
    static QColor readableText(const QColor &background, const QColor &preferred);
    // The contrast ratio of two colours (1 to 21).
    static double contrastRatio(const QColor &a, const QColor &b);

private:
    ColourRule m_colours;
};
