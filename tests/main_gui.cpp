#include "app/AppStart.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The widgets speak German as in the program, whatever the machine's locale.
    AppStart::speakGerman();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
