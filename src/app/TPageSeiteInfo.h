#pragma once

#include "app/SeiteInfoUi.h"
#include "ui/PageBase.h"

class QLabel;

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
