#include "points/Unit_FormAbfrage.h"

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

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMinimumSize(420, 70);

    auto *buttons = new QHBoxLayout;
    const struct
    {
        const char *name;
        const char *caption;
        int result;
    } answers[] = {
        {"btnUeberschreiben", "Überschreiben", 1},
        {"btnAlleUeberschreiben", "Alle Überschreiben", 2},
        {"btnNichtUeberschreiben", "Nicht Überschreiben", 3},
        {"btnAbbruch", "Abbruch", 4},
    };
    for (const auto &a : answers) {
        auto *button = new QPushButton(QString::fromUtf8(a.caption), this);
        button->setObjectName(QLatin1String(a.name));
        button->setAutoDefault(false);
        const int result = a.result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        buttons->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addLayout(buttons);
}

int TFormAbfrage::ask(const QString &text)
{
    Memo1->setPlainText(text);
    const int result = exec();
    // The close box and Escape end the dialog with 0: that is "Abbruch".
    return result >= 1 && result <= 4 ? result : 4;
}
