/*
 * A modal, always-on-top query whose buttons end it with 1, 2, 3 and on, in the order answers()
 * gives them; ask shows the text and folds any other result into 4.
 */
#include "points/Unit_FormAbfrage.h"

#include "ui/NamedWidgets.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormAbfrage::TFormAbfrage(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormAbfrage"));
    setWindowTitle(QStringLiteral("Achtung"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(true);

    setupUi(this);
    // Results start at 1 so that 0 stays free for closing without a button.
    int result = 1;
    for (QPushButton *button : answers()) {
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        ++result;
    }
}

int TFormAbfrage::ask(const QString &text)
{
    Memo1->setPlainText(text);
    const int result = exec();
    // The close box and Escape end the dialog with 0: that is "Abbruch".
    return result >= 1 && result <= 4 ? result : 4;
}
