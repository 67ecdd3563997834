#include <QApplication>
#include <gtest/gtest.h>

// Every test program runs with an offscreen application object, so widget tests need no display,
// and on a system that names no locale, so numbers and dates show the Turkish way whatever the
// machine's language is.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C.UTF-8");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
