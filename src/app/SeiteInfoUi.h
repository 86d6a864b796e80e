#pragma once

#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

// The controls of the info page, made and laid out by setupUi: the group box
// with the three large labels and the news edit, centred; the web link is
// placed by the page itself, at its foot.
struct SeiteInfoUi
{
    // Builds the controls into `page` (in `body`); VrHyperLink1 shows `link`.
    void setupUi(QWidget *page, QVBoxLayout *body, const QString &link);

    QGroupBox *gbSeiteInfo = nullptr;
    QLabel *LabelInfo1 = nullptr;
    QLabel *LabelInfo2 = nullptr;
    QLabel *LabelInfo3 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *VrHyperLink1 = nullptr;
};
