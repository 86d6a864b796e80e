#include "points/PointFieldEdit.h"

#include "common/Prompter.h"
#include "common/Win1252.h"
#include "points/core/Unit_Messpunktverwaltung.h"

#include <QFocusEvent>
#include <QValidator>

namespace {

// Refuses a change by the user that makes the text longer than the limit or
// brings in a character the field must not hold. It judges against the text
// before the change, so that a longer text set by the program can still be
// shortened; what the program sets is always taken.
class FieldValidator : public QValidator
{
public:
    FieldValidator(int maxLength, bool number, PointFieldEdit *edit)
        : QValidator(edit), m_maxLength(maxLength), m_number(number), m_edit(edit)
    {
    }

    State validate(QString &input, int &) const override
    {
        if (!m_edit->userEditing()) {
            return Acceptable;
        }
        const QString before = m_edit->textBeforeEdit();
        if (input.size() > m_maxLength && input.size() > before.size()) {
            return Invalid;
        }
        return refusedCount(input) > refusedCount(before) ? Invalid : Acceptable;
    }

private:
    int refusedCount(const QString &text) const
    {
        int n = 0;
        for (QChar c : text) {
            if (m_number) {
                n += !(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('+')
                     && c != QLatin1Char('-');
            } else {
                n += c == QLatin1Char('*') || c == QLatin1Char('\r') || c == QLatin1Char('\n')
                     || !Win1252::canEncode(QString(c));
            }
        }
        return n;
    }

    int m_maxLength;
    bool m_number;
    PointFieldEdit *m_edit;
};

} // namespace

PointFieldEdit::PointFieldEdit(int field, QWidget *parent)
    : QLineEdit(parent), m_field(field)
{
    m_number = TMV::IsNumberField(field, &m_lower, &m_upper);
    setValidator(new FieldValidator(TMV::FieldMaxLength(field), m_number, this));
}

template <typename F>
void PointFieldEdit::asUserEdit(F &&change)
{
    const bool outer = !m_userEditing;
    if (outer) {
        m_textBefore = text();
        m_userEditing = true;
    }
    change();
    if (outer) {
        m_userEditing = false;
    }
}

void PointFieldEdit::keyPressEvent(QKeyEvent *event)
{
    asUserEdit([&] { QLineEdit::keyPressEvent(event); });
}

void PointFieldEdit::inputMethodEvent(QInputMethodEvent *event)
{
    asUserEdit([&] { QLineEdit::inputMethodEvent(event); });
}

void PointFieldEdit::dropEvent(QDropEvent *event)
{
    asUserEdit([&] { QLineEdit::dropEvent(event); });
}

void PointFieldEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle button pastes the selection.
    asUserEdit([&] { QLineEdit::mouseReleaseEvent(event); });
}

void PointFieldEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // Paste, undo and redo of the pop-up menu run inside it.
    asUserEdit([&] { QLineEdit::contextMenuEvent(event); });
}

bool PointFieldEdit::checkOnLeave()
{
    if (!m_number || m_checking) {
        return true;
    }
    QString t = text();
    QString warning;
    if (TMV::CheckNumberField(t, m_lower, m_upper, &warning)) {
        if (t != text()) {
            setText(t);
        }
        return true;
    }
    m_checking = true;
    Prompter::instance().warning(warning);
    setFocus(Qt::OtherFocusReason);
    m_checking = false;
    return false;
}

void PointFieldEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Only a move the user makes inside the window counts as leaving; the
    // window losing focus (a message box, another program) does not.
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        checkOnLeave();
        break;
    default:
        break;
    }
}
