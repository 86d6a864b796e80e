#include "evaluation/UnitForm_MesspunktInfos.h"

#include "orders/core/TMeasHeader.h"
#include "ui/FrameRegistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TTFormMPinfo *g_instance = nullptr;

// Made at start for the whole run, owned by the main window.
[[maybe_unused]] const bool registered =
    FrameRegistry::addSetup([](Frame &frame) { new TTFormMPinfo(frame.window()); });

using Text = TMeasHeader::Text;

// Edits 1..10: label and header field.
struct Field
{
    const char *label;
    Text field;
};
const Field kFields[] = {
    {"Messpunktname", Text::Name},
    {"Datum:", Text::Date},
    {"Bearbeiter:  Vorname", Text::FirstName},
    {"Nachame", Text::LastName},
    {"Strasse", Text::Street},
    {"Nr.", Text::HouseNo},
    {"Wohng. Nr.:", Text::FlatNo},
    {"PLZ:", Text::PostCode},
    {"Ort", Text::Town},
    {"Bemerkungen", Text::Remarks},
};

} // namespace

TTFormMPinfo::TTFormMPinfo(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("TFormMPinfo"));
    setWindowTitle(QStringLiteral("Messpunkt - Informationen"));
    setModal(false);

    auto *grid = new QGridLayout;
    auto *hidden = new QLineEdit(this);
    hidden->setObjectName(QStringLiteral("fmgEdit0"));
    hidden->setReadOnly(true);
    hidden->hide();
    m_edits << hidden;
    int row = 0;
    for (const Field &f : kFields) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("fmgEdit%1").arg(m_edits.size()));
        edit->setReadOnly(true);
        const int width = int(TMeasHeader::span(f.field).width);
        edit->setMinimumWidth(std::min(width, 30) * 8);
        auto *label = new QLabel(QString::fromUtf8(f.label), this);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        m_edits << edit;
        ++row;
    }

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("fmgBtnOK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::hide);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    g_instance = this;
}

TTFormMPinfo::~TTFormMPinfo()
{
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

TTFormMPinfo *TTFormMPinfo::instance()
{
    return g_instance;
}

void TTFormMPinfo::FillFromHeader(const TMeasHeader &header, int position)
{
    m_edits[0]->setText(QString::number(position));
    for (int i = 0; i < int(std::size(kFields)); ++i) {
        m_edits[i + 1]->setText(header.shownText(kFields[i].field));
    }
}
