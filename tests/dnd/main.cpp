#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    // The components reach into widgets; without a display of its own a test run draws offscreen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
