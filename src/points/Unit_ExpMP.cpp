#include "points/Unit_ExpMP.h"

#include "common/AppPaths.h"
#include "common/Prompter.h"
#include "points/FieldMappingPanel.h"
#include "points/core/PointExchange.h"
#include "ui/BusyScope.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormExpMP::TFormExpMP(TextGrid &list, QWidget *mainWindow) : SpreadsheetDialog(mainWindow), m_list(list)
{
    setObjectName(QStringLiteral("TFormExpMP"));
    setWindowTitle(QStringLiteral("Messpunkte exportieren"));

    expMPfilename = new QLabel(this);
    expMPfilename->setObjectName(QStringLiteral("expMPfilename"));
    QFont bold = expMPfilename->font();
    bold.setBold(true);
    expMPfilename->setFont(bold);

    auto *sheetLabel = new QLabel(QStringLiteral("Tabelle wählen"), this);
    expMPTabelle = new QComboBox(this);
    expMPTabelle->setObjectName(QStringLiteral("expMPTabelle"));
    expMPTabelle->setMinimumWidth(180);

    m_mapping = new FieldMappingPanel(QStringLiteral("expMP"), this);

    expMPanzahlCP = new QCheckBox(QStringLiteral("Alle Messpunkte"), this);
    expMPanzahlCP->setObjectName(QStringLiteral("expMPanzahlCP"));
    expAuswahl = new QPlainTextEdit(this);
    expAuswahl->setObjectName(QStringLiteral("expAuswahl"));
    expAuswahl->setToolTip(QStringLiteral("Angabe:\n1\n2\n3\n4-8\n6"));
    expAuswahl->setFixedWidth(90);
    expAuswahl->installEventFilter(this);

    auto *hint = new QLabel(QStringLiteral("Hinweis: Die Spalte und Zeile angeben, in der der\n"
                                           "erste Messpunktname bzw. die Infos nach dem Export \n"
                                           "stehen sollen !!"),
                            this);
    hint->setObjectName(QStringLiteral("expMPHinweis"));

    expMPbtnImport = new QPushButton(QStringLiteral("    EXPORT"), this);
    expMPbtnImport->setObjectName(QStringLiteral("expMPbtnImport"));
    expMPbtnImport->setAutoDefault(false);
    expMPbtnClose = new QPushButton(QStringLiteral("   Schließen"), this);
    expMPbtnClose->setObjectName(QStringLiteral("expMPbtnClose"));
    expMPbtnClose->setAutoDefault(false);
    connect(expMPbtnImport, &QPushButton::clicked, this, &TFormExpMP::expMPbtnImportClick);
    connect(expMPbtnClose, &QPushButton::clicked, this, &QDialog::close);

    auto *top = new QGridLayout;
    top->addWidget(expMPfilename, 0, 0, 1, 2);
    top->addWidget(sheetLabel, 1, 0);
    top->addWidget(expMPTabelle, 1, 1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_mapping);
    auto *selection = new QVBoxLayout;
    selection->addWidget(expMPanzahlCP);
    selection->addWidget(expAuswahl, 1);
    middle->addLayout(selection);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(expMPbtnImport);
    buttons->addStretch(1);
    buttons->addWidget(expMPbtnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle);
    layout->addWidget(hint);
    layout->addLayout(buttons);
}

// The selection memo takes only digits, "-", Backspace and Enter (and the
// keys that move the cursor).
bool TFormExpMP::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == expAuswahl && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        const bool typing = !text.isEmpty() && text.at(0).isPrint();
        if (typing && !(text.size() == 1 && ((text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9'))
                                             || text.at(0) == QLatin1Char('-')))) {
            return true;
        }
        if (key->matches(QKeySequence::Paste)) {
            return true;
        }
    }
    return SpreadsheetDialog::eventFilter(watched, event);
}

void TFormExpMP::showForFile(const QString &path)
{
    BusyScope busy(this);
    m_target = QFileInfo(path).absoluteFilePath();
    expMPfilename->setText(AppPaths::fileNamePart(path));
    if (!beginShowing()) {
        return;
    }
    const bool opened = QFileInfo::exists(path) ? spreadsheet()->Open(path, SpreadsheetApp::OpenMode::ForWriting)
                                                : spreadsheet()->New();
    if (!opened) {
        failShowing(spreadsheet()->errorText());
        return;
    }
    if (!fillSheets(expMPTabelle)) {
        return;
    }
    m_mapping->writeHeader();
}

void TFormExpMP::expMPbtnImportClick()
{
    if (!spreadsheet()) {
        return;
    }
    runDisabled([this] {
        const Outcome<int> exported = PointExchange::Export(
            *spreadsheet(), m_list, m_mapping->mapping(), expMPTabelle->currentIndex() + 1, expMPanzahlCP->isChecked(),
            expAuswahl->toPlainText().split(QLatin1Char('\n')), m_target);
        if (!exported) {
            Prompter::instance().showFailure(exported.failure());
            return;
        }
        Prompter::instance().showMessage(PointExchange::exportedMessage(*exported, m_target));
    });
}
