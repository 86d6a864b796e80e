/*
 * Builds the "Grenzwerte:" row: a label, the profile combo and a stretching label for the overall
 * result, all added to the caller's layout. showProfiles refills the combo from the session's
 * profile names and selects the session's current index.
 */
#include "limits/ProfileChoice.h"

#include "limits/core/LimitCheckSession.h"
#include "ui/NamedWidgets.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

ProfileChoice ProfileChoice::add(QWidget *form, QBoxLayout *layout)
{
    ProfileChoice c;
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Grenzwerte:"), form));
    c.cbGrenzwerte = named<QComboBox>("cbGrenzwerte", form);
    c.cbGrenzwerte->setMinimumContentsLength(30);
    c.cbGrenzwerte->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    row->addWidget(c.cbGrenzwerte);
    c.lblGesamt = named<QLabel>("lblGesamt", form);
    row->addWidget(c.lblGesamt, 1);
    layout->addLayout(row);
    return c;
}

void ProfileChoice::showProfiles(const LimitCheckSession &session) const
{
    // The blocker spans clear, addItems and setCurrentIndex, so none of the index changes they
    // cause reaches a connected slot.
    const QSignalBlocker block(cbGrenzwerte);
    cbGrenzwerte->clear();
    cbGrenzwerte->addItems(session.profileNames());
    cbGrenzwerte->setCurrentIndex(session.profileIndex());
}
