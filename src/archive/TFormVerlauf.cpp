/*
 * A window that shows a measuring point's levels over time as a plot and a table, loaded from the
 * archive in two steps. The constructor asks a worker for the point's channels and ticks the ones
 * passed in, or the first when none match; show() then asks for the history of the ticked channels
 * in the chosen unit. Any change of tick or unit calls show() again. Each request is held in
 * m_call and cancelled before a new one starts and on destruction, so only the latest answer is
 * handled. shown() is emitted once a load ends in a view, a failure or a cancel.
 */
#include "archive/TFormVerlauf.h"

#include "archive/ArchiveService.h"
#include "common/AppPaths.h"
#include "common/Prompter.h"
#include "limits/core/LimitProfile.h"
#include "ui/CheckListBox.h"
#include "ui/MainWindowServices.h"
#include "ui/HistoryPlot.h"
#include "ui/NamedWidgets.h"
#include "ui/PlotPicture.h"
#include "ui/WindowPrinting.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TFormVerlauf::TFormVerlauf(MainWindowServices &frame, ArchiveService &archive, const QString &pointKey, const QString &pointName,
                           const QStringList &channels, QWidget *parent)
    : QWidget(parent), m_frame(frame), m_archive(archive), m_pointKey(pointKey), m_pointName(pointName)
{
    ui.setupUi(this);
    setWindowTitle(QStringLiteral("Verlauf"));
    resize(900, 620);
    connect(ui.verlBtnBild, &QToolButton::clicked, this, &TFormVerlauf::verlBtnBildClick);
    connect(ui.verlBtnDrucken, &QToolButton::clicked, this, &TFormVerlauf::verlBtnDruckenClick);
    connect(ui.verlListKanal, &QListWidget::itemChanged, this, &TFormVerlauf::verlListKanalChange);
    connect(ui.verlBtnAbbrechen, &QToolButton::clicked, this, &TFormVerlauf::verlBtnAbbrechenClick);
    connect(ui.verlCbEinheit, &QComboBox::activated, this, &TFormVerlauf::verlCbEinheitChange);
    // An archive that answers at once shows no sign of waiting.
    m_busyDelay = new QTimer(this);
    m_busyDelay->setSingleShot(true);
    m_busyDelay->setInterval(300);
    // Shows the cancel button only if m_call is still set after 300 ms; loadEnded stops the timer
    // and resets m_call, so a quick answer never shows it.
    connect(m_busyDelay, &QTimer::timeout, this, [this] {
        if (m_call) {
            ui.verlBtnAbbrechen->show();
        }
    });

    ui.verlLabelPunkt->setText(pointName);
    loadStarted(QStringLiteral("Die Messungen des Messpunkts werden aus dem Messarchiv geholt ..."));
    // The key is copied into a local so the worker lambda captures a value and not this: the work
    // runs in the worker's thread.
    const QString key = pointKey;
    m_call = m_archive.run<QStringList>(
        this,
        [key](ArchiveConnection &c, const ArchiveCall &) -> Outcome<QStringList> {
            // If the connection has no archive, its failure becomes this call's failure unchanged.
            const Outcome<MeasArchive *> archive = c.archive();
            if (!archive) {
                return archive.failure();
            }
            return (*archive)->channelsOfPoint(key);
        },
        [this, channels](const Outcome<QStringList> &all) {
            loadEnded();
            if (!all) {
                ui.verlLabelGrenzwerte->setText(all.failure().text);
                emit shown();
                return;
            }
            m_channels = *all;
            QVector<bool> ticked;
            bool any = false;
            for (const QString &c : std::as_const(m_channels)) {
                // The match ignores case: m_channels {"A","B"} with channels {"b"} gives ticked
                // {false,true}.
                const bool on = channels.contains(c, Qt::CaseInsensitive);
                ticked << on;
                any = any || on;
            }
            // With no match the first channel is ticked, so the first history request has a
            // channel; an empty list stays empty.
            if (!any && !ticked.isEmpty()) {
                ticked[0] = true;
            }
            ui.verlListKanal->setItems(m_channels, ticked);
            show(channelsShown());
        });
}

TFormVerlauf::~TFormVerlauf()
{
    m_archive.cancel(m_call);
}

QStringList TFormVerlauf::channelsShown() const
{
    QStringList shown;
    const QVector<bool> marks = ui.verlListKanal->checkMarks();
    // Walks both lists only to the shorter length, so a mark with no channel, or a channel with no
    // mark, is ignored.
    for (int i = 0; i < marks.size() && i < m_channels.size(); ++i) {
        if (marks[i]) {
            shown << m_channels[i];
        }
    }
    return shown;
}

void TFormVerlauf::verlListKanalChange()
{
    show(channelsShown());
}

void TFormVerlauf::show(const QStringList &channels)
{
    // Ticked again before the last answer came: that one is not waited for.
    m_archive.cancel(m_call);
    // Everything the worker needs is copied out here on the window's thread; the lambda captures
    // only values.
    const QString key = m_pointKey;
    const QString name = m_pointName;
    const QString planFolder = AppPaths::standardPlanFolder();
    const QString profile = LimitProfile::ActiveProfilePath(m_frame.settings(), AppPaths::programFolder());
    // m_kind stays empty until a unit is picked and is passed on as is; showView then sets the
    // combo from the kind the view reports.
    const std::optional<LevelKind> kind = m_kind;
    loadStarted(QStringLiteral("Die Pegel werden aus dem Messarchiv geholt ..."));
    m_call = m_archive.run<ArchiveHistoryView>(
        this,
        [key, name, channels, planFolder, profile, kind](ArchiveConnection &c,
                                                         const ArchiveCall &) -> Outcome<ArchiveHistoryView> {
            const Outcome<MeasArchive *> archive = c.archive();
            if (!archive) {
                return archive.failure();
            }
            return ArchiveHistoryView::load(**archive, key, name, channels, planFolder, profile, kind);
        },
        [this](const Outcome<ArchiveHistoryView> &view) {
            loadEnded();
            showView(view);
        });
}

void TFormVerlauf::verlCbEinheitChange(int index)
{
    // Index 1 maps to FieldStrength and 2 to PowerDensity; any other index, 0 included, maps to
    // Outlet, the reverse of the mapping in showView.
    m_kind = index == 1 ? LevelKind::FieldStrength : index == 2 ? LevelKind::PowerDensity : LevelKind::Outlet;
    show(channelsShown());
}

void TFormVerlauf::showView(const Outcome<ArchiveHistoryView> &view)
{
    if (!view) {
        ui.verlLabelGrenzwerte->setText(view.failure().text);
        emit shown();
        return;
    }
    // m_view keeps the last good view; on a failure the previous plot and table stay and only the
    // label text changes.
    m_view = *view;
    ui.verlLabelPunkt->setText(m_view.title);
    setWindowTitle(m_view.title);
    ui.verlLabelGrenzwerte->setText(m_view.leftOutNote.isEmpty() ? m_view.limitNote
                                                                 : m_view.limitNote + QLatin1Char(' ') + m_view.leftOutNote);
    {
        // Signals are blocked while the index is set from the view, so this change in code fires
        // no signal of the combo.
        const QSignalBlocker quiet(ui.verlCbEinheit);
        ui.verlCbEinheit->setCurrentIndex(m_view.kind == LevelKind::FieldStrength  ? 1
                                          : m_view.kind == LevelKind::PowerDensity ? 2
                                                                                   : 0);
    }

    QVector<HistoryPlotSeries> series;
    for (const ArchiveHistoryView::Series &s : std::as_const(m_view.series)) {
        series << HistoryPlotSeries{s.channel, s.days, s.levels, s.window};
    }
    ui.verlPlot->setSeries(series, m_view.unit);

    QTableWidget *t = ui.verlTabelle;
    // clear() drops items and header labels before the table is refilled from the view.
    t->clear();
    t->setColumnCount(int(m_view.tableHeader.size()));
    t->setHorizontalHeaderLabels(m_view.tableHeader);
    t->setRowCount(int(m_view.tableRows.size()));
    for (int r = 0; r < m_view.tableRows.size(); ++r) {
        const QStringList &cells = m_view.tableRows[r];
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // The first column is never marked, and cell c reads outside[r][c-1]; value() gives 0
            // for a missing entry, so short lists leave cells plain. For example, outside[2] = {0,
            // 1} marks row 2, column 2 as too high.
            const int side = c >= 1 ? m_view.outside.value(r).value(c - 1) : 0;
            if (side != 0) {
                // Outside its window: as the limit check colours a failed row.
                item->setBackground(side < 0 ? QColor(255, 230, 150) : QColor(255, 190, 190));
                item->setToolTip(side < 0 ? QStringLiteral("zu niedrig") : QStringLiteral("zu hoch"));
            }
            if (c >= 1) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            t->setItem(r, c, item);
        }
    }
    t->resizeColumnsToContents();
    emit shown();
}

void TFormVerlauf::loadStarted(const QString &what)
{
    ui.verlLabelGrenzwerte->setText(what);
    m_busyDelay->start();
}

void TFormVerlauf::loadEnded()
{
    // Resetting m_call marks that no request is running; the busy timer and the cancel click both
    // check it.
    m_call.reset();
    m_busyDelay->stop();
    ui.verlBtnAbbrechen->hide();
}

void TFormVerlauf::verlBtnAbbrechenClick()
{
    if (!m_call) {
        return;
    }
    // A cancelled call never delivers its answer, so loadEnded and the shown() signal have to
    // happen here.
    m_archive.cancel(m_call);
    loadEnded();
    ui.verlLabelGrenzwerte->setText(QStringLiteral("Abgebrochen."));
    emit shown();
}

void TFormVerlauf::verlBtnBildClick()
{
    // The lambda copies the rendered picture to the clipboard as well as returning it.
    PlotPicture::saveAs(m_frame.saveDialog(), [this] {
        const QImage image = ui.verlPlot->renderPicture();
        PlotPicture::toClipboard(image);
        return image;
    });
}

void TFormVerlauf::verlBtnDruckenClick()
{
    // The printer is made once, at high resolution, and kept for later prints from this window.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    WindowPrinting::PrintChart(*m_printer, ui.verlPlot->renderPicture());
}
