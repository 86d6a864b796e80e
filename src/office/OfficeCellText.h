#pragma once

#include <QDate>
#include <QString>

// How a cell's stored value becomes the text the program works with, and how
// a typed text becomes a cell value: from the raw value and its kind, never
// from the office's own formatted text, so that the result is the same
// whatever the office's or the machine's locale.
namespace OfficeCellText {

enum class Kind : quint8 {
    Empty,
    Number, // a number, also a formula's numeric result
    Text,   // a text, also a formula's text result
    Error,  // a formula whose result is an error
};

// What the cell's number format makes of a number.
enum class Format : quint8 {
    General,
    Date,     // a date, perhaps with a time
    Time,     // a time without a date
    Logical,
};

// "65,25", "09.12.2024", "09.12.2024 06:30:00", "WAHR", "#FEHLER", ...
// `nullDate` is the day the document counts its dates from.
QString text(Kind kind, double number, const QString &string, Format format, const QDate &nullDate);

// True when `text` typed into a cell becomes a number: a plain German number
// that reads back unchanged ("12", "65,25", "-3,5"). "01067", "12.5", "1,50"
// and every other text stay texts.
bool typedNumber(const QString &text, double *value);

} // namespace OfficeCellText
