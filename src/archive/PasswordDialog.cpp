/*
 * Builds a modal question for the archive server's password and returns the typed text only when
 * it is accepted. The constructor lays out the server's description, the failure's text when it
 * has any, a masked edit and OK/Cancel buttons with German labels. ask() runs the dialog with
 * exec() and reads the edit before the stack-held dialog is destroyed.
 */
#include "archive/PasswordDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PasswordDialog::PasswordDialog(QWidget *parent, const ArchiveLocation &where, const Failure &why)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PasswordDialog"));
    setWindowTitle(QStringLiteral("Passwort für das Messarchiv"));
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(QStringLiteral("Der Server des Messarchivs %1 verlangt ein Passwort.").arg(where.describe()), this);
    text->setWordWrap(true);
    layout->addWidget(text);
    // An empty failure text adds no line at all, so no blank gap appears.
    if (!why.text.isEmpty()) {
        auto *detail = new QLabel(why.text, this);
        detail->setWordWrap(true);
        layout->addWidget(detail);
    }
    auto *form = new QFormLayout;
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("archivPasswort"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Passwort:"), m_password);
    layout->addLayout(form);
    auto *hint = new QLabel(QStringLiteral("Das Passwort wird nicht gespeichert. Ohne Nachfrage verbindet das Programm, "
                                           "wenn es in der Datei ~/.pgpass steht."),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    // Accept and reject are wired straight to the dialog, so exec() returns Accepted only through
    // the OK button.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Verbinden"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString PasswordDialog::password() const
{
    return m_password->text();
}

std::optional<QString> PasswordDialog::ask(QWidget *parent, const ArchiveLocation &where, const Failure &why)
{
    PasswordDialog dialog(parent, where, why);
    // Cancel or closing the window gives nothing. Accepting with an empty field still returns an
    // empty string, not nothing.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.password();
}
