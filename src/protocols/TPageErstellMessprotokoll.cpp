#include "protocols/TPageErstellMessprotokoll.h"

#include "channels/core/Unit_Kanaleinteilung.h"
#include "common/AppPaths.h"
#include "common/Prompter.h"
#include "common/TStringAlignGrid.h"
#include "common/TextGrid.h"
#include "evaluation/core/Unit_GrapAuswertung.h"
#include "orders/core/Unit_MakeFileForMMC.h"
#include "limits/core/LimitProfile.h"
#include "protocols/ProtocolDesignStore.h"
#include "protocols/core/ProtocolFill.h"
#include "protocols/core/XLSfile.h"
#include "ui/AlignGrid.h"
#include "ui/CheckListBox.h"
#include "ui/FontRecords.h"
#include "ui/Frame.h"
#include "ui/FrameRegistry.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

[[maybe_unused]] const bool registered = FrameRegistry::addPage(
    QStringLiteral("tbErstellMessprotokoll"), [](Frame &frame) { return new TPageErstellMessprotokoll(frame); });

constexpr const char *kMeasFilter = "Messwert - Datei (.mwd)|*.mwd";

// The info edits empEdit1..empEdit10: label and header field.
struct InfoEdit
{
    const char *label;
    TMeasHeader::Text field;
};
const InfoEdit kInfoEdits[] = {
    {"Messpunktname", TMeasHeader::Text::Name},     {"Datum:", TMeasHeader::Text::Date},
    {"Bearbeiter:  Vorname", TMeasHeader::Text::FirstName}, {"Nachame", TMeasHeader::Text::LastName},
    {"Strasse", TMeasHeader::Text::Street},         {"Nr.", TMeasHeader::Text::HouseNo},
    {"Wohng. Nr.:", TMeasHeader::Text::FlatNo},     {"PLZ:", TMeasHeader::Text::PostCode},
    {"Ort", TMeasHeader::Text::Town},               {"Bemerkungen", TMeasHeader::Text::Remarks},
};

QPushButton *button(const QString &caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

TPageErstellMessprotokoll::TPageErstellMessprotokoll(Frame &frame, QWidget *parent)
    : PageBase(QStringLiteral("tbErstellMessprotokoll"), QStringLiteral("Messprotokoll erstellen"), parent),
      m_frame(frame), m_design(ProtocolDesignStore::of(frame))
{
    XLSfile1 = new TXLSfile(this);
    XLSfile1->setObjectName(QStringLiteral("XLSfile1"));

    m_grid = new TStringAlignGrid(2, 2, this);
    m_grid->setGridFont(FontRecords::fromQFont(font(), Qt::black));
    empAliGrid = new AlignGrid(m_grid, this);
    empAliGrid->setObjectName(QStringLiteral("empAliGrid"));

    m_plan = new TextGrid(TKE::PlanColumns, 1, this);
    empKanalGrid = new StringGrid(m_plan, this);
    empKanalGrid->setObjectName(QStringLiteral("empKanalGrid"));
    empKanalGrid->hide();
    empName_KE = new QLabel(this);
    empName_KE->setObjectName(QStringLiteral("empName_KE"));
    empName_KE->hide();
    empTestLabel = new QLabel(this);
    empTestLabel->setObjectName(QStringLiteral("empTestLabel"));
    empTestLabel->hide();

    auto *side = new QVBoxLayout;

    auto *designGroup = new QGroupBox(QStringLiteral("Protokoll - Design"), this);
    auto *designLayout = new QHBoxLayout(designGroup);
    auto *openDesignButton = button(QStringLiteral("Öffnen"), "empOpenDesign", designGroup);
    empDateiName = new QLabel(designGroup);
    empDateiName->setObjectName(QStringLiteral("empDateiName"));
    designLayout->addWidget(openDesignButton);
    designLayout->addWidget(empDateiName, 1);
    side->addWidget(designGroup);

    auto *filesGroup = new QGroupBox(QStringLiteral("Messwertdateien "), this);
    auto *filesLayout = new QVBoxLayout(filesGroup);
    auto *addFilesButton = button(QStringLiteral("Öffnen"), "empOpenFiles", filesGroup);
    empAllMP = new QCheckBox(QStringLiteral("Alle wählen"), filesGroup);
    empAllMP->setObjectName(QStringLiteral("empAllMP"));
    auto *filesBar = new QHBoxLayout;
    filesBar->addWidget(addFilesButton);
    filesBar->addStretch(1);
    filesBar->addWidget(empAllMP);
    filesLayout->addLayout(filesBar);
    empListMP = new CheckListBox(filesGroup);
    empListMP->setObjectName(QStringLiteral("empListMP"));
    empListMP->setSelectionMode(QAbstractItemView::ExtendedSelection);
    empListMP->setContextMenuPolicy(Qt::CustomContextMenu);
    filesLayout->addWidget(empListMP, 1);
    empDirList = new QListWidget(filesGroup);
    empDirList->setObjectName(QStringLiteral("empDirList"));
    empDirList->hide();
    side->addWidget(filesGroup, 1);

    empPopUp = new QMenu(this);
    empPopUp->setObjectName(QStringLiteral("empPopUp"));
    QAction *tick = empPopUp->addAction(QStringLiteral("Markierte Kanäle Auswählen"));
    tick->setObjectName(QStringLiteral("empTickMarked"));
    QAction *untick = empPopUp->addAction(QStringLiteral("Markierte Kanäle NICHT Auswählen"));
    untick->setObjectName(QStringLiteral("empUntickMarked"));

    auto *info = new QGroupBox(this);
    auto *infoLayout = new QGridLayout(info);
    auto *edit0 = new QLineEdit(info);
    edit0->setObjectName(QStringLiteral("empEdit0"));
    edit0->hide();
    empEdit << edit0;
    int row = 0;
    for (const InfoEdit &e : kInfoEdits) {
        auto *edit = new QLineEdit(info);
        edit->setObjectName(QStringLiteral("empEdit%1").arg(empEdit.size()));
        edit->setReadOnly(true);
        infoLayout->addWidget(new QLabel(QString::fromUtf8(e.label), info), row, 0);
        infoLayout->addWidget(edit, row, 1);
        empEdit << edit;
        ++row;
    }
    side->addWidget(info);

    auto *previews = new QHBoxLayout;
    auto *tableButton = button(QStringLiteral("Tabellarische Vorschau"), "empTablePreview", this);
    auto *graphButton = button(QStringLiteral("Graphische Vorschau"), "empGraphPreview", this);
    previews->addWidget(tableButton);
    previews->addWidget(graphButton);
    side->addLayout(previews);

    sgaStartGrapik = button(QStringLiteral("Start Anzeige"), "sgaStartGrapik", this);
    Speichern1 = button(QStringLiteral("Speichern als Excel - Datei"), "Speichern1", this);
    Drucken1 = button(QStringLiteral("Drucken"), "Drucken1", this);
    SpeichernPDF1 = button(QStringLiteral("Speichern als PDF - Datei"), "SpeichernPDF1", this);
    side->addWidget(sgaStartGrapik);
    side->addWidget(Speichern1);
    side->addWidget(Drucken1);
    side->addWidget(SpeichernPDF1);

    auto *main = new QHBoxLayout;
    main->addLayout(side);
    main->addWidget(empAliGrid, 1);
    body()->addLayout(main, 1);

    connect(openDesignButton, &QPushButton::clicked, this, &TPageErstellMessprotokoll::openDesign);
    connect(addFilesButton, &QPushButton::clicked, this, &TPageErstellMessprotokoll::addFiles);
    connect(empListMP, &QListWidget::itemClicked, this, [this] { empListMPClick(); });
    connect(empAllMP, &QCheckBox::clicked, this, &TPageErstellMessprotokoll::empAllMPClick);
    connect(empListMP, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { empPopUp->popup(empListMP->viewport()->mapToGlobal(pos)); });
    connect(tick, &QAction::triggered, this, [this] { tickMarked(true); });
    connect(untick, &QAction::triggered, this, [this] { tickMarked(false); });
    connect(tableButton, &QPushButton::clicked, this, &TPageErstellMessprotokoll::tablePreview);
    connect(graphButton, &QPushButton::clicked, this, &TPageErstellMessprotokoll::graphPreview);
    connect(sgaStartGrapik, &QPushButton::clicked, this, &TPageErstellMessprotokoll::sgaStartGrapikClick);
    connect(Speichern1, &QPushButton::clicked, this, &TPageErstellMessprotokoll::Speichern1Click);
    connect(Drucken1, &QPushButton::clicked, this, &TPageErstellMessprotokoll::Drucken1Click);
    connect(SpeichernPDF1, &QPushButton::clicked, this, &TPageErstellMessprotokoll::SpeichernPDF1Click);
}

QString TPageErstellMessprotokoll::NoFileClickedMessage()
{
    return QStringLiteral("Fehler: Bitte klicken Sie vorher einen Messpunktnamen an!!");
}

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
    if (!TGA::OpenDesign(m_frame.openDialog(), AppPaths::programFolder(), fileName, planName, *m_grid, m_design)) {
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
    if (TKE::FindChannelPlan(planName, m_frame.openDialog(), false, label, m_frame.settings(), *m_plan,
                             AppPaths::programFolder() + QLatin1String(AppPaths::kChannelPlans) + QLatin1Char('/'),
                             AppPaths::programFolder())) {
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
    dialog.multiSelect = false;
    if (!chosen) {
        return;
    }
    const QStringList chosenPaths = dialog.fileNames.isEmpty() ? QStringList{dialog.fileName} : dialog.fileNames;
    for (const QString &path : chosenPaths) {
        if (empDirList->count() == 0) {
            empListMP->clear();
        }
        if (paths().contains(path)) {
            continue;
        }
        const std::optional<TMeasHeader> header = MFFM::ReadCheckedMeasHeader(path);
        if (!header) {
            continue;
        }
        empListMP->addCheckItem(header->shownText(TMeasHeader::Text::Name), false);
        empDirList->addItem(path);
    }
    empAllMPClick();
}

void TPageErstellMessprotokoll::empListMPClick()
{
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
        header = MFFM::ReadCheckedMeasHeader(empDirList->item(index)->text());
    }
    if (!header) {
        for (QLineEdit *edit : empEdit) {
            edit->clear();
        }
        return;
    }
    empEdit[0]->setText(QString::number(index));
    for (int i = 0; i < int(std::size(kInfoEdits)); ++i) {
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
    preview(int(Frame::WindowKind::Table), QStringLiteral("Tabellarische Auswertung"));
}

void TPageErstellMessprotokoll::graphPreview()
{
    preview(int(Frame::WindowKind::Graph), QStringLiteral("Graphische Auswertung"));
}

void TPageErstellMessprotokoll::preview(int kind, const QString &caption)
{
    bool ok = false;
    const int index = empEdit[0]->text().toInt(&ok);
    if (!ok || index < 0 || index >= empDirList->count()) {
        Prompter::instance().showMessage(NoFileClickedMessage());
        return;
    }
    QWidget *window = m_frame.openPreview(Frame::WindowKind(kind), empDirList->item(index)->text(), objectName());
    if (window) {
        window->setWindowTitle(caption);
    }
}

void TPageErstellMessprotokoll::sgaStartGrapikClick()
{
    QStringList ticked;
    const QVector<bool> marks = empListMP->checkMarks();
    for (int i = 0; i < empDirList->count() && i < marks.size(); ++i) {
        if (marks[i]) {
            ticked << empDirList->item(i)->text();
        }
    }
    QString planLabel = empName_KE->text();
    // Result variables are judged against the active limit profile; a design
    // without one does not need it.
    std::optional<LimitProfile> limits;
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
    empName_KE->setText(planLabel);
    if (!filled) {
        // A file that could not be read ends the filling as an error, after
        // the reader's own message.
        const Failure &failure = filled.failure();
        Prompter::instance().showFailure(failure, failure.cause ? Prompter::Icon::Error : Prompter::Icon::None);
    } else if (!filled->note.isEmpty()) {
        Prompter::instance().showMessage(filled->note);
    }
    m_filledFiles = ticked;
}

void TPageErstellMessprotokoll::Speichern1Click()
{
    SaveGridAsXls(m_frame.saveDialog(), m_grid->text(), QString(), *XLSfile1);
}

void TPageErstellMessprotokoll::Drucken1Click()
{
    PreviewPrinter1.PrintProtocolGrid(*m_grid);
}

QString TPageErstellMessprotokoll::ProposedPdfName(const QString &designFile, const QStringList &filledFiles)
{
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
