#pragma once

#include <QWidget>

class CheckListBox;
class QComboBox;
class HistoryPlot;
class QLabel;
class QTableWidget;
class QToolButton;

// The controls of "Verlauf", made and laid out by setupUi: picture and print
// above, the point's channels beside the plot, the table below it.
struct VerlaufUi
{
    void setupUi(QWidget *form);

    QToolButton *verlBtnBild = nullptr;
    QToolButton *verlBtnDrucken = nullptr;
    QToolButton *verlBtnAbbrechen = nullptr;
    QLabel *verlLabelPunkt = nullptr;
    // Which levels the history shows: outlet levels, field strengths or
    // power densities (a history never mixes them).
    QComboBox *verlCbEinheit = nullptr;
    CheckListBox *verlListKanal = nullptr;
    HistoryPlot *verlPlot = nullptr;
    QLabel *verlLabelGrenzwerte = nullptr;
    QTableWidget *verlTabelle = nullptr;
};
