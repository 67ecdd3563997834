#include "common/TestServer.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>

// Every test program runs with an offscreen application object, so widget tests need no display,
// and on a system that names no locale, so numbers and dates show the Turkish way whatever the
// machine's language is.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C.UTF-8");
    // Suites asked to run on the shared server fail as a whole, and loudly, when there is none
    // (listing them too, so ctest reports it): they never pass on the file in silence.
    if (const QString problem = TestServer::environmentProblem(); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    TestServer::dropTemplate();
    return result;
}
