#include "points/PointFieldEdit.h"

#include "common/Prompter.h"
#include "common/Win1252.h"
#include "points/core/Unit_Messpunktverwaltung.h"

#include <QFocusEvent>
#include <QValidator>

namespace {

// Refuses a change that makes the text longer than the limit or brings in a
// character the field must not hold. It judges against the text before the
// change, so that a longer text set by the program can still be shortened.
class FieldValidator : public QValidator
{
public:
    FieldValidator(int maxLength, bool number, QLineEdit *edit)
        : QValidator(edit), m_maxLength(maxLength), m_number(number)
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &t) { m_previous = t; });
    }

    State validate(QString &input, int &) const override
    {
        if (input.size() > m_maxLength && input.size() > m_previous.size()) {
            return Invalid;
        }
        return refusedCount(input) > refusedCount(m_previous) ? Invalid : Acceptable;
    }

private:
    int refusedCount(const QString &text) const
    {
        int n = 0;
        for (QChar c : text) {
            if (m_number) {
                n += !(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('+') && c != QLatin1Char('-');
            } else {
                n += c == QLatin1Char('*') || c == QLatin1Char('\r') || c == QLatin1Char('\n')
                     || !Win1252::canEncode(QString(c));
            }
        }
        return n;
    }

    int m_maxLength;
    bool m_number;
    QString m_previous;
};

} // namespace

PointFieldEdit::PointFieldEdit(int field, QWidget *parent)
    : QLineEdit(parent), m_field(field)
{
    m_number = TMV::IsNumberField(field, &m_lower, &m_upper);
    setValidator(new FieldValidator(TMV::FieldMaxLength(field), m_number, this));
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
