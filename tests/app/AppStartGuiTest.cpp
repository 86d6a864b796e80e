// What the program sets up at start: no name appended to window titles, and
// Qt's standard dialogs and widgets in German whatever the machine's locale.
#include "app/AppStart.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Restores what prepare() changes for the rest of the runner.
struct KeepApplicationName
{
    QString name = QCoreApplication::applicationName();
    QLocale locale;
    ~KeepApplicationName()
    {
        QCoreApplication::setApplicationName(name);
        QLocale::setDefault(locale);
    }
};

TEST(AppStart, NoDisplayNameIsAppendedToWindowTitles)
{
    KeepApplicationName keep;
    AppStart::prepare();
    // Qt appends a display name to every title only when one is set; unset,
    // it reads as the application name.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    EXPECT_FALSE(QGuiApplication::applicationDisplayName().contains(QLatin1String("LVX")));
}

TEST(AppStart, FileDialogsSpeakGermanWhateverTheLocale)
{
    KeepApplicationName keep;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(AppStart::installGermanQtTexts()) << "qt6-translations-l10n is installed by scripts/install-deps";

    // A real dialog of Qt's own, shown without blocking, found and closed.
    QFileDialog dialog(nullptr, QStringLiteral("Speichern unter"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("Kanaleinteilung(*.dat)")});
    dialog.show();
    QApplication::processEvents();

    const auto *buttons = dialog.findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(QDialogButtonBox::Cancel), nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    QStringList labels;
    for (const QLabel *l : dialog.findChildren<QLabel *>()) {
        labels << l->text();
    }
    EXPECT_TRUE(labels.contains(QStringLiteral("Suchen in:"))) << labels.join(QLatin1String(" | ")).toStdString();
    EXPECT_FALSE(labels.contains(QStringLiteral("Look in:")));

    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
}

TEST(AppStart, EveryWidgetSpeaksGermanWhateverTheLocale)
{
    KeepApplicationName keep;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    AppStart::prepare();
    EXPECT_EQ(QLocale().language(), QLocale::German);

    // The page setup's margins, as a person reads them: "0,00", not "0.00".
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageMargins(QMarginsF(12.5, 10, 10, 10), QPageLayout::Millimeter);
    QPageSetupDialog dialog(&printer);
    dialog.show();
    QApplication::processEvents();
    QStringList margins;
    for (const QDoubleSpinBox *box : dialog.findChildren<QDoubleSpinBox *>()) {
        if (box->isVisible()) {
            margins << box->text();
        }
    }
    dialog.reject();
    ASSERT_FALSE(margins.isEmpty());
    for (const QString &m : margins) {
        EXPECT_FALSE(m.contains(QLatin1Char('.'))) << m.toStdString();
    }
    EXPECT_TRUE(margins.contains(QStringLiteral("12,50mm")) || margins.contains(QStringLiteral("12,50 mm")))
        << margins.join(QLatin1String(" | ")).toStdString();
}

} // namespace
