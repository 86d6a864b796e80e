#pragma once

#include "archive/core/ArchiveLocation.h"
#include "common/Outcome.h"

#include <QDialog>

#include <optional>

class QLineEdit;

// "Passwort für das Messarchiv": the password of the archive's server, asked
// when connecting. It is held in memory only.
class PasswordDialog : public QDialog
{
    Q_OBJECT
public:
    PasswordDialog(QWidget *parent, const ArchiveLocation &where, const Failure &why);
    QString password() const;

    // Nothing when cancelled.
    static std::optional<QString> ask(QWidget *parent, const ArchiveLocation &where, const Failure &why);

private:
    QLineEdit *m_password;
};
