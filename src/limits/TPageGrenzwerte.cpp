/*
 * Page for editing limit profiles in a TextGrid whose first row holds the column titles. Opening
 * and saving go through LimitProfile, which reads a file or builds a profile from the grid's rows
 * and reports the cell it refuses. m_path is the file the table belongs to: it changes only after
 * a successful load or save, and "Speichern" falls back to "Speichern unter" while it is empty.
 * Making a profile active stores its saved path in the settings, and showLabels re-reads that
 * setting each time, so both labels stay current after any of these actions.
 */
#include "limits/TPageGrenzwerte.h"

#include "common/AppPaths.h"
#include "common/FileDialog.h"
#include "common/Prompter.h"
#include "common/TextGrid.h"
#include "limits/core/LimitProfile.h"
#include "ui/MainWindowServices.h"
#include "ui/MainWindowRegistry.h"
#include "ui/NamedWidgets.h"
#include "ui/StringGrid.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Registered at static initialisation under the page's object name, which the frame uses to create
// it.
[[maybe_unused]] const bool registered = MainWindowRegistry::addPage(
    QStringLiteral("tbGrenzwerte"), [](MainWindowServices &frame) { return new TPageGrenzwerte(frame); });

} // namespace

TPageGrenzwerte::TPageGrenzwerte(MainWindowServices &frame, QWidget *parent)
    : PageBase(QStringLiteral("tbGrenzwerte"), QStringLiteral("Grenzwerte"), parent), m_frame(frame),
      m_grid(new TextGrid(LimitProfile::Columns, 2, this))
{
    m_grid->setFixedRows(1);
    // The norm is a cell of its row like the others: chosen, changed, and
    // chosen again for a new row after its row was removed.
    m_grid->setFixedCols(0);
    // The title row's texts come from LimitProfile, so the header always matches the columns it
    // reads back.
    m_grid->setRowCells(0, LimitProfile::StandardTitle());
    ui.setupUi(this, m_grid);
    connect(ui.btnOeffnen, &QPushButton::clicked, this, &TPageGrenzwerte::btnOeffnenClick);
    connect(ui.btnSpeichern, &QPushButton::clicked, this, &TPageGrenzwerte::btnSpeichernClick);
    connect(ui.btnSpeichernUnter, &QPushButton::clicked, this, &TPageGrenzwerte::btnSpeichernUnterClick);
    connect(ui.btnAktiv, &QPushButton::clicked, this, &TPageGrenzwerte::btnAktivClick);
    connect(ui.btnZeileNeu, &QPushButton::clicked, this, &TPageGrenzwerte::btnZeileNeuClick);
    connect(ui.btnZeileLoeschen, &QPushButton::clicked, this, &TPageGrenzwerte::btnZeileLoeschenClick);
    showLabels();
}

void TPageGrenzwerte::frameCreated()
{
    // The profile the checks use, ready to be edited; an unreadable one is
    // said when the page opens it, not at the program's start.
    const QString active = LimitProfile::ActiveProfilePath(m_frame.settings(), AppPaths::programFolder());
    // A failing read is ignored here: the table stays empty and m_path stays empty, so the label
    // shows "(nicht gespeichert)".
    if (const Outcome<LimitProfile> p = LimitProfile::Read(active)) {
        m_grid->assign(p->Rows(), LimitProfile::Columns);
        // The fixed row and column counts are set again after every assign, here and in
        // LoadProfile.
        m_grid->setFixedRows(1);
        m_grid->setFixedCols(0);
        m_path = active;
    }
    showLabels();
}

void TPageGrenzwerte::showLabels()
{
    ui.lblDatei->setText(m_path.isEmpty() ? QStringLiteral("(nicht gespeichert)") : m_path);
    // Read from the settings on each call, so the label follows btnAktivClick without other
    // bookkeeping.
    const QString active = LimitProfile::ActiveProfilePath(m_frame.settings(), AppPaths::programFolder());
    ui.lblAktiv->setText(QStringLiteral("Aktive Grenzwerte: ") + LimitProfile::NameOf(active));
}

bool TPageGrenzwerte::LoadProfile(const QString &path)
{
    // The file is read first: a failing file returns before the table, an open edit or m_path is
    // touched.
    const Outcome<LimitProfile> p = LimitProfile::Read(path);
    if (!p) {
        Prompter::instance().showFailure(p.failure());
        return false;
    }
    // An open edit is closed before assign, so its text cannot land in the newly loaded table.
    ui.sgGrenzwerte->finishEditing();
    m_grid->assign(p->Rows(), LimitProfile::Columns);
    m_grid->setFixedRows(1);
    m_grid->setFixedCols(0);
    m_path = path;
    showLabels();
    return true;
}

void TPageGrenzwerte::btnOeffnenClick()
{
    const std::optional<QString> path =
        Prompter::instance().chooseExisting(m_frame.openDialog(), QLatin1String(LimitProfile::kFilter),
                                            AppPaths::folder(AppPaths::kLimitProfiles));
    // No path means the dialog was cancelled.
    if (path) {
        LoadProfile(*path);
    }
}

bool TPageGrenzwerte::saveAs(const QString &path)
{
    // Closes an open edit so the text still being typed is in the grid when FromTable reads its
    // rows.
    ui.sgGrenzwerte->finishEditing();
    LimitCell refused;
    // On failure FromTable fills `refused` with the column and row it rejected.
    const Outcome<LimitProfile> profile = LimitProfile::FromTable(m_grid->rows(), &refused);
    if (!profile) {
        // The cell at fault is where the user goes on.
        ui.sgGrenzwerte->selectCell(refused.column, refused.row);
        Prompter::instance().showFailure(profile.failure());
        return false;
    }
    const Status saved = profile->Save(path);
    if (!saved) {
        Prompter::instance().showFailure(saved.failure());
        return false;
    }
    // m_path changes only once the file is written, so a failed "Speichern unter" keeps the table
    // tied to its old file.
    m_path = path;
    showLabels();
    Prompter::instance().message(QStringLiteral("Die Grenzwerte wurden in der Datei ") + QDir::toNativeSeparators(path)
                                     + QStringLiteral(" gespeichert."),
                                 QStringLiteral("Grenzwerte"), Prompter::Ok, Prompter::Icon::Information);
    return true;
}

void TPageGrenzwerte::btnSpeichernClick()
{
    if (m_path.isEmpty()) {
        btnSpeichernUnterClick();
        return;
    }
    saveAs(m_path);
}

void TPageGrenzwerte::btnSpeichernUnterClick()
{
    FileDialog &dialog = m_frame.saveDialog();
    // Only the file name is proposed; the folder is always the limit profiles folder.
    dialog.fileName = m_path.isEmpty() ? QString() : QFileInfo(m_path).fileName();
    dialog.filter = QLatin1String(LimitProfile::kFilter);
    dialog.initialDir = AppPaths::folder(AppPaths::kLimitProfiles);
    dialog.filterIndex = 1;
    if (!Prompter::instance().runFileDialog(dialog)) {
        return;
    }
    // The extension is forced, so a name typed without it is saved as a profile file.
    saveAs(AppPaths::forceExtension(dialog.fileName, QLatin1String(LimitProfile::kExtension)));
}

void TPageGrenzwerte::btnAktivClick()
{
    // Activation needs a file, because the checks read the profile from disk and not from this
    // table.
    if (m_path.isEmpty()) {
        Prompter::instance().showMessage(
            QStringLiteral("Fehler: Die Grenzwerte müssen erst gespeichert werden!!"));
        return;
    }
    // The checks read the file: what is taken is what is saved.
    const Outcome<LimitProfile> saved = LimitProfile::Read(m_path);
    if (!saved) {
        Prompter::instance().showFailure(saved.failure());
        return;
    }
    // The path is stored together with the program folder.
    LimitProfile::RememberActiveProfile(m_frame.settings(), m_path, AppPaths::programFolder());
    showLabels();
}

void TPageGrenzwerte::btnZeileNeuClick()
{
    // Closes an open edit first, so a norm just typed counts as present.
    ui.sgGrenzwerte->finishEditing();
    // The new row takes the first type (or the margin) the table has no row for.
    QStringList present;
    for (int r = m_grid->fixedRows(); r < m_grid->rowCount(); ++r) {
        // Data rows only: the title row is skipped by starting at fixedRows.
        present << m_grid->cell(LimitProfile::ColNorm, r);
    }
    QString type;
    // The first name in LimitProfile's order without a row is taken; for example, with rows for
    // the first two names present, the third is offered.
    for (const QString &t : LimitProfile::RowNames()) {
        if (!present.contains(t)) {
            type = t;
            break;
        }
    }
    if (type.isEmpty()) {
        Prompter::instance().showMessage(QStringLiteral("Für jede Norm gibt es schon eine Zeile."));
        return;
    }
    // A single empty row (all that is left after the last one was removed)
    // is taken for it.
    int row = m_grid->rowCount();
    const QStringList last = m_grid->rowCells(row - 1);
    // The row above is reused only if it is a data row and every cell in it is blank after
    // trimming; the title row is never overwritten.
    if (row - 1 >= m_grid->fixedRows()
        && std::all_of(last.cbegin(), last.cend(), [](const QString &c) { return c.trimmed().isEmpty(); })) {
        --row;
    } else {
        m_grid->setRowCount(row + 1);
    }
    m_grid->setCell(LimitProfile::ColNorm, row, type);
    // The minimum column is selected so typing continues where the new row needs its first value.
    ui.sgGrenzwerte->selectCell(LimitProfile::ColMin, row);
    ui.sgGrenzwerte->setFocus();
}

void TPageGrenzwerte::btnZeileLoeschenClick()
{
    ui.sgGrenzwerte->finishEditing();
    const int row = m_grid->currentRow();
    // A current cell in the title row, or none at all, deletes nothing.
    if (row < m_grid->fixedRows() || row >= m_grid->rowCount()) {
        return;
    }
    // With only one data row left, that row is blanked instead of removed, so the table keeps an
    // editable row; btnZeileNeuClick later reuses it.
    if (m_grid->rowCount() <= m_grid->fixedRows() + 1) {
        // QStringList(n) holds n empty strings, one per column.
        m_grid->setRowCells(row, QStringList(LimitProfile::Columns));
        return;
    }
    m_grid->removeRow(row);
}
