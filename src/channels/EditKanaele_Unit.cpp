/*
 * Runs the modeless dialog that edits one channel row of the plan grid. showForRow keeps the grid
 * and row in m_grid and m_row and fills the edits from the row's cells. While the user types, each
 * frequency edit's textChanged reaction checks the 50 kHz raster: a new lower limit derives the
 * other frequencies, and a refused carrier is put back to its derived value. "OK" gathers all
 * fields into ChannelEditRules::Fields and lets applyToRow check and write them into the stored
 * row.
 */
#include "channels/EditKanaele_Unit.h"

#include "channels/core/ChannelEditRules.h"
#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/GermanFormat.h"
#include "common/Prompter.h"
#include "common/TextGrid.h"
#include "ui/SpinEdit.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace R = ChannelEditRules;
using C = TKE::Column;

namespace {

// The carriers and centre that follow the lower limit now in the dialog.
R::Derived fromLowerLimit(const SpinEdit *lower, const SpinEdit *upper)
{
    // An empty upper edit counts as 0 MHz, so fromLowerLimit raises it to lower + 7.
    return R::fromLowerLimit(lower->value(), upper->hasValue() ? upper->value() : 0.0);
}

} // namespace

TFormEditK::TFormEditK(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormEditK"));
    setWindowTitle(QStringLiteral("Kanäle editieren"));
    setModal(false);

    setupUi(this);
    connectUi();
}

void TFormEditK::connectUi()
{
    for (QComboBox *list : {editAD, editTyp, editTypA}) {
        list->installEventFilter(this);
    }
    connect(RxSpeedButton1, &QPushButton::clicked, this, &TFormEditK::RxSpeedButton1Click);
    connect(RxSpeedButton2, &QPushButton::clicked, this, &TFormEditK::RxSpeedButton2Click);
    connect(editAD, &QComboBox::currentTextChanged, this, &TFormEditK::editADChange);
    connect(editTyp, &QComboBox::currentTextChanged, this, &TFormEditK::editTypChange);
    connect(editUFreq, &SpinEdit::textChanged, this, &TFormEditK::editUFreqChange);
    connect(editOFreq, &SpinEdit::textChanged, this, &TFormEditK::editOFreqChange);
    connect(editBild, &SpinEdit::textChanged, this, &TFormEditK::editBildChange);
    connect(editMitte, &SpinEdit::textChanged, this, &TFormEditK::editMitteChange);
    connect(editTon1, &SpinEdit::textChanged, this, &TFormEditK::editTon1Change);
    connect(editTon2, &SpinEdit::textChanged, this, &TFormEditK::editTon2Change);
}

bool TFormEditK::eventFilter(QObject *watched, QEvent *event)
{
    // The list boxes take no typing: a key only confirms, the mouse chooses.
    if ((watched == editAD || watched == editTyp || watched == editTypA)
        && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Tab and Backtab pass through so focus can still leave the list; every other key press is
        // consumed before the combo box can change its selection.
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormEditK::showMessage(const QString &text)
{
    Prompter::instance().showMessage(text);
}

void TFormEditK::showForRow(TextGrid *grid, int row)
{
    // Kept for RxSpeedButton1Click, which writes back into this same row.
    m_grid = grid;
    m_row = row;
    show();
    raise();
    EditName->setText(grid->cell(C::ColChannelName, row));
    const bool digital = grid->cell(C::ColKind, row) == QLatin1String("D");
    // A changed index fires editADChange, which writes a default offset; the row's own offset is
    // restored by the later editDBoff->setText.
    editAD->setCurrentIndex(digital ? 1 : 0);
    editTyp->setVisible(digital);
    editTypA->setVisible(!digital);
    QComboBox *types = digital ? editTyp : editTypA;
    const int t = types->findText(grid->cell(C::ColNorm, row), Qt::MatchExactly);
    // A norm not found in the current list falls back to the list's first entry.
    types->setCurrentIndex(t < 0 ? 0 : t);
    // Order of the page: lower limit first, so that its reaction runs first.
    editUFreq->setText(grid->cell(C::ColLowerLimit, row));
    // The row's stored upper limit, carriers and centre are set after the lower limit, so they
    // overwrite what editUFreqChange has just derived from it.
    editOFreq->setText(grid->cell(C::ColUpperLimit, row));
    editBild->setText(grid->cell(C::ColPictureCarrier, row));
    editMitte->setText(grid->cell(C::ColCentreFreq, row));
    editTon1->setText(grid->cell(C::ColSoundCarrier1, row));
    editTon2->setText(grid->cell(C::ColSoundCarrier2, row));
    editDBoff->setText(grid->cell(C::ColLevelOffset, row));
    editPName->setText(grid->cell(C::ColProgrammeName, row));
}

void TFormEditK::editADChange()
{
    if (editAD->currentText() == QLatin1String("D")) {
        editTyp->show();
        editTypA->hide();
        // A digital kind gets offset 10 while a digital type is selected; analog always gets 0,
        // the same values defaultOffset gives.
        if (editTyp->currentIndex() >= 0) {
            editDBoff->setText(QStringLiteral("10"));
        }
    } else {
        editTyp->hide();
        editTypA->show();
        editDBoff->setText(QStringLiteral("0"));
    }
}

void TFormEditK::editTypChange()
{
    if (editTyp->currentIndex() >= 0) {
        editDBoff->setText(QStringLiteral("10"));
    }
}

bool TFormEditK::rasterOk(SpinEdit *edit, const char *field)
{
    // An empty edit passes; only a value off the raster shows the reaction message and reports
    // false.
    if (!edit->hasValue() || GermanFormat::onRaster(edit->value())) {
        return true;
    }
    showMessage(R::reactionRasterMessage(QString::fromUtf8(field)));
    return false;
}

void TFormEditK::editUFreqChange()
{
    // Nothing is derived from an empty or off-raster lower limit. Example: lower 47,00 with upper
    // empty gives upper 54,00, picture 48,25, sound 53,75 and 54,00, centre 50,50.
    if (!editUFreq->hasValue() || !rasterOk(editUFreq, "Untergrenze")) {
        return;
    }
    const double upper = editOFreq->hasValue() ? editOFreq->value() : 0.0;
    const R::Derived d = fromLowerLimit(editUFreq, editOFreq);
    // The upper limit is written only when it must grow, below lower + 7; a larger upper limit is
    // kept.
    if (d.upper != upper) {
        editOFreq->setValue(d.upper);
    }
    editBild->setValue(d.picture);
    editTon1->setValue(d.sound1);
    editTon2->setValue(d.sound2);
    editMitte->setValue(d.centre);
}

void TFormEditK::editOFreqChange()
{
    rasterOk(editOFreq, "Obergrenze");
}

void TFormEditK::editBildChange()
{
    if (!rasterOk(editBild, "Bildtraeger")) {
        // A refused picture carrier is put back to lower limit + 1,25 MHz.
        editBild->setValue(fromLowerLimit(editUFreq, editOFreq).picture);
    }
}

void TFormEditK::editMitteChange()
{
    if (!rasterOk(editMitte, "Mittenfrequenz")) {
        editMitte->setValue(R::centreFrequency(editUFreq->value(), editOFreq->value()));
    }
}

void TFormEditK::editTon1Change()
{
    if (!rasterOk(editTon1, "Tontraeger 1")) {
        editTon1->setValue(fromLowerLimit(editUFreq, editOFreq).sound1);
    }
}

void TFormEditK::editTon2Change()
{
    if (!rasterOk(editTon2, "Tontraeger2")) {
        editTon2->setValue(fromLowerLimit(editUFreq, editOFreq).sound2);
    }
}

void TFormEditK::RxSpeedButton1Click()
{
    // Row 0 and rows past the grid are never written; the dialog just closes.
    if (!m_grid || m_row <= 0 || m_row >= m_grid->rowCount()) {
        hide();
        return;
    }
    R::Fields f;
    f.name = EditName->text();
    f.kind = editAD->currentText();
    f.digitalType = editTyp->currentText();
    f.analogType = editTypA->currentText();
    // Both type texts go along; applyToRow picks the digital one unless the kind is "A".
    f.digitalTypeSelected = editTyp->currentIndex() >= 0;
    f.lower = editUFreq->text();
    f.upper = editOFreq->text();
    f.picture = editBild->text();
    f.centre = editMitte->text();
    f.sound1 = editTon1->text();
    f.sound2 = editTon2->text();
    f.offset = editDBoff->text();
    f.programme = editPName->text();
    // An empty offset is filled in the edit with the kind's default, the value applyToRow will
    // also write; an empty kind counts as "A".
    if (f.offset.trimmed().isEmpty()) {
        editDBoff->setText(R::defaultOffset(f.kind.isEmpty() ? QStringLiteral("A") : f.kind,
                                            f.digitalTypeSelected));
    }
    const QString failure = R::applyToRow(f, *m_grid, m_row);
    if (!failure.isEmpty()) {
        // On failure the dialog stays open, and fields before the failed check are already written
        // to the row.
        showMessage(failure);
        return;
    }
    hide();
}

void TFormEditK::RxSpeedButton2Click()
{
    hide();
}
