#pragma once

class LimitCheckSession;
class QBoxLayout;
class QComboBox;
class QLabel;
class QWidget;

// The row "Grenzwerte:" of the windows that judge measurement files: the
// profile choice `cbGrenzwerte` and beside it `lblGesamt`, the result of all
// points.
struct ProfileChoice
{
    QComboBox *cbGrenzwerte = nullptr;
    QLabel *lblGesamt = nullptr;

    // The row made in `form` and added to `layout`.
    static ProfileChoice add(QWidget *form, QBoxLayout *layout);
    // The session's profiles and its choice shown, without a change signalled.
    void showProfiles(const LimitCheckSession &session) const;
};
