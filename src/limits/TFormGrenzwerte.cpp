/*
 * Window that checks measurement files against a limit profile. The task-bar buttons and the
 * profile combo call into LimitCheckSession, and the SessionUpdate it returns tells apply() which
 * parts to redraw and which messages to show. The grid's texts come from the session's table and
 * its colours from the session's row colours; they are painted here and converted for printing and
 * PDF in printGrid(). Saving writes a ColouredSheet filled by LimitReport, and the report button
 * hands the session's files and profile path to the frame.
 */
#include "limits/TFormGrenzwerte.h"

#include "limits/ProfileChoice.h"
#include "common/AppPaths.h"
#include "common/Prompter.h"
#include "limits/core/ColouredSheet.h"
#include "report/core/ReportSession.h"
#include "protocols/core/PrintLayout.h"
#include "ui/FontRecords.h"
#include "ui/MainWindowServices.h"
#include "ui/MainWindowRegistry.h"
#include "ui/NamedWidgets.h"
#include "ui/PrintPainter.h"
#include "ui/StringGrid.h"
#include "ui/WindowPrinting.h"
#include "ui/WindowTaskBar.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used as the window title and as the title of the PDF and of the print job.
const QString kTitle = QStringLiteral("Grenzwertprüfung");
// Dots per inch of the PDF output.
constexpr int kPdfResolution = 600;

// Runs at static initialisation, so the frame can create this window by its kind without including
// this header.
[[maybe_unused]] const bool registered =
    MainWindowRegistry::addWindow(MainWindowServices::WindowKind::LimitCheck,
                             [](MainWindowServices &frame) -> QWidget * { return new TFormGrenzwerte(frame); });

QColor colourOf(std::uint32_t rgb)
{
    // QColor(QRgb) ignores the alpha byte and makes the colour opaque, so a plain 0xRRGGBB value
    // still paints.
    return QColor(QRgb(rgb));
}

} // namespace

// The session is built from the program folder and the active profile path read from the settings,
// so the window opens with the profile the limit page made active.
TFormGrenzwerte::TFormGrenzwerte(MainWindowServices &frame, QWidget *parent)
    : QWidget(parent), m_frame(frame),
      m_session(AppPaths::programFolder(),
                LimitProfile::ActiveProfilePath(frame.settings(), AppPaths::programFolder()))
{
    setObjectName(QStringLiteral("FormGrenzwerte"));
    setWindowTitle(kTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    // setupUi must run first: it creates the grid the cell painter is attached to and the buttons
    // connected below.
    ui.setupUi(this, m_session);
    // Each row in the colour of its result; the texts as the grid holds them.
    ui.sgPruefung->setCellPainter([this](QPainter *painter, const QRect &rect, int col, int row) {
        const std::optional<std::uint32_t> colour = m_session.rowColour(row);
        // Returning false leaves rows without a result colour to the grid's own drawing.
        if (!colour) {
            return false;
        }
        painter->fillRect(rect, colourOf(*colour));
        painter->setPen(Qt::black);
        painter->drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          m_session.table().cell(col, row));
        return true;
    });
    connect(ui.btnOeffnen, &QToolButton::clicked, this, &TFormGrenzwerte::btnOeffnenClick);
    connect(ui.btnSpeichern, &QToolButton::clicked, this, &TFormGrenzwerte::btnSpeichernClick);
    connect(ui.btnPdf, &QToolButton::clicked, this, &TFormGrenzwerte::btnPdfClick);
    connect(ui.btnDrucken, &QToolButton::clicked, this, &TFormGrenzwerte::btnDruckenClick);
    connect(ui.btnBericht, &QToolButton::clicked, this, &TFormGrenzwerte::btnBerichtClick);
    // activated fires only on a choice made by the user, so refilling the combo in showProfiles
    // does not start a second profile change.
    connect(ui.cbGrenzwerte, &QComboBox::activated, this, &TFormGrenzwerte::cbGrenzwerteChange);
    // Profiles are shown before the table because showTable may put the profile's problem into
    // lblGesamt.
    showProfiles();
    showTable();
    resize(900, 650);
}

TFormGrenzwerte::~TFormGrenzwerte() = default;

void TFormGrenzwerte::showProfiles()
{
    ProfileChoice{ui.cbGrenzwerte, ui.lblGesamt}.showProfiles(m_session);
}

void TFormGrenzwerte::showTable()
{
    QString overall = m_session.overallText();
    // The profile's problem replaces the overall text only when no profile could be loaded and the
    // problem text is not empty.
    if (!m_session.hasProfile() && !m_session.profileProblem().isEmpty()) {
        overall = m_session.profileProblem();
    }
    ui.lblGesamt->setText(overall);
    ui.sgPruefung->spanLoneTexts();
    // A report has no current cell: nothing marked over its texts.
    ui.sgPruefung->selectionModel()->clear();
    ui.sgPruefung->viewport()->update();
}

void TFormGrenzwerte::btnOeffnenClick()
{
    // Several files may be chosen at once; cancelling gives an empty list and leaves the session
    // as it was.
    const QStringList chosen = WindowTaskBar::chooseMeasFiles(
        m_frame.openDialog(), QStringLiteral("Messwert - Datei(.mwd)|*.mwd"), true);
    if (chosen.isEmpty()) {
        return;
    }
    apply(m_session.openFiles(chosen));
}

void TFormGrenzwerte::cbGrenzwerteChange(int index)
{
    apply(m_session.chooseProfile(index));
}

void TFormGrenzwerte::apply(const SessionUpdate &update)
{
    // Profiles are redrawn before the table, in the same order the constructor uses.
    if (update.has(SessionUpdate::Profiles)) {
        showProfiles();
    }
    if (update.has(SessionUpdate::Table)) {
        showTable();
    }
    if (!update.messages.isEmpty()) {
        // All messages of one update appear in a single box, one per line.
        Prompter::instance().showMessage(update.messages.join(QLatin1Char('\n')));
    }
}

void TFormGrenzwerte::btnSpeichernClick()
{
    // The check's table as a worksheet whose numbers are numbers and whose
    // rows keep their colours.
    FileDialog &dialog = m_frame.saveDialog();
    dialog.filter = QLatin1String(kXlsFilter);
    dialog.initialDir = AppPaths::folder(AppPaths::kMeasData);
    dialog.fileName = m_session.proposedName();
    if (!Prompter::instance().runFileDialog(dialog)) {
        return;
    }
    ColouredSheet sheet;
    // The sheet is filled from the session's lines rather than from the grid's texts, so numbers
    // stay numbers and the rows keep their fills.
    LimitReport::Fill(m_session.lines(), sheet);
    // The extension is forced, so a name typed without it still gets the spreadsheet suffix.
    const Status written = sheet.save(AppPaths::forceExtension(dialog.fileName, QLatin1String(kXlsExtension)));
    if (!written) {
        Prompter::instance().showFailure(written.failure(), Prompter::Icon::Error);
    }
}

PrintLayout::Grid TFormGrenzwerte::printGrid() const
{
    // Texts, sizes and font come from the on-screen grid; only the colours are replaced below.
    PrintLayout::Grid g = WindowPrinting::tableGrid(*ui.sgPruefung);
    // The printout takes colours as the platform's 0x00BBGGRR; the check's
    // are 0xRRGGBB.
    g.cellColour = [this](int, int row) -> std::optional<std::uint32_t> {
        const std::optional<std::uint32_t> rgb = m_session.rowColour(row);
        if (!rgb) {
            return std::nullopt;
        }
        // The red and blue bytes are swapped and green stays: for example 0xFF8000 becomes
        // 0x0080FF.
        return ((*rgb & 0xFF) << 16) | (*rgb & 0xFF00) | ((*rgb >> 16) & 0xFF);
    };
    return g;
}

void TFormGrenzwerte::btnPdfClick()
{
    FileDialog &dialog = m_frame.saveDialog();
    dialog.fileName = m_session.proposedName();
    dialog.filter = QStringLiteral("PDF-Datei(*.pdf)|*.pdf");
    dialog.initialDir = AppPaths::folder(AppPaths::kMeasData);
    dialog.filterIndex = 1;
    if (!Prompter::instance().runFileDialog(dialog)) {
        return;
    }
    const QString path = AppPaths::forceExtension(dialog.fileName, QStringLiteral(".pdf"));
    // A4 portrait with zero margins; any border comes from the table layout.
    const QPageLayout page(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                           QPageLayout::Millimeter);
    const Outcome<int> written =
        PrintPainter::writePdf(path, kTitle, page, kPdfResolution,
                               PrintPainter::tableLayout(printGrid(), WindowPrinting::tableFont(*ui.sgPruefung)));
    if (!written) {
        Prompter::instance().showFailure(written.failure());
    }
}

void TFormGrenzwerte::btnDruckenClick()
{
    // The printer is created on first use and kept, so choices made in the print dialog carry over
    // to the next print from this window.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    if (!Prompter::instance().printDialog(*m_printer, false)) {
        return;
    }
    const Outcome<int> printed =
        PrintPainter::print(*m_printer, kTitle,
                            PrintPainter::tableLayout(printGrid(), WindowPrinting::tableFont(*ui.sgPruefung)));
    if (!printed) {
        Prompter::instance().showFailure(printed.failure());
    }
}

void TFormGrenzwerte::btnBerichtClick()
{
    // Without judged files no report is opened; the report's own "no points" text is shown
    // instead.
    if (m_session.files().isEmpty()) {
        Prompter::instance().showMessage(ReportSession::NoPointsText());
        return;
    }
    QStringList paths;
    for (const LimitCheckFile &f : m_session.files()) {
        paths << f.path;
    }
    // QList::value gives an empty path when the index lies outside the list, so the report then
    // receives no profile.
    const QString profile = m_session.profilePaths().value(m_session.profileIndex());
    m_frame.openReport(paths, profile);
}
