#pragma once

#include "ui/HeaderInfoEdits.h"

#include <QVector>

class AlignGrid;
class CheckListBox;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QVBoxLayout;
class QWidget;
class StringGrid;
class TStringAlignGrid;
class TextGrid;

// The controls of the page "Messprotokoll erstellen", made and laid out by
// setupUi: on the left the design, the measurement files, the header of the
// file clicked last, the previews and the run and output buttons; the
// protocol grid empAliGrid beside them.
struct ErstellMessprotokollUi
{
    // Builds the controls into `page` (below its title, in `body`);
    // empAliGrid shows `protocol`, the hidden empKanalGrid shows `plan`.
    void setupUi(QWidget *page, QVBoxLayout *body, TStringAlignGrid *protocol, TextGrid *plan);

    // What empEdit1..empEdit10 show: their label and the header field.
    static constexpr const auto &kInfoEdits = HeaderInfoEdits::kFields;

    AlignGrid *empAliGrid = nullptr;
    StringGrid *empKanalGrid = nullptr;
    QLabel *empName_KE = nullptr;
    QLabel *empTestLabel = nullptr;
    QPushButton *empOpenDesign = nullptr;
    QLabel *empDateiName = nullptr;
    QPushButton *empOpenFiles = nullptr;
    QCheckBox *empAllMP = nullptr;
    CheckListBox *empListMP = nullptr;
    QListWidget *empDirList = nullptr;
    QMenu *empPopUp = nullptr;
    QAction *empTickMarked = nullptr;
    QAction *empUntickMarked = nullptr;
    // empEdit0 (hidden) .. empEdit10.
    QVector<QLineEdit *> empEdit;
    QPushButton *empTablePreview = nullptr;
    QPushButton *empGraphPreview = nullptr;
    QPushButton *sgaStartGrapik = nullptr;
    QPushButton *Speichern1 = nullptr;
    QPushButton *Drucken1 = nullptr;
    QPushButton *SpeichernPDF1 = nullptr;

private:
    void buildFileGroups(QWidget *page, QVBoxLayout *side);
    void buildInfo(QWidget *page, QVBoxLayout *side);
    void buildButtons(QWidget *page, QVBoxLayout *side);
};
