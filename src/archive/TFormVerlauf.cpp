#include "archive/TFormVerlauf.h"

#include "archive/ArchiveService.h"
#include "common/AppPaths.h"
#include "common/Prompter.h"
#include "evaluation/core/Unit_GrapAuswertung.h"
#include "limits/core/LimitProfile.h"
#include "ui/CheckListBox.h"
#include "ui/MainWindowServices.h"
#include "ui/HistoryPlot.h"
#include "ui/NamedWidgets.h"
#include "ui/PlotPicture.h"
#include "ui/WindowPrinting.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

void VerlaufUi::setupUi(QWidget *form)
{
    form->setObjectName(QStringLiteral("FormVerlauf"));
    auto *layout = new QVBoxLayout(form);
    auto *bar = new QHBoxLayout;
    verlBtnBild = named<QToolButton>("verlBtnBild", form);
    verlBtnBild->setText(QStringLiteral("Speichern als Bild"));
    verlBtnDrucken = named<QToolButton>("verlBtnDrucken", form);
    verlBtnDrucken->setText(QStringLiteral("Graphik ausdrucken"));
    verlLabelPunkt = named<QLabel>("verlLabelPunkt", form);
    QFont bold = verlLabelPunkt->font();
    bold.setBold(true);
    verlLabelPunkt->setFont(bold);
    bar->addWidget(verlBtnBild);
    bar->addWidget(verlBtnDrucken);
    bar->addSpacing(16);
    bar->addWidget(verlLabelPunkt, 1);
    layout->addLayout(bar);

    auto *split = new QSplitter(Qt::Horizontal, form);
    auto *left = new QWidget(split);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QStringLiteral("Kanäle:"), left));
    verlListKanal = named<CheckListBox>("verlListKanal", left);
    leftLayout->addWidget(verlListKanal);
    auto *right = new QSplitter(Qt::Vertical, split);
    verlPlot = named<HistoryPlot>("verlPlot", right);
    auto *lower = new QWidget(right);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    verlLabelGrenzwerte = named<QLabel>("verlLabelGrenzwerte", lower);
    verlTabelle = named<QTableWidget>("verlTabelle", lower);
    verlTabelle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    verlTabelle->verticalHeader()->setVisible(false);
    lowerLayout->addWidget(verlLabelGrenzwerte);
    lowerLayout->addWidget(verlTabelle);
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 1);
    right->setSizes({420, 180});
    split->setStretchFactor(1, 1);
    split->setSizes({160, 700});
    layout->addWidget(split, 1);
}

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

    const Outcome<MeasArchive *> open = m_archive.connection().archive(m_archive.passwordQuestion());
    Outcome<QStringList> all = open ? (*open)->channelsOfPoint(pointKey) : Outcome<QStringList>(open.failure());
    if (!all) {
        ui.verlLabelPunkt->setText(pointName);
        ui.verlLabelGrenzwerte->setText(all.failure().text);
        return;
    }
    m_channels = *all;
    QVector<bool> ticked;
    bool any = false;
    for (const QString &c : std::as_const(m_channels)) {
        const bool on = channels.contains(c, Qt::CaseInsensitive);
        ticked << on;
        any = any || on;
    }
    if (!any && !ticked.isEmpty()) {
        ticked[0] = true;
    }
    ui.verlListKanal->setItems(m_channels, ticked);
    show(channelsShown());
}

TFormVerlauf::~TFormVerlauf() = default;

QStringList TFormVerlauf::channelsShown() const
{
    QStringList shown;
    const QVector<bool> marks = ui.verlListKanal->checkMarks();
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
    const Outcome<MeasArchive *> open = m_archive.connection().archive(m_archive.passwordQuestion());
    Outcome<ArchiveHistoryView> view =
        open ? ArchiveHistoryView::load(**open, m_pointKey, m_pointName, channels,
                                        TGA::StandardPlanFolder(),
                                        LimitProfile::ActiveProfilePath(m_frame.settings(), AppPaths::programFolder()))
             : Outcome<ArchiveHistoryView>(open.failure());
    if (!view) {
        ui.verlLabelGrenzwerte->setText(view.failure().text);
        return;
    }
    m_view = std::move(*view);
    ui.verlLabelPunkt->setText(m_view.title);
    setWindowTitle(m_view.title);
    ui.verlLabelGrenzwerte->setText(m_view.limitNote);

    QVector<HistoryPlotSeries> series;
    for (const ArchiveHistoryView::Series &s : std::as_const(m_view.series)) {
        series << HistoryPlotSeries{s.channel, s.days, s.levels, s.window};
    }
    ui.verlPlot->setSeries(series, m_view.unit);

    QTableWidget *t = ui.verlTabelle;
    t->clear();
    t->setColumnCount(int(m_view.tableHeader.size()));
    t->setHorizontalHeaderLabels(m_view.tableHeader);
    t->setRowCount(int(m_view.tableRows.size()));
    for (int r = 0; r < m_view.tableRows.size(); ++r) {
        const QStringList &cells = m_view.tableRows[r];
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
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
}

void TFormVerlauf::verlBtnBildClick()
{
    PlotPicture::saveAs(m_frame.saveDialog(), [this] {
        const QImage image = ui.verlPlot->renderPicture();
        PlotPicture::toClipboard(image);
        return image;
    });
}

void TFormVerlauf::verlBtnDruckenClick()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    WindowPrinting::PrintChart(*m_printer, ui.verlPlot->renderPicture());
}
