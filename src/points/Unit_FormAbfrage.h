#pragma once

#include "points/FormAbfrageUi.h"

#include <QDialog>

#include <array>

// "Achtung": the query whether an existing entry is to be overwritten. Its
// four buttons give 1 "Überschreiben", 2 "Alle Überschreiben", 3 "Nicht
// Überschreiben", 4 "Abbruch"; the close box means "Abbruch".
class TFormAbfrage : public QDialog, public FormAbfrageUi
{
    Q_OBJECT
public:
    explicit TFormAbfrage(QWidget *parent = nullptr);

    // Shows `text` in Memo1 and the query modally; returns the answer.
    int ask(const QString &text);
};
