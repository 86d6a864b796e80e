/*
 * Makes a read-only line edit with a label for each header text in kFields, one grid row each, and
 * fills them from a TMeasHeader. A hidden edit takes number 0, so edit n shows kFields[n-1] and
 * the object names run from prefix0 to prefix10.
 */
#include "ui/HeaderInfoEdits.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace HeaderInfoEdits {

using Text = TMeasHeader::Text;

const std::array<Field, 10> kFields = {{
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
}};

QVector<QLineEdit *> make(const QString &prefix, QWidget *parent, QGridLayout *rows, bool fieldWidths)
{
    QVector<QLineEdit *> edits;
    auto *hidden = new QLineEdit(parent);
    hidden->setObjectName(prefix + QLatin1Char('0'));
    hidden->setReadOnly(true);
    hidden->hide();
    edits << hidden;
    int row = 0;
    for (const Field &f : kFields) {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(prefix + QString::number(edits.size()));
        edit->setReadOnly(true);
        if (fieldWidths) {
            const int width = int(TMeasHeader::span(f.field).width);
            // The span's width is capped at 30 and given eight pixels each: a width of 12 gives 96
            // pixels, and any width from 30 up gives 240.
            edit->setMinimumWidth(std::min(width, 30) * 8);
        }
        auto *label = new QLabel(QString::fromUtf8(f.label), parent);
        label->setBuddy(edit);
        rows->addWidget(label, row, 0);
        rows->addWidget(edit, row, 1);
        edits << edit;
        ++row;
    }
    return edits;
}

void show(const QVector<QLineEdit *> &edits, const TMeasHeader &header)
{
    // Stops at the end of kFields or of the edits, whichever comes first, so a shorter list fills
    // only its first fields; edits[0] is never written.
    for (int i = 0; i < int(kFields.size()) && i + 1 < edits.size(); ++i) {
        edits[i + 1]->setText(header.shownText(kFields[i].field));
    }
}

} // namespace HeaderInfoEdits
