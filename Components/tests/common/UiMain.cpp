// The main of test programs that make windows: the window layer's application object.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include "platform/ui/Application.h"

int main(int argc, char** argv) {
    // Test discovery runs the program outside ctest's environment: windows stay offscreen there too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
