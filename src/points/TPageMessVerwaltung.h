#pragma once

#include "points/MessVerwaltungUi.h"
#include "ui/PageBase.h"

#include <QColor>
#include <QStringList>
#include <QVector>

class MainWindowServices;
class QLabel;
class StringGrid;
class TextGrid;
class TFormAbfrage;
class TFormExpMP;
class TFormImpMP;
class TFormRFPMP;

// "Messpunkt - Verwaltung": the measurement point list smvSortGrid with new,
// open and save, the ten edits of one point, the one-point buffer, adding,
// taking over, deleting and stepping through the entries.
class TPageMessVerwaltung : public PageBase, private MessVerwaltungUi
{
    Q_OBJECT
public:
    explicit TPageMessVerwaltung(MainWindowServices &frame, QWidget *parent = nullptr);

    // Start of the program: the empty list with its header.
    void frameCreated() override;

    TextGrid *list() const { return m_list; }
    TFormImpMP *importDialog() const { return m_importDialog; }
    TFormExpMP *exportDialog() const { return m_exportDialog; }
    TFormRFPMP *rfpDialog() const { return m_rfpDialog; }
    TFormAbfrage *query() const { return m_query; }
    StringGrid *grid() const { return smvSortGrid; }
    QLabel *fileNameLabel() const { return smvLabelName; }

    // The texts of msvEdit0..9 and of the buffer msvCopyEdit0..9.
    QStringList editTexts() const;
    void setEditTexts(const QStringList &texts);
    QStringList bufferTexts() const;

    void smvBtnNewListClick();    // "Anlegen"
    void smvBtnOpenListClick();   // "Öffnen"
    void smvBtnSaveListClick();   // "Speichern"
    void msvBtnAddEntryClick();   // "Eintrag hinzufügen"
    void msvBtnTakeOverClick();   // "Eintrag übernehmen"
    void msvBtnDeleteClick();     // "Eintrag löschen"
    void msvBtnInAblClick();      // "Daten in Zwischenablage"
    void msvBtnAusAblageClick();  // "Daten aus Zwischenablage"
    void msvBtnNextClick();       // "NEXT"
    void msvBtnBackClick();       // "BACK"
    void RxSpeedButton28Click();  // "Messpunkte aus beliebigen Excel File laden"
    void RxSpeedButton29Click();  // "Messpunkte in ein Excel - File exportieren"
    void RxSpeedButton5Click();   // "Messpunkte aus RFP- Excel File laden"
    void smvSortGridSelectCell(int col, int row);
    void smvSortGridClick();
    // A click on a header cell: sort by that column (ascending with the left
    // button, descending with the right) and number the entries anew.
    void smvSortGridSortColumn(int col, bool descending);

    // The background of an edit whose text the card holds only in part.
    static const QColor kCutColour;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectUi();
    void showCurrentInView();
    void showCutTexts();

    MainWindowServices &m_services;
    TextGrid *m_list;
    TFormAbfrage *m_query = nullptr;
    TFormImpMP *m_importDialog = nullptr;
    TFormExpMP *m_exportDialog = nullptr;
    TFormRFPMP *m_rfpDialog = nullptr;
};
