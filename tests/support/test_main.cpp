/*
 * Runs the linked GoogleTest suites while a Qt application object is alive.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#ifdef KVZ_TEST_GUI
#include <QApplication>
using TestApp = QApplication;
#else
#include <QCoreApplication>
using TestApp = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    // Set before the application object exists, because a QApplication picks its platform when
    // constructed; a value from the environment wins.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    TestApp app(argc, argv);
    return RUN_ALL_TESTS();
}
