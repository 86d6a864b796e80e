/*
 * The page that fills the shared protocol design from chosen measurement files. It keeps a hidden
 * path list index-aligned with a visible check list of file names, and shows the header of the
 * file clicked last, with its index in the hidden empEdit[0]. The previews read that index back to
 * pick the file. The start button fills the grid from the ticked files, the loaded plan and, when
 * the design holds result variables, the active limit profile. It remembers those files so the
 * proposed PDF name can be built from them. The grid can then be saved as a spreadsheet, printed
 * or saved as a PDF.
 */
#include "protocols/TPageErstellMessprotokoll.h"

#include "channels/ChannelPlanDialogs.h"
#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/AppPaths.h"
#include "common/Prompter.h"
#include "common/TStringAlignGrid.h"
#include "common/TextGrid.h"
#include "evaluation/core/Unit_GrapAuswertung.h"
#include "orders/CardFileDialogs.h"
#include "orders/core/Unit_MakeFileForMMC.h"
#include "limits/core/LimitProfile.h"
#include "protocols/DesignDialogs.h"
#include "protocols/ProtocolDesignStore.h"
#include "protocols/core/ProtocolFill.h"
#include "protocols/core/XLSfile.h"
#include "ui/AlignGrid.h"
#include "ui/CheckListBox.h"
#include "ui/FontRecords.h"
#include "ui/MainWindowServices.h"
#include "ui/MainWindowRegistry.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

namespace {

[[maybe_unused]] const bool registered = MainWindowRegistry::addPage(
    QStringLiteral("tbErstellMessprotokoll"), [](MainWindowServices &frame) { return new TPageErstellMessprotokoll(frame); });

// Filter format is the description, then "|", then the pattern.
constexpr const char *kMeasFilter = "Messwert - Datei (.mwd)|*.mwd";

} // namespace

TPageErstellMessprotokoll::TPageErstellMessprotokoll(MainWindowServices &frame, QWidget *parent)
    : PageBase(QStringLiteral("tbErstellMessprotokoll"), QStringLiteral("Messprotokoll erstellen"), parent),
      m_frame(frame), m_design(ProtocolDesignStore::of(frame))
{
    XLSfile1 = new TXLSfile(this);
    XLSfile1->setObjectName(QStringLiteral("XLSfile1"));

    // A 2 × 2 grid is shown until a design is opened and applied to it.
    m_grid = new TStringAlignGrid(2, 2, this);
    m_grid->setGridFont(FontRecords::fromQFont(font(), Qt::black));
    m_plan = new TextGrid(TKE::PlanColumns, 1, this);
    setupUi(this, body(), m_grid, m_plan);
    connectUi();
}

void TPageErstellMessprotokoll::connectUi()
{
    connect(empOpenDesign, &QPushButton::clicked, this, &TPageErstellMessprotokoll::openDesign);
    connect(empOpenFiles, &QPushButton::clicked, this, &TPageErstellMessprotokoll::addFiles);
    connect(empListMP, &QListWidget::itemClicked, this, [this] { empListMPClick(); });
    connect(empAllMP, &QCheckBox::clicked, this, &TPageErstellMessprotokoll::empAllMPClick);
    connect(empListMP, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { empPopUp->popup(empListMP->viewport()->mapToGlobal(pos)); });
    connect(empTickMarked, &QAction::triggered, this, [this] { tickMarked(true); });
    connect(empUntickMarked, &QAction::triggered, this, [this] { tickMarked(false); });
    connect(empTablePreview, &QPushButton::clicked, this, &TPageErstellMessprotokoll::tablePreview);
    connect(empGraphPreview, &QPushButton::clicked, this, &TPageErstellMessprotokoll::graphPreview);
    connect(sgaStartGrapik, &QPushButton::clicked, this, &TPageErstellMessprotokoll::sgaStartGrapikClick);
    connect(Speichern1, &QPushButton::clicked, this, &TPageErstellMessprotokoll::Speichern1Click);
    connect(Drucken1, &QPushButton::clicked, this, &TPageErstellMessprotokoll::Drucken1Click);
    connect(SpeichernPDF1, &QPushButton::clicked, this, &TPageErstellMessprotokoll::SpeichernPDF1Click);
}

QString TPageErstellMessprotokoll::NoFileClickedMessage()
{
    return QStringLiteral("Fehler: Bitte klicken Sie vorher einen Messpunktnamen an!!");
}

// The paths in list order, so index i is the file of empListMP's row i.
QStringList TPageErstellMessprotokoll::paths() const
{
    QStringList out;
    for (int i = 0; i < empDirList->count(); ++i) {
        out << empDirList->item(i)->text();
    }
    return out;
}

void TPageErstellMessprotokoll::openDesign()
{
    QString fileName = empDateiName->text();
    QString planName = empName_KE->text();
    if (!DesignDialogs::OpenDesign(m_frame.openDialog(), AppPaths::programFolder(), fileName, planName, *m_grid, m_design)) {
        return;
    }
    empDateiName->setText(fileName);
    empName_KE->setText(planName);
    // A design that names no plan keeps its channel variables at "-".
    if (planName.trimmed().isEmpty()) {
        empName_KE->clear();
        return;
    }
    QString label = planName;
    if (ChannelPlanDialogs::FindChannelPlan(planName, m_frame.openDialog(), false, label, m_frame.settings(), *m_plan,
                             AppPaths::programFolder() + QLatin1String(AppPaths::kChannelPlans) + QLatin1Char('/'),
                             AppPaths::programFolder())) {
        // Unlike the design page, this page shows the label exactly as FindChannelPlan returned
        // it, without stripping the folder.
        empName_KE->setText(label);
    }
}

void TPageErstellMessprotokoll::addFiles()
{
    FileDialog &dialog = m_frame.openDialog();
    dialog.fileName.clear();
    dialog.filter = QLatin1String(kMeasFilter);
    dialog.initialDir = AppPaths::folder(AppPaths::kMeasData);
    dialog.mustExist = true;
    dialog.multiSelect = true;
    const bool chosen = Prompter::instance().runFileDialog(dialog);
    // The dialog is shared, so multi-select is switched off again whether or not a file was
    // chosen.
    dialog.multiSelect = false;
    if (!chosen) {
        return;
    }
    // When the dialog fills only fileName and not fileNames (a single pick), that one name is
    // used.
    const QStringList chosenPaths = dialog.fileNames.isEmpty() ? QStringList{dialog.fileName} : dialog.fileNames;
    for (const QString &path : chosenPaths) {
        // When no paths are listed, stale names in the check list are dropped, so the two lists
        // start again at the same index.
        if (empDirList->count() == 0) {
            empListMP->clear();
        }
        // A path that is already listed is skipped, so adding the same file twice gives one row.
        if (paths().contains(path)) {
            continue;
        }
        // Files whose header cannot be read and checked are skipped without adding a row to either
        // list.
        const std::optional<TMeasHeader> header = CardFileDialogs::ReadCheckedMeasHeader(path);
        if (!header) {
            continue;
        }
        empListMP->addCheckItem(header->shownText(TMeasHeader::Text::Name), false);
        // The name row and the path are added together, keeping both lists at the same index.
        empDirList->addItem(path);
    }
    // New rows take the current "Alle wählen" state. Note that this also re-applies that state to
    // every row that was already there.
    empAllMPClick();
}

void TPageErstellMessprotokoll::empListMPClick()
{
    // With several rows marked, the header of the first marked one is shown; with none, index -1
    // clears the fields.
    int first = -1;
    for (int i = 0; i < empListMP->count(); ++i) {
        if (empListMP->item(i)->isSelected()) {
            first = i;
            break;
        }
    }
    showHeader(first);
}

void TPageErstellMessprotokoll::showHeader(int index)
{
    std::optional<TMeasHeader> header;
    if (index >= 0 && index < empDirList->count()) {
        // The header is read from the file again on each click, not cached.
        header = CardFileDialogs::ReadCheckedMeasHeader(empDirList->item(index)->text());
    }
    if (!header) {
        for (QLineEdit *edit : empEdit) {
            edit->clear();
        }
        return;
    }
    // empEdit[0] keeps the index of the shown file. The previews read it back, and cleared fields
    // make them refuse.
    empEdit[0]->setText(QString::number(index));
    for (int i = 0; i < int(std::size(kInfoEdits)); ++i) {
        // Fields 1 onwards follow kInfoEdits in order, field i + 1 showing kInfoEdits[i].
        empEdit[i + 1]->setText(header->shownText(kInfoEdits[i].field));
    }
}

void TPageErstellMessprotokoll::empAllMPClick()
{
    empListMP->setAllChecked(empAllMP->isChecked());
}

void TPageErstellMessprotokoll::tickMarked(bool tick)
{
    empListMP->setHighlightedChecked(tick);
}

void TPageErstellMessprotokoll::tablePreview()
{
    preview(int(MainWindowServices::WindowKind::Table), QStringLiteral("Tabellarische Auswertung"));
}

void TPageErstellMessprotokoll::graphPreview()
{
    preview(int(MainWindowServices::WindowKind::Graph), QStringLiteral("Graphische Auswertung"));
}

void TPageErstellMessprotokoll::preview(int kind, const QString &caption)
{
    bool ok = false;
    // An empty or non-numeric text, or an index no longer in the list, shows the "click a file
    // first" message.
    const int index = empEdit[0]->text().toInt(&ok);
    if (!ok || index < 0 || index >= empDirList->count()) {
        Prompter::instance().showMessage(NoFileClickedMessage());
        return;
    }
    // The window may be null, and then there is nothing to set a caption on.
    QWidget *window = m_frame.openPreview(MainWindowServices::WindowKind(kind), empDirList->item(index)->text(), objectName());
    if (window) {
        window->setWindowTitle(caption);
    }
}

void TPageErstellMessprotokoll::sgaStartGrapikClick()
{
    QStringList ticked;
    const QVector<bool> marks = empListMP->checkMarks();
    // Both bounds are checked, so a mark without a path, or a path without a mark, is ignored.
    for (int i = 0; i < empDirList->count() && i < marks.size(); ++i) {
        if (marks[i]) {
            ticked << empDirList->item(i)->text();
        }
    }
    QString planLabel = empName_KE->text();
    // Result variables are judged against the active limit profile; a design
    // without one does not need it.
    std::optional<LimitProfile> limits;
    // The profile is read only when the design has result variables. A read failure is shown, and
    // the filling still runs with no limits.
    if (ProtocolFill::HasResultVariables(m_design)) {
        const QString folder = AppPaths::programFolder();
        Outcome<LimitProfile> read = LimitProfile::Read(LimitProfile::ActiveProfilePath(m_frame.settings(), folder));
        if (read) {
            limits = std::move(read).value();
        } else {
            Prompter::instance().showFailure(read.failure());
        }
    }
    const Outcome<ProtocolFill::Filled> filled = ProtocolFill::FillProtocol(
        m_design, ticked, AppPaths::programFolder(), *m_grid, *m_plan, planLabel,
        [this](const TFontRecord &font, const QString &text) {
            return FontRecords::labelTextSize(*empTestLabel, font, text);
        },
        limits ? &*limits : nullptr);
    // The filling can change the plan label, and the label is written back even when the filling
    // fails.
    empName_KE->setText(planLabel);
    if (!filled) {
        // A file that could not be read ends the filling as an error, after
        // the reader's own message.
        const Failure &failure = filled.failure();
        // A failure with a cause is shown with the error icon, and one without a cause is shown
        // with no icon.
        Prompter::instance().showFailure(failure, failure.cause ? Prompter::Icon::Error : Prompter::Icon::None);
    } else if (!filled->note.isEmpty()) {
        Prompter::instance().showMessage(filled->note);
    }
    // Recorded whether or not the filling succeeded, so the PDF name uses the files of the last
    // attempt.
    m_filledFiles = ticked;
}

void TPageErstellMessprotokoll::Speichern1Click()
{
    // An empty proposed name leaves the name field of the save dialog blank.
    DesignDialogs::SaveGridAsXls(m_frame.saveDialog(), m_grid->text(), QString(), *XLSfile1);
}

void TPageErstellMessprotokoll::Drucken1Click()
{
    PreviewPrinter1.PrintProtocolGrid(*m_grid);
}

// Builds the file name from the design's file name and the filled files. For example, design
// "Report.dsg" with the single file "M1.mwd" gives "Report - M1.pdf". With two files it gives
// "Report.pdf". With no design name it gives "M1.pdf". With neither it gives "Messprotokoll.pdf".
QString TPageErstellMessprotokoll::ProposedPdfName(const QString &designFile, const QStringList &filledFiles)
{
    // completeBaseName strips only the last suffix. Trimming means a design label of blanks counts
    // as no design.
    const QString design = QFileInfo(designFile).completeBaseName().trimmed();
    const QString file = filledFiles.isEmpty() ? QString() : QFileInfo(filledFiles.front()).completeBaseName();
    QString name;
    if (design.isEmpty()) {
        name = file;
    } else if (filledFiles.size() == 1 && !file.isEmpty()) {
        name = design + QStringLiteral(" - ") + file;
    } else {
        name = design;
    }
    return (name.isEmpty() ? QStringLiteral("Messprotokoll") : name) + QStringLiteral(".pdf");
}

void TPageErstellMessprotokoll::SpeichernPDF1Click()
{
    PreviewPrinter1.SavePdf(*m_grid, m_frame.saveDialog(), ProposedPdfName(empDateiName->text(), m_filledFiles));
}
