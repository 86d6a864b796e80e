#pragma once

#include "channels/EditKanaeleUi.h"

#include <QDialog>

class SpinEdit;
class TextGrid;

// "Kanäle editieren": edits one row of the channel plan page's grid. Modeless;
// created once at start and shown again for every row.
class TFormEditK : public QDialog, public EditKanaeleUi
{
    Q_OBJECT
public:
    explicit TFormEditK(QWidget *parent = nullptr);

    // Shows the dialog filled from `row` of `grid` (in the page's order).
    void showForRow(TextGrid *grid, int row);

    void RxSpeedButton1Click(); // "OK"
    void RxSpeedButton2Click(); // "Abbruch"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectUi();
    void editADChange();
    void editTypChange();
    void editUFreqChange();
    void editOFreqChange();
    void editBildChange();
    void editMitteChange();
    void editTon1Change();
    void editTon2Change();
    bool rasterOk(SpinEdit *edit, const char *field);
    void showMessage(const QString &text);

    TextGrid *m_grid = nullptr;
    int m_row = -1;
};
