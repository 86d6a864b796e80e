#pragma once

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;
class SpinEdit;

// The controls of "Kanäle editieren", made and laid out by setupUi: one row
// per field of a channel (label and edit; the two type lists share a row,
// one of them hidden), then "OK" and "Abbruch".
struct EditKanaeleUi
{
    void setupUi(QWidget *dialog);

    QLineEdit *EditName = nullptr;
    QComboBox *editAD = nullptr;
    QComboBox *editTyp = nullptr;
    QComboBox *editTypA = nullptr;
    SpinEdit *editUFreq = nullptr;
    SpinEdit *editOFreq = nullptr;
    SpinEdit *editBild = nullptr;
    SpinEdit *editMitte = nullptr;
    SpinEdit *editTon1 = nullptr;
    SpinEdit *editTon2 = nullptr;
    SpinEdit *editDBoff = nullptr;
    QLineEdit *editPName = nullptr;
    QPushButton *RxSpeedButton1 = nullptr; // "OK"
    QPushButton *RxSpeedButton2 = nullptr; // "Abbruch"

private:
    void makeControls(QWidget *dialog);
    void layOut(QWidget *dialog);
};
