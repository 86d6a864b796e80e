#pragma once

#include <QVector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;
class StringGrid;
class TextGrid;

// The controls of the page "Messpunkt - Verwaltung", made and laid out by
// setupUi: the narrow point list on the left; on the right the file buttons
// with the list's name, the ten edits of one point, the entry, buffer and
// stepping buttons and the three workbook buttons.
struct MessVerwaltungUi
{
    // Builds the controls into `page` (below its title, in `body`);
    // smvSortGrid shows `list`.
    void setupUi(QWidget *page, QVBoxLayout *body, TextGrid *list);

    StringGrid *smvSortGrid = nullptr;
    QGroupBox *msvGroupFields = nullptr;
    // msvEdit0..9, each with its invisible buffer edit msvCopyEdit0..9 inside.
    QVector<QLineEdit *> msvEdit;
    QVector<QLineEdit *> msvCopyEdit;
    QVector<QLabel *> msvLabel;
    QLabel *msvLabelBearbeiter = nullptr;
    // Below the edits: which texts the card will hold only in part.
    QLabel *msvCutHint = nullptr;
    QPushButton *smvBtnNewList = nullptr;
    QPushButton *smvBtnOpenList = nullptr;
    QPushButton *smvBtnSaveList = nullptr;
    QLabel *smvLabelName = nullptr;
    QPushButton *msvBtnAddEntry = nullptr;
    QPushButton *msvBtnTakeOver = nullptr;
    QPushButton *msvBtnDelete = nullptr;
    QPushButton *msvBtnInAbl = nullptr;
    QPushButton *msvBtnAusAblage = nullptr;
    QPushButton *msvBtnBack = nullptr;
    QPushButton *msvBtnNext = nullptr;
    QPushButton *RxSpeedButton28 = nullptr;
    QPushButton *RxSpeedButton29 = nullptr;
    QPushButton *RxSpeedButton5 = nullptr;

private:
    void buildList(QWidget *page, TextGrid *list);
    void buildFields(QWidget *page);
    void buildButtons(QWidget *page);
    void layOut(QVBoxLayout *body);
};
