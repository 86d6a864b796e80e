#pragma once

#include "ui/SpectrumPlot.h"

#include <QApplication>
#include <QLineEdit>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

// Finding a window's controls by the names the program gives them, and
// moving the mouse over a plot as a person does. A control that is not there
// fails the test (and comes back null).
namespace WidgetFinders {

template <typename T = QWidget>
T *child(const QObject *in, const QString &name)
{
    T *found = in->findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

template <typename T = QWidget>
T *child(const QObject *in, const char *name)
{
    return child<T>(in, QString::fromLatin1(name));
}

// The text of the line edit `name` in `in`.
inline QString text(const QObject *in, const char *name)
{
    return child<QLineEdit>(in, name)->text();
}

// A real mouse move over `plot` to the frequency `mhz`, halfway up.
inline void moveTo(SpectrumPlot *plot, double mhz)
{
    const QPoint pos(int(std::lround(plot->pixelOfFrequency(mhz))), plot->plotArea().center().y());
    // Qt drops a move to where the mouse already is: come from nearby.
    for (const QPoint &p : {pos + QPoint(0, 9), pos}) {
        QWidget *target = plot->childAt(p) ? plot->childAt(p) : plot;
        QTest::mouseMove(target, target->mapFrom(plot, p));
        QApplication::processEvents();
    }
}

} // namespace WidgetFinders
