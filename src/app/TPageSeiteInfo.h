#pragma once

#include "ui/PageBase.h"

class QGroupBox;
class QLabel;
class QLineEdit;

// The info page shown at start: a white-to-silver gradient, the group box with
// the three large labels, the lime news edit and the web link.
class TPageSeiteInfo : public PageBase
{
    Q_OBJECT
public:
    static constexpr const char *kLinkAddress = "https://www.lvx-messtechnik.de";

    explicit TPageSeiteInfo(QWidget *parent = nullptr);

    QLabel *hyperLink() const { return m_link; }
    // Places the link: left 190 on a narrow page, else centred.
    static int hyperLinkLeft(int pageWidth, int linkWidth);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QGroupBox *m_group;
    QLineEdit *m_edit;
    QLabel *m_link;
};
