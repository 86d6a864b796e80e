/*
 * Holds the number only as the line edit's text. value() parses that text with GermanFormat on
 * every call, and setValue clamps to the limits and writes the value back formatted with the
 * edit's decimals. validate refuses any character that is not a digit, comma, point or sign, and
 * lets an unparsable text stand so the user can go on typing. focusOutEvent and Enter clamp again
 * through keepWithinLimits.
 */
#include "ui/SpinEdit.h"

#include "common/GermanFormat.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

SpinEdit::SpinEdit(double minimum, double maximum, double step, int decimals, QWidget *parent)
    : QAbstractSpinBox(parent), m_min(minimum), m_max(maximum), m_step(step), m_decimals(decimals)
{
    setKeyboardTracking(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    // Forwarding the line edit's own signal makes program-set texts emit textChanged too, not just
    // typing.
    connect(lineEdit(), &QLineEdit::textChanged, this, &SpinEdit::textChanged);
    setValue(minimum);
}

QString SpinEdit::format(double value) const
{
    return GermanFormat::fixed(value, m_decimals);
}

QString SpinEdit::text() const
{
    return lineEdit()->text();
}

void SpinEdit::setText(const QString &text)
{
    double v = 0;
    if (GermanFormat::toDouble(text, &v)) {
        setValue(v);
    } else {
        lineEdit()->setText(text);
    }
}

bool SpinEdit::hasValue() const
{
    return GermanFormat::toDouble(text(), nullptr);
}

double SpinEdit::value() const
{
    double v = 0;
    GermanFormat::toDouble(text(), &v);
    return v;
}

void SpinEdit::setValue(double value)
{
    lineEdit()->setText(format(std::clamp(value, m_min, m_max)));
}

void SpinEdit::setLimits(double minimum, double maximum, double step)
{
    m_min = minimum;
    m_max = maximum;
    m_step = step;
}

void SpinEdit::stepBy(int steps)
{
    // With an empty or non-number text, stepping starts from the minimum: minimum 0, step 0.5, one
    // step up gives 0.5. setValue then clamps the result.
    setValue((hasValue() ? value() : m_min) + steps * m_step);
    lineEdit()->selectAll();
}

QValidator::State SpinEdit::validate(QString &input, int &) const
{
    for (QChar c : input) {
        if (!(c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('.') || c == QLatin1Char('-')
              || c == QLatin1Char('+'))) {
            return QValidator::Invalid;
        }
    }
    if (input.isEmpty()) {
        return QValidator::Acceptable;
    }
    // Allowed characters that do not yet parse count as Intermediate, not Invalid, so a half-typed
    // number is kept.
    return GermanFormat::toDouble(input, nullptr) ? QValidator::Acceptable : QValidator::Intermediate;
}

void SpinEdit::fixup(QString &) const
{
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const
{
    // Both arrows stay enabled even at a limit; setValue's clamp holds the result in range.
    return StepUpEnabled | StepDownEnabled;
}

// Leaving the edit (or Enter) keeps its value within the limits and shows it
// with the edit's decimals; an empty edit stays empty.
void SpinEdit::keepWithinLimits()
{
    if (hasValue()) {
        const QString shown = format(std::clamp(value(), m_min, m_max));
        // Writing only a differing text avoids an extra textChanged when the text is already shown
        // formatted.
        if (shown != text()) {
            lineEdit()->setText(shown);
        }
    }
}

void SpinEdit::focusOutEvent(QFocusEvent *event)
{
    keepWithinLimits();
    QAbstractSpinBox::focusOutEvent(event);
}

void SpinEdit::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter) {
        keepWithinLimits();
    }
    // The clamp runs before the base class sees Enter, and returnPressed comes after, so listeners
    // read the kept value.
    QAbstractSpinBox::keyPressEvent(event);
    if (enter) {
        emit returnPressed();
    }
}
