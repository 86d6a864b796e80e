/*
 * Builds parts and provides helpers shared by the evaluation windows. These include the start
 * page, read-only readouts, a group of switch buttons with coloured captions, syncing of the unit
 * radio group and switching between the start and selection pages. programFiles builds the file
 * set a session is made with, including a channel plan lookup that asks through the given dialog
 * and the active limits read from the settings.
 */
#include "evaluation/EvalFormParts.h"

#include "channels/ChannelPlanDialogs.h"
#include "common/AppPaths.h"
#include "common/FileDialog.h"
#include "common/Prompter.h"
#include "channels/core/Unit_Kanaleinteilung.h"
#include "evaluation/EvalSelectionPage.h"
#include "ui/NamedWidgets.h"
#include "ui/RadioGroup.h"
#include "ui/SpeedButton.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace EvalFormParts {

QWidget *startPage(QWidget *parent)
{
    auto *page = named<QWidget>("SeiteStart", parent);
    auto *layout = new QVBoxLayout(page);
    auto *text = new QLabel(QStringLiteral("Bitte eine Messwert - Datei zum Auswerten öffen !"), page);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addStretch(1);
    return page;
}

QLineEdit *readoutEdit(const char *name, QWidget *parent)
{
    // A readout starts out showing the geometry's no-value text until a value is set.
    auto *edit = named<QLineEdit>(name, SpectrumGeometry::NoValueText(), parent);
    edit->setReadOnly(true);
    return edit;
}

QGroupBox *switchGroup(QWidget *parent, std::initializer_list<QToolButton *> buttons)
{
    auto *group = new QGroupBox(QStringLiteral("Zusatzfunktionen"), parent);
    auto *column = new QVBoxLayout(group);
    for (QToolButton *b : buttons) {
        // Reparents each button into the group, so the group's column lays them out one under
        // another at full width.
        b->setParent(group);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        column->addWidget(b);
    }
    return group;
}

void showSwitch(QToolButton *button, const SwitchLook &look)
{
    // Green is the default; Red and Teal replace it.
    QColor colour(0, 128, 0);
    switch (look.colour) {
    case CaptionColour::Green:
        break;
    case CaptionColour::Red:
        colour = QColor(255, 0, 0);
        break;
    case CaptionColour::Teal:
        colour = QColor(0, 128, 128);
        break;
    }
    button->setText(look.caption);
    SpeedButton::setCaptionColour(button, colour);
}

void showUnits(RadioGroup *group, const QStringList &items, int index)
{
    // A changed list is replaced together with its index. When only the index differs, it is moved
    // with signals blocked so that showing the session's value does not send changed back as a
    // user choice.
    if (group->items() != items) {
        group->setItems(items, index);
    } else if (group->itemIndex() != index) {
        const QSignalBlocker block(group);
        group->setItemIndex(index);
    }
}

void showPage(QStackedWidget *pages, TEvalPage page, EvalSelectionPage *selection, QLabel *fileNameLabel,
              const QString &fileName)
{
    // Index 0 is the start page, because DatenUi adds it to the stack before the selection page.
    if (page == TEvalPage::Start) {
        pages->setCurrentIndex(0);
        return;
    }
    pages->setCurrentWidget(selection);
    fileNameLabel->setText(fileName);
    fileNameLabel->setToolTip(fileName);
    selection->showLoad();
}

TGA::PlanLookup askingPlanLookup(FileDialog &planDialog, IniSettings &settings)
{
    // The lambda holds references, so planDialog and settings must outlive every lookup made
    // through it.
    return [&planDialog, &settings](const QString &planName, TextGrid &plan, QString &label) {
        return ChannelPlanDialogs::FindChannelPlan(planName, planDialog, false, label, settings, plan,
                                                   TGA::StandardPlanFolder(), AppPaths::programFolder());
    };
}

EvalFiles programFiles(FileDialog &planDialog, IniSettings &settings)
{
    // Starts from the standard files with the asking lookup, then replaces the limits with the
    // active ones from the settings.
    EvalFiles files = EvalFiles::standard(askingPlanLookup(planDialog, settings));
    files.limits = EvalFiles::activeLimits(settings);
    return files;
}

} // namespace EvalFormParts
