/*
 * Runs the acceptance report window. The registry calls made at load time let the main window
 * create this form and hand it measurement files. Every user action goes to the one ReportSession
 * the window owns. Each change comes back as a SessionUpdate, which apply turns into a refresh of
 * the profile choice, the point table, the field edits and a single message box. Preview, PDF and
 * print each take the session's document at the moment of the click and paint it through the kept
 * printer or the PDF writer.
 */
#include "report/TFormAbnahmebericht.h"

#include "common/AppPaths.h"
#include "common/FileDialog.h"
#include "common/Prompter.h"
#include "limits/ProfileChoice.h"
#include "limits/core/LimitReport.h"
#include "paint/ReportPainter.h"
#include "ui/MainWindowRegistry.h"
#include "ui/MainWindowServices.h"
#include "ui/NamedWidgets.h"
#include "ui/PrintPainter.h"
#include "ui/WindowTaskBar.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Used both as the window title and as the title of the print preview.
const QString kTitle = QStringLiteral("Abnahmebericht");

// Runs during static initialisation. The constant exists only to give the registration call a
// place to run.
[[maybe_unused]] const bool registered =
    MainWindowRegistry::addWindow(MainWindowServices::WindowKind::AcceptanceReport,
                                  [](MainWindowServices &frame) -> QWidget * { return new TFormAbnahmebericht(frame); });
[[maybe_unused]] const bool takesFiles = MainWindowRegistry::addFileTaker(
    MainWindowServices::WindowKind::AcceptanceReport, [](QWidget *window, const MainWindowServices::WindowFiles &files) {
        // For a window of another type, qobject_cast returns null and the handed-over files are
        // dropped.
        if (auto *report = qobject_cast<TFormAbnahmebericht *>(window)) {
            report->takeFiles(files.paths, files.profilePath);
        }
    });

// The wait cursor while the report is laid out and painted.
class WaitCursor
{
public:
    // Pushes the override cursor, and the destructor pops it on every way out of the scope,
    // including early returns. Copying is deleted so that each push gets exactly one pop.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

// The session starts from the program folder, the profile the settings name as active, and today's
// date.
TFormAbnahmebericht::TFormAbnahmebericht(MainWindowServices &frame, QWidget *parent)
    : QWidget(parent), m_frame(frame),
      m_session(AppPaths::programFolder(), LimitProfile::ActiveProfilePath(frame.settings(), AppPaths::programFolder()),
                QDate::currentDate())
{
    setObjectName(QStringLiteral("FormAbnahmebericht"));
    setWindowTitle(kTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    // setupUi must run before the connects, because the control pointers stay null until it has
    // created them.
    ui.setupUi(this);
    connect(ui.btnOeffnen, &QToolButton::clicked, this, &TFormAbnahmebericht::btnOeffnenClick);
    connect(ui.btnEntfernen, &QToolButton::clicked, this, &TFormAbnahmebericht::btnEntfernenClick);
    connect(ui.btnVorschau, &QToolButton::clicked, this, &TFormAbnahmebericht::btnVorschauClick);
    connect(ui.btnPdf, &QToolButton::clicked, this, &TFormAbnahmebericht::btnPdfClick);
    connect(ui.btnDrucken, &QToolButton::clicked, this, &TFormAbnahmebericht::btnDruckenClick);
    // activated fires only when the user picks an entry, even the same one again. It does not fire
    // when the box is filled or selected in code.
    connect(ui.cbGrenzwerte, &QComboBox::activated, this, &TFormAbnahmebericht::cbGrenzwerteChange);
    for (const auto &[edit, field] : ui.fieldEdits()) {
        // textEdited fires on typing but not on setText, so showFields can fill these edits
        // without reporting them back as edits. Each lambda keeps its own copy of the field.
        connect(edit, &QLineEdit::textEdited, this, [this, field = field](const QString &text) { fieldEdited(field, text); });
    }
    // QPlainTextEdit has no typing-only signal, so textChanged is used here. showFields blocks it
    // while it sets the text itself.
    connect(ui.meBemerkungen, &QPlainTextEdit::textChanged, this, [this] {
        fieldEdited(ReportSession::Field::Remarks, ui.meBemerkungen->toPlainText());
    });
    // ProfileChoice also writes lblGesamt. showPoints runs after it and sets the label's final
    // text.
    showProfiles();
    showPoints();
    resize(1000, 600);
}

TFormAbnahmebericht::~TFormAbnahmebericht() = default;

void TFormAbnahmebericht::showProfiles()
{
    ProfileChoice{ui.cbGrenzwerte, ui.lblGesamt}.showProfiles(m_session.check());
}

void TFormAbnahmebericht::showPoints()
{
    const LimitCheckSession &check = m_session.check();
    const QVector<LimitCheckFile> &files = check.files();
    QTableWidget *list = ui.lvPunkte;
    list->clearContents();
    list->setRowCount(int(files.size()));
    for (int r = 0; r < files.size(); ++r) {
        const LimitCheckFile &f = files[r];
        // Row r of files() is paired with measurements()[r], so both lists are read as running in
        // the same order.
        const TMeasHeader &h = check.measurements()[r].header;
        // One text per column, in Column order. The point's name falls back to its file name, and
        // an unmeasured point gets the same suffix as on the report's cover.
        const QString texts[AbnahmeberichtUi::Columns] = {
            f.pointName.isEmpty() ? AppPaths::fileNamePart(f.path) : f.pointName,
            ReportFields::AddressOf(h),
            h.shownText(TMeasHeader::Text::Date).trimmed(),
            f.measured ? f.verdictText() : f.verdictText() + QStringLiteral(" (nicht gemessen)"),
            AppPaths::fileNamePart(f.path),
        };
        for (int c = 0; c < AbnahmeberichtUi::Columns; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            // Unjudged points keep the default background. Failed takes the fail colour, and any
            // other judged verdict takes the OK colour.
            if (f.verdict != LimitVerdict::NotJudged) {
                item->setBackground(QColor(QRgb(f.verdict == LimitVerdict::Failed ? LimitReport::kFailColour
                                                                                   : LimitReport::kOkColour)));
            }
            list->setItem(r, c, item);
        }
    }
    list->resizeColumnsToContents();
    QString overall = m_session.verdictLine();
    // With no profile loaded, a reported profile problem replaces the verdict line in the label.
    if (!check.hasProfile() && !check.profileProblem().isEmpty()) {
        overall = check.profileProblem();
    }
    ui.lblGesamt->setText(overall);
    // Remove, preview, PDF and print are usable only while the session has a point. Open stays
    // enabled.
    for (QToolButton *b : {ui.btnEntfernen, ui.btnVorschau, ui.btnPdf, ui.btnDrucken}) {
        b->setEnabled(m_session.hasPoints());
    }
    // Runs on every table refresh, so the edits follow the session's current field values.
    showFields();
}

void TFormAbnahmebericht::showFields()
{
    for (const auto &[edit, field] : ui.fieldEdits()) {
        // A field the technician typed into keeps its text and cursor.
        if (!m_session.edited(field) && edit->text() != m_session.field(field)) {
            edit->setText(m_session.field(field));
        }
    }
    if (!m_session.edited(ReportSession::Field::Remarks)
        && ui.meBemerkungen->toPlainText() != m_session.field(ReportSession::Field::Remarks)) {
        // Without the blocker, setPlainText would fire textChanged and pass the text to
        // fieldEdited as if the technician had typed it.
        const QSignalBlocker block(ui.meBemerkungen);
        ui.meBemerkungen->setPlainText(m_session.field(ReportSession::Field::Remarks));
    }
}

void TFormAbnahmebericht::fieldEdited(ReportSession::Field field, const QString &text)
{
    m_session.setField(field, text);
}

bool TFormAbnahmebericht::hasPoints() const
{
    if (m_session.hasPoints()) {
        return true;
    }
    Prompter::instance().showMessage(ReportSession::NoPointsText());
    return false;
}

void TFormAbnahmebericht::takeFiles(const QStringList &paths, const QString &profilePath)
{
    if (!profilePath.isEmpty()) {
        // The profile the check window used, shown chosen whatever came of it.
        apply(m_session.chooseProfile(profilePath));
        showProfiles();
    }
    // Opened after the profile is chosen, so the new files are judged against it.
    apply(m_session.openFiles(paths));
}

void TFormAbnahmebericht::apply(const SessionUpdate &update)
{
    // The profiles are refreshed before the table. Messages come last, once the window shows the
    // new state, with several joined line by line into one box.
    if (update.has(SessionUpdate::Profiles)) {
        showProfiles();
    }
    if (update.has(SessionUpdate::Table)) {
        showPoints();
    }
    if (!update.messages.isEmpty()) {
        Prompter::instance().showMessage(update.messages.join(QLatin1Char('\n')));
    }
}

void TFormAbnahmebericht::btnOeffnenClick()
{
    const QStringList chosen = WindowTaskBar::chooseMeasFiles(
        m_frame.openDialog(), QStringLiteral("Messwert - Datei(.mwd)|*.mwd"), true);
    // An empty list means nothing was chosen, and the session stays unchanged.
    if (chosen.isEmpty()) {
        return;
    }
    takeFiles(chosen);
}

void TFormAbnahmebericht::btnEntfernenClick()
{
    QList<int> rows;
    // selectedRows lists only the rows whose every column is selected.
    for (const QModelIndex &index : ui.lvPunkte->selectionModel()->selectedRows()) {
        rows << index.row();
    }
    if (rows.isEmpty()) {
        Prompter::instance().showMessage(QStringLiteral("Bitte die Messpunkte wählen, die entfernt werden sollen."));
        return;
    }
    // The rows are removed highest first. With rows 1 and 3 in ascending order, removing 1 would
    // shift old row 3 to 2, and the second removal would hit the wrong point. Removing 3 and then
    // 1 keeps each index valid.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (const int r : rows) {
        m_session.removeFile(r);
    }
    showPoints();
}

void TFormAbnahmebericht::cbGrenzwerteChange(int index)
{
    apply(m_session.chooseProfile(index));
}

QPrinter &TFormAbnahmebericht::printer()
{
    // The printer is created on first use and kept, so the paper and printer chosen in a dialog
    // carry over to the next preview or print.
    if (!m_printer) {
        // A4 portrait unless the print dialog chooses other paper.
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                             QPageLayout::Millimeter));
    }
    return *m_printer;
}

void TFormAbnahmebericht::btnVorschauClick()
{
    if (!hasPoints()) {
        return;
    }
    // The document is built once, before the preview opens, and the paint callback renders that
    // copy.
    const ReportDocument document = m_session.document();
    Prompter::instance().printPreview(printer(), kTitle, [&document](QPrinter &target) {
        const WaitCursor wait;
        const Outcome<int> printed = PrintPainter::printReport(target, document);
        if (!printed) {
            Prompter::instance().showFailure(printed.failure());
        }
    });
}

void TFormAbnahmebericht::btnPdfClick()
{
    if (!hasPoints()) {
        return;
    }
    FileDialog &dialog = m_frame.saveDialog();
    dialog.fileName = m_session.proposedName();
    dialog.filter = QStringLiteral("PDF-Datei(*.pdf)|*.pdf");
    dialog.initialDir = AppPaths::folder(AppPaths::kMeasData);
    dialog.filterIndex = 1;
    if (!Prompter::instance().runFileDialog(dialog)) {
        return;
    }
    // The extension is forced, so a name typed without ".pdf" still yields a PDF file.
    const QString path = AppPaths::forceExtension(dialog.fileName, QStringLiteral(".pdf"));
    // Declared outside the block so the wait cursor is restored when the block ends, before any
    // failure message appears.
    Outcome<int> written = 0;
    {
        const WaitCursor wait;
        written = ReportPainter::writePdf(path, m_session.document());
    }
    if (!written) {
        Prompter::instance().showFailure(written.failure(), Prompter::Icon::Error);
    }
}

void TFormAbnahmebericht::btnDruckenClick()
{
    if (!hasPoints()) {
        return;
    }
    // Cancelling the dialog prints nothing.
    if (!Prompter::instance().printDialog(printer(), false)) {
        return;
    }
    Outcome<int> printed = 0;
    {
        const WaitCursor wait;
        printed = PrintPainter::printReport(printer(), m_session.document());
    }
    if (!printed) {
        Prompter::instance().showFailure(printed.failure(), Prompter::Icon::Error);
    }
}
