#pragma once

#include "ui/PageBase.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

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

// The info page shown at start: a white-to-silver gradient, the group box with
// the three large labels, the lime news edit and the web link.
class TPageSeiteInfo : public PageBase, private SeiteInfoUi
{
    Q_OBJECT
public:
    static constexpr const char *kLinkAddress = "https://www.lvx-messtechnik.de";

    explicit TPageSeiteInfo(QWidget *parent = nullptr);

    QLabel *hyperLink() const { return VrHyperLink1; }
    // Places the link: left 190 on a narrow page, else centred.
    static int hyperLinkLeft(int pageWidth, int linkWidth);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};
