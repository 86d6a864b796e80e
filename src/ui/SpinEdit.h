#pragma once

#include <QAbstractSpinBox>

// A spin edit over the text it shows: decimal comma, a fixed number of
// decimals, arrow steps, limits. The text may be empty (no value). A value set
// by the program and a value left by the user are kept within the limits; a
// value still being typed is not. `textChanged` fires on every change, also
// while typing and when the program sets the text.
class SpinEdit : public QAbstractSpinBox
{
    Q_OBJECT
public:
    SpinEdit(double minimum, double maximum, double step, int decimals, QWidget *parent = nullptr);

    double minimum() const { return m_min; }
    double maximum() const { return m_max; }
    int decimals() const { return m_decimals; }
    // The line edit the user types into.
    using QAbstractSpinBox::lineEdit;

    QString text() const;
    // Sets the text as it stands when it is empty or no number; otherwise the
    // value, kept within the limits, with the edit's decimals.
    void setText(const QString &text);
    // False when the text is empty or no number.
    bool hasValue() const;
    double value() const;
    void setValue(double value);
    // New limits and arrow step; the text is left as it stands.
    void setLimits(double minimum, double maximum, double step);
    double step() const { return m_step; }

    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

signals:
    void textChanged(const QString &text);
    // Enter or Return, after the value has been kept within the limits as on
    // leaving the edit.
    void returnPressed();

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString format(double value) const;
    void keepWithinLimits();

    double m_min;
    double m_max;
    double m_step;
    int m_decimals;
};
