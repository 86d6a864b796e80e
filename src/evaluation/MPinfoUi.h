#pragma once

#include <QDialog>
#include <QVector>

class QLineEdit;
class QPushButton;

// The controls of "Messpunkt - Informationen", made and laid out by setupUi:
// the point's fields one a row, "OK" below.
struct MPinfoUi
{
    void setupUi(QWidget *dialog);

    // fmgEdit0 (hidden: the file's place in the list) .. fmgEdit10.
    QVector<QLineEdit *> fmgEdit;
    QPushButton *fmgBtnOK = nullptr;
};
