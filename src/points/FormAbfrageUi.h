#pragma once

#include <QDialog>

#include <array>

class QPlainTextEdit;
class QPushButton;

// The controls of "Achtung", made and laid out by setupUi: the question above
// the row of its four answers.
struct FormAbfrageUi
{
    void setupUi(QWidget *dialog);

    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *btnUeberschreiben = nullptr;
    QPushButton *btnAlleUeberschreiben = nullptr;
    QPushButton *btnNichtUeberschreiben = nullptr;
    QPushButton *btnAbbruch = nullptr;

    // The four answers in the order of their results 1 to 4.
    std::array<QPushButton *, 4> answers() const
    {
        return {btnUeberschreiben, btnAlleUeberschreiben, btnNichtUeberschreiben, btnAbbruch};
    }
};
