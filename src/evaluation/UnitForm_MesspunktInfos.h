#pragma once

#include "evaluation/MPinfoUi.h"

#include <QDialog>
#include <QVector>

class QLineEdit;
class TMeasHeader;

// "Messpunkt - Informationen": the measurement point data of one file in
// read-only edits. One instance lives for the whole run; the comparison
// window fills it from a header and shows it non-modally. "OK" hides it; it
// keeps its contents until it is filled again.
class TTFormMPinfo : public QDialog, private MPinfoUi
{
    Q_OBJECT
public:
    explicit TTFormMPinfo(QWidget *parent = nullptr);
    ~TTFormMPinfo() override;

    // The instance made at start (null before and after).
    static TTFormMPinfo *instance();

    // Fills the edits from `header` (texts as stored) and the hidden edit
    // with `position`, the file's place in the comparison window's list.
    void FillFromHeader(const TMeasHeader &header, int position);

    // fmgEdit0 .. fmgEdit10.
    QLineEdit *edit(int index) const { return fmgEdit.value(index); }
};
