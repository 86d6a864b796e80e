#include "points/Unit_FormAbfrage.h"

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
    for (QPushButton *button : answers()) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(Memo1);
    layout->addLayout(buttons);
}

TFormAbfrage::TFormAbfrage(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormAbfrage"));
    setWindowTitle(QStringLiteral("Achtung"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(true);

    setupUi(this);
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
