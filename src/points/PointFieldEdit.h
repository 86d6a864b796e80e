#pragma once

#include <QLineEdit>

// The edit of one measurement point field. What the user types or pastes is
// limited to the field's length and to what the list file can hold (no "*",
// no line breaks, only Windows-1252 characters; digits and signs in the
// number fields). Texts the program sets (from a file or an import) are taken
// as they stand, also when they are longer, and can still be shortened. A
// number field checks its value when the user leaves it.
class PointFieldEdit : public QLineEdit
{
    Q_OBJECT
public:
    PointFieldEdit(int field, QWidget *parent = nullptr);

    int field() const { return m_field; }
    bool isNumberField() const { return m_number; }
    // The check on leaving: an empty number field becomes "0"; a value out
    // of range shows the warning and keeps the focus here. True when the
    // text may stay.
    bool checkOnLeave();

    // While the user changes the text: the text before the change.
    bool userEditing() const { return m_userEditing; }
    QString textBeforeEdit() const { return m_textBefore; }

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    template <typename F>
    void asUserEdit(F &&change);

    int m_field;
    bool m_number;
    int m_lower = 0;
    int m_upper = 0;
    bool m_checking = false;
    bool m_userEditing = false;
    QString m_textBefore;
};
