/*
 * Builds the overwrite question: a read-only text box for the question above one row of the four
 * answer buttons, taken in result order from answers().
 */
#include "points/FormAbfrageUi.h"

#include "ui/NamedWidgets.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

void FormAbfrageUi::setupUi(QWidget *dialog)
{
    Memo1 = named<QPlainTextEdit>("Memo1", dialog);
    Memo1->setReadOnly(true);
    Memo1->setMinimumSize(420, 70);
    btnUeberschreiben = named<QPushButton>("btnUeberschreiben", QStringLiteral("Überschreiben"), dialog);
    btnAlleUeberschreiben = named<QPushButton>("btnAlleUeberschreiben", QStringLiteral("Alle Überschreiben"), dialog);
    btnNichtUeberschreiben =
        named<QPushButton>("btnNichtUeberschreiben", QStringLiteral("Nicht Überschreiben"), dialog);
    btnAbbruch = named<QPushButton>("btnAbbruch", QStringLiteral("Abbruch"), dialog);

    auto *buttons = new QHBoxLayout;
    // With auto-default off, a focused answer does not become the default button that Enter would
    // press.
    for (QPushButton *button : answers()) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(Memo1);
    layout->addLayout(buttons);
}
