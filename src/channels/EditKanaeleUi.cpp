/*
 * Builds the widgets of the channel edit dialog in two steps that must run in this order.
 * makeControls creates each named control with its range or validator. layOut then places those
 * same member pointers into a label-and-edit grid above an OK/Abbruch button row, so it relies on
 * makeControls having filled every one of them.
 */
#include "channels/EditKanaeleUi.h"

#include "channels/core/ChannelEditRules.h"
#include "ui/NamedWidgets.h"
#include "ui/SpinEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace R = ChannelEditRules;

namespace {

// Names and programme names go into a "*"-separated line of the plan file:
// a "*" or a line break there would break the file apart.
QValidator *fileSafeText(QObject *parent)
{
    // QRegularExpressionValidator matches the whole input, so any text holding a "*", CR or LF is
    // refused while typing; the validator is parented to its edit.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^*\\r\\n]*")), parent);
}

} // namespace

void EditKanaeleUi::setupUi(QWidget *dialog)
{
    makeControls(dialog);
    layOut(dialog);
    // The analog list is shown first because editAD starts at index 0, "A"; TFormEditK swaps the
    // two lists when the kind changes.
    editTyp->hide();
    editTypA->show();
}

void EditKanaeleUi::makeControls(QWidget *dialog)
{
    EditName = named<QLineEdit>("EditName", dialog);
    EditName->setValidator(fileSafeText(EditName));

    auto combo = [dialog](const char *name, const QStringList &items) {
        auto *c = named<QComboBox>(name, dialog);
        c->addItems(items);
        c->setCurrentIndex(0);
        return c;
    };
    editAD = combo("editAD", {QStringLiteral("A"), QStringLiteral("D")});
    editTyp = combo("editTyp", {QStringLiteral("QAM"), QStringLiteral("DVB-T"), QStringLiteral("DAB")});
    editTypA = combo("editTypA", {QStringLiteral("PAL"), QStringLiteral("FM"), QStringLiteral("SECAM (L-Norm)")});

    auto freq = [dialog](const char *name, double min) {
        // Frequency edits run from `min` to kMaxFreq in steps of 0.05 MHz with two decimals, the
        // 50 kHz raster that the rules check.
        return named<SpinEdit>(name, min, R::kMaxFreq, 0.05, 2, dialog);
    };
    editUFreq = freq("editUFreq", R::kMinFreq);
    editOFreq = freq("editOFreq", R::kMinUpper);
    editBild = freq("editBild", R::kMinFreq);
    editMitte = freq("editMitte", R::kMinFreq);
    editTon1 = freq("editTon1", R::kMinFreq);
    editTon2 = freq("editTon2", R::kMinFreq);
    editDBoff = named<SpinEdit>("editDBoff", -50, 50, 1, 0, dialog);
    // The offset edit starts empty instead of showing 0, so an untouched offset reaches "OK" as
    // empty text and gets the kind's default there.
    editDBoff->setText(QString());
    editPName = named<QLineEdit>("editPName", dialog);
    editPName->setValidator(fileSafeText(editPName));
}

void EditKanaeleUi::layOut(QWidget *dialog)
{
    auto *grid = new QGridLayout;
    int row = 0;
    auto addRow = [&](const char *label, QWidget *w, QWidget *w2 = nullptr) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), dialog), row, 0);
        grid->addWidget(w, row, 1);
        if (w2) {
            // The second widget goes into the very same cell, on top of the first; only one of the
            // two is visible at a time.
            grid->addWidget(w2, row, 1);
        }
        ++row;
    };
    addRow("Name:", EditName);
    addRow("Analog / Digital:", editAD);
    addRow("Typ:", editTyp, editTypA);
    addRow("Untergrenze:", editUFreq);
    addRow("Obergrenze:", editOFreq);
    addRow("Bildtraeger:", editBild);
    addRow("Mittenfrequenz:", editMitte);
    addRow("Tontraeger 1:", editTon1);
    addRow("Tontraeger 2:", editTon2);
    addRow("db - Offset:", editDBoff);
    addRow("Programmname:", editPName);

    RxSpeedButton1 = named<QPushButton>("RxSpeedButton1", QStringLiteral("OK"), dialog);
    RxSpeedButton2 = named<QPushButton>("RxSpeedButton2", QStringLiteral("Abbruch"), dialog);
    // Without auto-default, Enter pressed in an edit does not press "OK" or "Abbruch" through
    // QDialog's default-button handling.
    RxSpeedButton1->setAutoDefault(false);
    RxSpeedButton2->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(RxSpeedButton1);
    buttons->addWidget(RxSpeedButton2);

    auto *outer = new QVBoxLayout(dialog);
    outer->addLayout(grid);
    outer->addLayout(buttons);
}
